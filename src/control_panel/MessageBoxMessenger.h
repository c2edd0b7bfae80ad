#pragma once

#include "core/messages/Messenger.h"

#include <QPointer>
#include <QWidget>

// The real message boxes: a modal QMessageBox with the message's title, text, icon and buttons.
// The Yes and No buttons take Qt's Japanese texts (はい / いいえ) once
// platform::installJapaneseTranslations has run.
namespace control_panel {

class MessageBoxMessenger : public core::Messenger {
public:
    // `owner` is the window the boxes are centred on; none centres them on the screen.
    explicit MessageBoxMessenger(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }

    core::Answer show(const core::Message &message) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace control_panel
