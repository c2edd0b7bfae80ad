/*
 * Builds the options page for the sound files and the rules that choose between them, and moves
 * its values to and from core::Options. Two stacked frames of the same layout, one for the steps
 * and one for the tape, are filled by one loop from a table of their differences. Every path field
 * comes from soundRow(), whose object name is later the key to the matching option. Any change of
 * a path's text runs showProblem(), which marks the field but does not block it.
 */
#include "options_dialog/SoundPage.h"

#include "core/settings/OptionFields.h"
#include "options_dialog/OptionTexts.h"
#include "options_dialog/OptionWidgets.h"
#include "platform/CompanionLibrary.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

namespace settings {

using controls::designedName;
using namespace layout;

SoundPage::SoundPage(PageHost &host, QWidget *parent) : OptionPage(4, host, parent)
{
    place<QLabel>(this, QStringLiteral("Label1(0)"), QRect(10, 22, 140, 18), texts::kLabel1_0);
    soundRow(this, 0, 20);
    place<QLabel>(this, QStringLiteral("Label1(1)"), QRect(10, 46, 140, 18), texts::kLabel1_1);
    soundRow(this, 1, 44);

    auto *frames = new QButtonGroup(this);
    // Option5(1) is made first because it stands on the left and Tab follows the order of
    // creation.
    m_option5[1] =
        place<PushOption>(this, QStringLiteral("Option5(1)"), QRect(10, 70, 170, 24), texts::kOption5_1);
    m_option5[0] =
        place<PushOption>(this, QStringLiteral("Option5(0)"), QRect(186, 70, 170, 24), texts::kOption5_0);
    // The ids equal the indexes of the frames in the stack below.
    frames->addButton(m_option5[0], 0);
    frames->addButton(m_option5[1], 1);
    m_frame2 = place<QStackedWidget>(this, QStringLiteral("Frame2"), QRect(8, 98, 517, 232));
    auto *steps = controls::named(new QGroupBox(texts::kFrame2_1), QStringLiteral("Frame2(1)"));
    auto *tape = controls::named(new QGroupBox(texts::kFrame2_0), QStringLiteral("Frame2(0)"));
    // Both boxes join the stack before they are filled. It becomes their parent, so the captions
    // measured in the loop use the font inherited from the dialog.
    m_frame2->addWidget(tape);  // index 0: Frame2(0)
    m_frame2->addWidget(steps); // index 1: Frame2(1)
    // Button and stack are both set by hand, as they are linked only afterwards.
    m_option5[1]->setChecked(true);
    m_frame2->setCurrentIndex(1);
    showPageOnSelection(frames, m_frame2);

    // One frame of either kind: its play mode, "always" with its sound, "by value" with three sounds.
    struct Frame {
        QGroupBox *box;
        const char16_t *modeFrame;
        const char16_t *modeName;
        QString modeCaptions[2];
        // Indexes within the designed names. For the steps they give Option2(0) and Option2(1),
        // txtSelectSound(7) for "always", txtSelectSound(8) to (10) by value, and captions from
        // Label1(3).
        int alwaysButton, byButton, alwaysSound, firstSound, firstLabel;
        QString byCaption;
        // Point at the page's members, so that the loop can store the groups it creates.
        QButtonGroup **modeGroup, **choiceGroup;
    };
    const std::array<Frame, 2> frameSpecs{{
        {steps,
         u"Frame8",
         u"Option6",
         {texts::kOption6_0, texts::kOption6_1},
         0,
         1,
         7,
         8,
         3,
         texts::kOption2_1,
         &m_option6,
         &m_option2Step},
        {tape,
         u"Frame9",
         u"Option7",
         {texts::kOption7_0, texts::kOption7_1},
         2,
         3,
         3,
         4,
         9,
         texts::kOption2_3,
         &m_option7,
         &m_option2Tape},
    }};
    constexpr int kRowPitch = 22;
    for (const Frame &f : frameSpecs) {
        auto *mode =
            place<QGroupBox>(f.box, QString::fromUtf16(f.modeFrame), QRect(8, 16, 501, 50), texts::kPlayMode);
        *f.modeGroup = new QButtonGroup(mode);
        for (int i = 0; i < 2; ++i) {
            auto *button = place<QRadioButton>(mode, designedName(f.modeName, i),
                                               QRect(10, 15 + i * 16, 480, 17), f.modeCaptions[i]);
            (*f.modeGroup)->addButton(button, i);
        }
        *f.choiceGroup = new QButtonGroup(f.box);
        // Group ids are 0 for "always" and 1 for "by value" in both frames, whatever the Option2
        // number: Option2(3) has id 1.
        auto *always = place<QRadioButton>(f.box, designedName(u"Option2", f.alwaysButton),
                                           QRect(8, 70, 196, 20), texts::kAlways);
        (*f.choiceGroup)->addButton(always, 0);
        soundRow(f.box, f.alwaysSound, 70);
        // Placed with height 0, then given the height its wrapped caption needs at a width of 500.
        auto *by = place<WrapRadioButton>(f.box, designedName(u"Option2", f.byButton), QRect(8, 94, 500, 0),
                                          f.byCaption);
        by->resize(500, by->heightForWidth(500));
        (*f.choiceGroup)->addButton(by, 1);
        // The rows below move with the caption's height. If it is 20 high, bottom() is 94 + 20 - 1
        // = 113 and the rows start at 118, 140 and 162.
        const int rows = by->geometry().bottom() + 5;
        for (int i = 0; i < core::kSoundChoices; ++i) {
            place<QLabel>(f.box, designedName(u"Label1", f.firstLabel + i),
                          QRect(130, rows + i * kRowPitch, 74, 20), texts::kCases[std::size_t(i)]);
            soundRow(f.box, f.firstSound + i, rows + i * kRowPitch);
        }
        if (f.box == steps) {
            // "列目" follows the list on the second line, level with the second sound.
            auto *label = controls::named(new PitchLabel(texts::kLabel1_2, kRowPitch, f.box),
                                          QStringLiteral("Label1(2)"));
            label->setGeometry(8, rows, 118, 3 * kRowPitch);
            // As wide as a run of full-width spaces in the label's own font, to fit the blank in
            // its text.
            m_combo1 = place<QComboBox>(
                f.box, QStringLiteral("Combo1"),
                QRect(8, rows + kRowPitch,
                      label->fontMetrics().horizontalAdvance(QStringLiteral("　　　　　　")), 20));
        } else {
            wrappedLabel(f.box, QStringLiteral("Label1(7)"), QRect(8, rows + 3 * kRowPitch + 2, 500, 30),
                         texts::kLabel1_7);
        }
    }
    fillNumbers(m_combo1, core::kColumnItems);
}

void SoundPage::soundRow(QWidget *parent, int index, int y)
{
    // Rows 0 and 1 stand directly on the page and have a wider field; the others leave room for
    // the captions on their left. Either way the picker starts 4 pixels after the field.
    m_txtSelectSound[std::size_t(index)] =
        pathEdit(parent, designedName(u"txtSelectSound", index),
                 QRect(index <= 1 ? 150 : 206, y, index <= 1 ? 340 : 268, 20));
    QLineEdit *field = m_txtSelectSound[std::size_t(index)];
    // textChanged also fires for setText(), so picked and loaded paths are checked like typed
    // ones.
    connect(field, &QLineEdit::textChanged, this, [this, field] { showProblem(field); });
    auto *pick = place<QPushButton>(parent, designedName(u"cmdSelectSound", index),
                                    QRect(index <= 1 ? 494 : 478, y, 26, 20), texts::kEllipsis);
    connect(pick, &QPushButton::clicked, this, [this, index] { cmdSelectSound_Click(index); });
}

void SoundPage::load(const core::Options &o)
{
    for (QLineEdit *path : m_txtSelectSound) {
        if (path) {
            // The option is found by the field's object name, so renaming a field in soundRow()
            // breaks this link, and store() and pathFields() with it.
            path->setText(*core::optionOf<QString>(o, path->objectName()));
            // Setting an unchanged text emits no signal, so the check is repeated here to refresh
            // the mark.
            showProblem(path);
        }
    }
    setOptionGroup(m_option6, int(o.stepSoundTiming));
    setOptionGroup(m_option2Step, int(o.stepSoundRule));
    m_combo1->setCurrentIndex(o.stepSoundColumn);
    setOptionGroup(m_option7, int(o.tapeSoundTiming));
    setOptionGroup(m_option2Tape, int(o.tapeSoundRule));
}

// Saves both frames, whichever is in view. The choice of frame itself is not an option and is
// neither loaded nor stored.
void SoundPage::store(core::Options &o) const
{
    for (const QLineEdit *path : m_txtSelectSound)
        if (path)
            *core::optionOf<QString>(o, path->objectName()) = path->text();
    o.stepSoundTiming = core::SoundTiming(m_option6->checkedId());
    o.stepSoundRule = core::StepSoundRule(m_option2Step->checkedId());
    o.stepSoundColumn = m_combo1->currentIndex();
    o.tapeSoundTiming = core::SoundTiming(m_option7->checkedId());
    o.tapeSoundRule = core::TapeSoundRule(m_option2Tape->checkedId());
}

// Index 2 must stay out of the list, since its entry is null and is not tested here.
std::vector<PathField> SoundPage::pathFields(const core::Options &o) const
{
    std::vector<PathField> fields;
    // In the order of the page, top to bottom: the step frame shows first.
    for (const std::size_t i : {0, 1, 7, 8, 9, 10, 3, 4, 5, 6})
        fields.push_back({m_txtSelectSound[i], texts::kSoundNames[i],
                          *core::optionOf<QString>(o, m_txtSelectSound[i]->objectName())});
    return fields;
}

void SoundPage::showProblem(QLineEdit *field)
{
    const QString problem = m_host.soundProblem(field->text());
    field->setToolTip(problem);
    QPalette palette = field->palette();
    // Without a problem the field takes the page's text colour again, which removes an earlier
    // red. The local variable hides palette(), hence the explicit this.
    palette.setColor(QPalette::Text,
                     problem.isEmpty() ? this->palette().color(QPalette::Text) : QColor(0xC0, 0, 0));
    field->setPalette(palette);
}

void SoundPage::cmdSelectSound_Click(int index)
{
    const QString file =
        m_host.library().Zt3FileDlg(window(), 0, texts::kSoundFilter, QString(), texts::kSoundTitle);
    // acceptPath() judges only whether the path can be stored. A file that cannot be played is
    // still entered, and setText() then gets it marked.
    if (!file.isEmpty() && m_host.acceptPath(texts::kSoundNames[std::size_t(index)], file))
        m_txtSelectSound[std::size_t(index)]->setText(file);
}

} // namespace settings
