#include "control_panel/MessageBoxMessenger.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

namespace control_panel {

namespace {

QMessageBox::Icon iconOf(core::Message::Icon icon)
{
    switch (icon) {
    case core::Message::Icon::Information:
        return QMessageBox::Information;
    case core::Message::Icon::Question:
        return QMessageBox::Question;
    case core::Message::Icon::Warning:
        return QMessageBox::Warning;
    case core::Message::Icon::Critical:
        return QMessageBox::Critical;
    case core::Message::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The toolkit wraps any text wider than 500 pixels to that width, and a Japanese line breaks between
// any two characters: a message a little longer than that lost its last characters to a line of
// their own. Lines that fit on the screen stay whole; longer ones still wrap.
class FittedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        // The toolkit sizes the box again whenever it is shown or laid out anew.
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
            fit();
        return handled;
    }

private:
    void fit()
    {
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label || !label->wordWrap() || m_tooWide)
            return;
        label->setWordWrap(false);
        const QSize whole = layout()->totalMinimumSize();
        const QScreen *shownOn = screen();
        if (shownOn && whole.width() <= shownOn->availableGeometry().width() * 9 / 10)
            setFixedSize(whole);
        else
            label->setWordWrap(m_tooWide = true);
    }

    bool m_tooWide = false;
};

} // namespace

core::Answer MessageBoxMessenger::show(const core::Message &message)
{
    FittedMessageBox box(iconOf(message.icon), message.title, message.text, QMessageBox::NoButton, m_owner);
    box.setTextFormat(Qt::PlainText);
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
    if (message.buttons == core::Message::Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int answer = box.exec();
    if (message.buttons == core::Message::Buttons::Ok)
        return core::Answer::Ok;
    return answer == QMessageBox::Yes ? core::Answer::Yes : core::Answer::No;
}

} // namespace control_panel
