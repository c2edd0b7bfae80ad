#include "control_panel/MessageBoxMessenger.h"

#include <QMessageBox>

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

} // namespace

core::Answer MessageBoxMessenger::show(const core::Message &message)
{
    QMessageBox box(iconOf(message.icon), message.title, message.text, QMessageBox::NoButton, m_owner);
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
