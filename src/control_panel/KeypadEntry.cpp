/*
 * Builds two alternative ways to enter a route and section, digit lists and a keypad, and passes
 * the chosen texts to the operator interface. Digits collect in the widgets themselves, as list
 * selections or read-out text, and nothing reaches the operator until a frame's reset button calls
 * setRoute with that frame's index. The same index, 0 for lists and 1 for keypad, selects the
 * frame, the entry to read and the frame to put behind. Button and list signals run through
 * operatorAction, so a modal dialog or a running wait holds them back.
 */
#include "control_panel/KeypadEntry.h"

#include "control_panel/CaptionFrame.h"
#include "control_panel/CommandButton.h"
#include "control_panel/ControlPanelLook.h"
#include "control_panel/ControlPanelTexts.h"
#include "control_panel/DigitList.h"
#include "control_panel/KeypadLayout.h"
#include "control_panel/OperatorAction.h"
#include "controls/DesignedNames.h"
#include "core/units/Twips.h"

#include <QLabel>

namespace control_panel {

using controls::designedName;
using controls::named;
using core::fromTwips;

// The operator, sound player and options are kept by reference and the signal handlers capture
// this, so all of them must stay alive as long as the window can deliver signals. Both frames have
// to exist before the build methods run, because those use them as parents.
KeypadEntry::KeypadEntry(QWidget &window, core::Operator &operatorInterface, core::SoundPlayer &sound,
                         const core::Options &options)
    : m_window(window), m_operator(operatorInterface), m_sound(sound), m_options(options)
{
    // Frame1(1), the keypad, in front of Frame1(0), the digit lists, at the same place.
    for (int i = 0; i < 2; ++i) {
        m_frames[i] = named(new CaptionFrame(QString(), kBlack, kWhite, &window), designedName(u"Frame1", i));
        m_frames[i]->setGeometry(fromTwips(30, -60, 1995, 2625));
        QObject::connect(m_frames[i], &CaptionFrame::doubleClicked, &window, [this, i] { putBehind(i); });
    }
    buildListFrame();
    buildKeypadFrame();
    // Starts with the keypad showing and the digit lists hidden.
    putBehind(0);
}

void KeypadEntry::buildListFrame()
{
    QWidget *lists = m_frames[0];
    auto *label5 =
        makeLabel(lists, QStringLiteral("Label5"), texts::kLabel5, fromTwips(225, 255, 1530, 375), kWhite);
    label5->setFont(vbFont(kPGothic, 14.25));
    label5->setAlignment(Qt::AlignCenter);
    makeLabel(lists, QStringLiteral("Label6"), texts::kLabel6, fromTwips(240, 705, 705, 240), kWhite, kBlack)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    makeLabel(lists, QStringLiteral("Label7"), texts::kLabel7, fromTwips(1425, 705, 360, 240), kWhite,
              kBlack);
    // A digit of the route sounds as a key does, one of the section as the route setting.
    constexpr std::array<int, 5> kRouteX{90, 285, 480, 675, 870};
    // Each list is 465 twips wide but they stand 195 apart, so a later list covers the right part
    // of the one before: list 0 spans 90 to 555 and list 1 starts at 285. Creation order gives
    // this stacking, since a newer sibling lies on top.
    for (int i = 0; i < 5; ++i) {
        DigitList *list = named(new DigitList(lists), designedName(u"List2", i));
        list->setGeometry(fromTwips(kRouteX[i], 915, 465, 315));
        list->setFont(vbFont(kGothic, 12.75));
        // For i = 0 this gives "系統 1桁目", counting positions from 1.
        list->setAccessibleName(texts::kDigitListName.arg(texts::kKeyRoute).arg(i + 1));
        // A click just sounds; the list keeps the selection until routeEntry reads it.
        QObject::connect(list, &DigitList::Click, &m_window, operatorAction(list, [this] {
                             m_sound.PlaySnd(m_options.keySound, core::channel::S1, false, 0);
                         }));
        m_routeDigits[i] = list;
    }
    // Made after the route lists so that it covers the overhang of the last one, which reaches
    // 1335. From 870 to 1065 that list shows the same 195 twips as the others. The section lists
    // come later still and lie over both.
    auto *picture1 = named(new QWidget(lists), QStringLiteral("Picture1"));
    picture1->setGeometry(fromTwips(1065, 825, 165, 465));
    QPalette black = picture1->palette();
    black.setColor(QPalette::Window, kBlack);
    picture1->setPalette(black);
    // A plain child widget does not paint its palette's window colour without this.
    picture1->setAutoFillBackground(true);
    constexpr std::array<int, 3> kSectionX{1230, 1470, 1710};
    for (int i = 0; i < 3; ++i) {
        DigitList *list = named(new DigitList(lists), designedName(u"List3", i));
        list->setGeometry(fromTwips(kSectionX[i], 915, 225, 315));
        list->setFont(vbFont(kGothic, 12.75));
        list->setAccessibleName(texts::kDigitListName.arg(texts::kKeySection).arg(i + 1));
        QObject::connect(list, &DigitList::Click, &m_window, operatorAction(list, [this] {
                             m_sound.PlaySnd(m_options.routeSettingSound, core::channel::S1, false, 0);
                         }));
        m_sectionDigits[i] = list;
    }
    auto *reset = named(new CommandButton(texts::kReset, lists), QStringLiteral("Command1(0)"));
    reset->setGeometry(fromTwips(105, 1455, 1845, 315));
    QObject::connect(reset, &QPushButton::clicked, &m_window, operatorAction(reset, [this] { setRoute(0); }));
}

void KeypadEntry::buildKeypadFrame()
{
    // Label9 lies behind the read-outs, so it is made first.
    QWidget *keypad = m_frames[1];
    auto *label9 =
        makeLabel(keypad, QStringLiteral("Label9"), QString(), fromTwips(255, 165, 1545, 330), kWhite);
    singleBorder(label9);
    const QFont readOut = vbFont(kGothic, 14.25);
    // The read-outs get no background, so Label9 and its border stay visible through them.
    m_routeReadOut =
        makeLabel(keypad, QStringLiteral("Label2(0)"), QString(), fromTwips(225, 180, 810, 315), kOrange);
    QLabel *separator = makeLabel(keypad, QStringLiteral("Label2(1)"), texts::kSeparator,
                                  fromTwips(1125, 180, 150, 150), kOrange, kBlack);
    m_sectionReadOut =
        makeLabel(keypad, QStringLiteral("Label2(2)"), QString(), fromTwips(1290, 180, 465, 270), kOrange);
    for (QLabel *label : {m_routeReadOut, separator, m_sectionReadOut})
        label->setFont(readOut);
    m_routeReadOut->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_sectionReadOut->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The separator's box is smaller than its font: centred, the stroke stays inside it.
    separator->setAlignment(Qt::AlignCenter);

    for (int k = 0; k < 12; ++k) {
        const QString caption =
            k < 10 ? QString::number(k) : (k == 10 ? texts::kKeyRoute : texts::kKeySection);
        auto *key = named(new CommandButton(caption, keypad), designedName(u"CommandButton1", k));
        // The table is in key order, so k picks the caption, the place and the action alike.
        const KeypadKey &place = kKeypadKeys[std::size_t(k)];
        key->setGeometry(fromTwips(place.x, place.y, kKeypadKeyWidth, place.h));
        if (k < 10) {
            key->setColours(kKeyGrey, kBlack);
            key->setFont(vbFont(kPGothic, 15.75, true));
        } else {
            key->setColours(kYellow, kBlack);
            key->setFont(vbFont(kPGothic, 8.25));
        }
        // Tab can still reach a key, but a mouse click does not take the keyboard focus.
        key->setFocusPolicy(Qt::TabFocus);
        QObject::connect(key, &QPushButton::clicked, &m_window,
                         operatorAction(key, [this, k] { pressKey(k); }));
        m_keys[k] = key;
    }
    auto *reset = named(new CommandButton(texts::kReset, keypad), QStringLiteral("Command1(1)"));
    reset->setGeometry(fromTwips(330, 2250, 1380, 315));
    QObject::connect(reset, &QPushButton::clicked, &m_window, operatorAction(reset, [this] { setRoute(1); }));
}

// Takes both texts from the same frame and passes them on as they are, even when empty.
void KeypadEntry::setRoute(int index)
{
    m_operator.setRoute(routeEntry(index), sectionEntry(index));
}

// Index 1 reads the keypad; any other value reads the lists from left to right. A list without a
// selection adds nothing, so 1, none, 3 gives "13" and not a gap.
QString KeypadEntry::routeEntry(int index) const
{
    if (index == 1)
        return m_routeReadOut->text();
    QString text;
    for (const DigitList *list : m_routeDigits)
        text += list->selectedDigit();
    return text;
}

QString KeypadEntry::sectionEntry(int index) const
{
    if (index == 1)
        return m_sectionReadOut->text();
    QString text;
    for (const DigitList *list : m_sectionDigits)
        text += list->selectedDigit();
    return text;
}

// 系統 and 区間 choose the read-out the digits go to and clear it; a full read-out takes no more.
void KeypadEntry::pressKey(int k)
{
    // Comes before the length check, so a digit that a full read-out refuses still sounds.
    m_sound.PlaySnd(m_options.keySound, core::channel::S1, false, 0);
    if (k <= 9) {
        QLabel *target = m_keyToRoute ? m_routeReadOut : m_sectionReadOut;
        // The limits equal the number of route and section lists, so both frames allow entries of
        // the same length.
        const int limit = m_keyToRoute ? 5 : 3;
        if (target->text().size() >= limit)
            return;
        target->setText(target->text() + QString::number(k));
    } else if (k == 10) {
        // The choice stays until the other key is pressed. m_keyToRoute starts false, so digits
        // typed before any choice go to the section.
        m_keyToRoute = true;
        m_routeReadOut->clear();
    } else {
        m_keyToRoute = false;
        m_sectionReadOut->clear();
    }
}

// The index must be 0 or 1, as 1 - index names the other frame. Repeating a call with the same
// index changes nothing.
void KeypadEntry::putBehind(int index)
{
    m_backFrameIndex = index;
    m_frames[index]->lower();
    // Hidden as well as covered, so that its controls take no focus and assistive tools skip them.
    m_frames[index]->hide();
    m_frames[1 - index]->show();
}

void KeypadEntry::setEnabled(bool enabled)
{
    // Includes the hidden frame, so swapping frames while they are disabled does not bring up a
    // usable one.
    for (CaptionFrame *frame : m_frames)
        frame->setEnabled(enabled);
}

// A mask cuts off both painting and mouse clicks outside it. It is in each key's own coordinates,
// so one shape serves all twelve, whatever their height.
void KeypadEntry::shapeKeys()
{
    for (CommandButton *key : m_keys)
        key->setMask(keypadShape());
}

QRegion KeypadEntry::keypadShape()
{
    // The region of the rounded rectangle (2,2)–(28,25), right and bottom edges excluded, whose
    // 2 × 2 corner ellipses take off the corner pixel each.
    QRegion shape(2, 2, 26, 23);
    // The region covers x from 2 to 27 and y from 2 to 24, so these are its outermost pixels; 26 ×
    // 23 less 4 leaves 594.
    for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
        shape -= QRegion(corner.x(), corner.y(), 1, 1);
    return shape;
}

} // namespace control_panel
