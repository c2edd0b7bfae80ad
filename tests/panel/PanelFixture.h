#pragma once

#include "controls/M_Degit.h"
#include "core/options/Options.h"
#include "panel/Form1.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"
#include "support/SilentCompanionLibrary.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace panel_test {

// Grabs are in device pixels; the suite runs at several screen scales. The device pixels that a logical
// rectangle covers, and the colour in the middle of a logical pixel.
inline QRect onDevice(const QRect &logical, qreal dpr)
{
    const auto device = [dpr](int v) { return int(std::round(v * dpr)); };
    return QRect(QPoint(device(logical.left()), device(logical.top())),
                 QPoint(device(logical.right() + 1) - 1, device(logical.bottom() + 1) - 1));
}

inline QRgb logicalPixel(const QImage &shot, int x, int y)
{
    const qreal dpr = shot.devicePixelRatio();
    return shot.pixel(int((x + 0.5) * dpr), int((y + 0.5) * dpr));
}

inline void ensureApplication()
{
    support::qtApplication();
}

// Answers the digit settings dialog in advance; the panel uses no other dialog.
class FakeLibrary : public support::SilentCompanionLibrary {
public:
    std::function<std::int32_t(std::int16_t &, std::int16_t &, std::int16_t &)> answer;
    std::function<void()> whileOpen;

    std::int32_t Call_dlg100(QWidget *, std::int16_t, std::int16_t &zeroMode, std::int16_t &shift,
                             std::int16_t &fillZero) override
    {
        if (whileOpen)
            whileOpen();
        return answer ? answer(zeroMode, shift, fillZero) : 0;
    }

    FakeLibrary()
    {
        unexpected = [](const char *call) { ADD_FAILURE() << call; };
    }
};

// The control panel and the options dialog as the panel sees them; `log` keeps the calls in order.
class FakeHosts : public panel::ControlPanelHost, public panel::OptionsDialogHost {
public:
    void setControlPanelEnabled(bool enabled) override
    {
        controlPanelEnabled = enabled;
        log << (enabled ? QStringLiteral("enable") : QStringLiteral("disable"));
    }
    QWidget *showControlPanel() override
    {
        log << QStringLiteral("showControlPanel");
        window = std::make_unique<QWidget>();
        window->setFixedSize(300, 200);
        window->show();
        return window.get();
    }
    void loadOptionsDialog() override {}
    void setStopNamePageEnabled(bool enabled) override
    {
        log << (enabled ? QStringLiteral("stopNamePage on") : QStringLiteral("stopNamePage off"));
    }

    bool controlPanelEnabled = true;
    std::unique_ptr<QWidget> window;
    QStringList log;
};

// The panel with its system move counted instead of handed to the window system.
class TestForm : public panel::Form1 {
public:
    using Form1::Form1;
    int moves = 0;

protected:
    void beginSystemMove() override { ++moves; }
};

class PanelTest : public ::testing::Test {
protected:
    PanelTest()
    {
        ensureApplication();
        form = std::make_unique<TestForm>(options, library, messenger);
        form->setControlPanelHost(&hosts);
        form->setOptionsDialogHost(&hosts);
    }

    QString caption(int n) const { return form->lblSeiriNum(n)->text(); }

    core::Options options;
    FakeLibrary library;
    support::RecordingMessenger messenger;
    FakeHosts hosts;
    std::unique_ptr<TestForm> form;
};

} // namespace panel_test
