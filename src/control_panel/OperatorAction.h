#pragma once

#include "core/time/InputHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalBlocker>
#include <QWidget>

#include <functional>

// The control panel's buttons and lists act through these, whatever pressed them: the mouse, a key,
// or an assistive tool's action, which Qt lets through where it holds the mouse and the keys. Such an
// action is dropped while a modal dialog blocks the window, as a click on it would be, and waits for
// the end of a wait (core::InputHold) rather than running inside it.
namespace control_panel {

// Whether a modal dialog other than the one `source` lies in is open.
inline bool blockedByModal(const QWidget *source)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && source && modal != source->window() && !modal->isAncestorOf(source);
}

template <typename Action> auto operatorAction(const QWidget *source, Action action)
{
    return [source, action] {
        if (!blockedByModal(source))
            core::InputHold::run(action);
    };
}

// For a check box drawn as a button, connected to toggled: a blocked toggle is undone.
template <typename Action> auto operatorToggle(QAbstractButton *source, Action action)
{
    return [source, action](bool ticked) {
        if (blockedByModal(source)) {
            const QSignalBlocker quiet(source);
            source->setChecked(!ticked);
            return;
        }
        core::InputHold::run([action, ticked] { action(ticked); });
    };
}

} // namespace control_panel
