/*
 * Checks the captions and fonts that SeirikenNumSet gives the row of number labels. Label 1 is the
 * special one: some modes replace its number with words or nothing and change its font, while the
 * others keep counting in full-width digits. The remaining tests cover a hidden row, the installed
 * fonts behind the names, and what accessibility tools are told.
 */
#include "PanelFixture.h"

#include "core/seiriken/SeirikenNumbering.h"

#include <QAccessible>
#include <QFontMetrics>

using namespace panel_test;
using namespace Qt::StringLiterals;

namespace {

// One call or a chain of calls, and what labels 1, 2 and 40 then show.
struct Step {
    std::vector<std::pair<int, int>> calls; // (mode, zeroPad)
    QString font1, label1, label2, label40;
};

} // namespace

TEST_F(PanelTest, NumbersTheRowByMode)
{
    const QString numeral = core::kSeirikenNumeralFont, gothic = core::kSeirikenProportionalFont;
    // Labels show either their own index or one less, as in mode 1, where label 40 reads ３９. In
    // the last row the padded ０２ from mode 5 survives the call with mode 12 and zeroPad 0.
    const Step table[] = {
        {{{0, 0}}, numeral, u"１"_s, u"２"_s, u"４０"_s},
        {{{0, 1}}, numeral, u"０１"_s, u"０２"_s, u"４０"_s},
        {{{1, 1}}, numeral, u"００"_s, u"０１"_s, u"３９"_s},
        {{{3, 0}}, gothic, u"な し"_s, u"２"_s, u"４０"_s},
        {{{10, 0}}, gothic, QString(), u"１"_s, u"３９"_s},
        {{{4, 0}, {0, 0}}, numeral, u"１"_s, u"２"_s, u"４０"_s},
        {{{0, 0}, {2, 0}, {-1, 0}}, numeral, u"な し"_s, u"１"_s, u"３９"_s},
        {{{5, 1}, {12, 0}}, gothic, QString(), u"０２"_s, u"４０"_s},
    };
    // One form serves all rows, so every chain starts from the state the previous one left.
    for (const auto &step : table) {
        QString trace;
        for (const auto &[mode, zeroPad] : step.calls) {
            form->SeirikenNumSet(std::int16_t(mode), std::int16_t(zeroPad));
            trace += QString::number(mode) % u'/' % QString::number(zeroPad) % u' ';
        }
        SCOPED_TRACE(trace.toStdString());
        EXPECT_EQ(form->lblSeiriNum(1)->font().family(), step.font1);
        EXPECT_EQ(caption(1), step.label1);
        EXPECT_EQ(caption(2), step.label2);
        EXPECT_EQ(caption(40), step.label40);
        // Size and weight stay as designed; the other labels keep the numeral font.
        EXPECT_DOUBLE_EQ(form->lblSeiriNum(1)->font().pointSizeF(), 12.75);
        EXPECT_TRUE(form->lblSeiriNum(1)->font().bold());
        EXPECT_EQ(form->lblSeiriNum(2)->font().family(), numeral);
    }
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(PanelTest, HiddenRowStillGetsItsCaptions)
{
    form->show();
    form->setSeiriNumVisible(false);
    form->SeirikenNumSet(1, 0);
    EXPECT_FALSE(form->lblSeiriNum(7)->isVisible());
    EXPECT_EQ(caption(7), u"６"_s);
    form->setSeiriNumVisible(true);
    EXPECT_TRUE(form->lblSeiriNum(7)->isVisible());
    // Showing the row must not reveal label 0, which is hidden by design.
    EXPECT_FALSE(form->lblSeiriNum(0)->isVisible());
}

TEST_F(PanelTest, RowFontsAreInstalledFacesWithFullWidthDigits)
{
    // In mode 3 label 1 has the proportional font and label 2 the numeral font, so these two
    // labels cover both.
    form->SeirikenNumSet(3, 0);
    for (int n : {1, 2}) {
        const QFont font = form->lblSeiriNum(n)->font();
        const QFontMetrics metrics(font);
        EXPECT_TRUE(metrics.inFont(QChar(u'０')) && metrics.inFont(QChar(u'９'))) << n;
        // QFont returns the family asked for, QFontInfo the one really used; they differ when the
        // name is substituted.
        EXPECT_NE(QFontInfo(font).family(), font.family()) << "mapped to an installed face";
    }
    // Label 1 needs this character for captions such as 券なし.
    EXPECT_TRUE(QFontMetrics(form->lblSeiriNum(1)->font()).inFont(QChar(u'券')));
    EXPECT_TRUE(QFontInfo(form->lblSeiriNum(2)->font()).bold());
}

TEST_F(PanelTest, LabelsTellAccessibilityTheirNameAndCaption)
{
    form->SeirikenNumSet(6, 0);
    QAccessibleInterface *first = QAccessible::queryAccessibleInterface(form->lblSeiriNum(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(QAccessible::Name), u"券なし"_s);
    // The name carries the caption, so the description is what identifies the control.
    EXPECT_EQ(first->text(QAccessible::Description), u"lblSeiriNum(1)"_s);
    QAccessibleInterface *last = QAccessible::queryAccessibleInterface(form->lblSeiriNum(40));
    EXPECT_EQ(last->text(QAccessible::Name), u"３９"_s);
}
