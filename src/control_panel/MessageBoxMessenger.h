#pragma once

#include "core/messages/Messenger.h"

#include <QPointer>
#include <QWidget>

// The real message boxes: a modal QMessageBox with the message's title, text, icon and buttons.
// The Yes and No buttons are labelled by Qt's translation of the running locale (はい / いいえ).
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

// Loads Qt's own Japanese texts (the message box buttons はい / いいえ, the standard menus) whatever
// the locale, since every other text of the program is Japanese. False when they are not installed.
bool installJapaneseQtTranslation();

}  // namespace control_panel
