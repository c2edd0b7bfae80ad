#pragma once

class QWidget;

// What the panel window needs of the other two windows. The control panel and the options dialog
// implement these; the panel never reaches into their widgets.
namespace panel {

class ControlPanelHost {
public:
    virtual ~ControlPanelHost() = default;
    // Disabled while the digit settings dialog is open.
    virtual void setControlPanelEnabled(bool enabled) = 0;
    // Start-up: shows frmCtl modeless (its load handler runs now, setting the panel's caption) and
    // returns its top-level window, which the panel raises and moves to the bottom-right corner.
    virtual QWidget *showControlPanel() = 0;
};

class OptionsDialogHost {
public:
    virtual ~OptionsDialogHost() = default;
    // Start-up: frmOption loaded, hidden, with its own load handler.
    virtual void loadOptionsDialog() = 0;
    // Option1(3) "停名の設定": the face of this model has no stop-name window.
    virtual void setStopNamePageEnabled(bool enabled) = 0;
};

} // namespace panel
