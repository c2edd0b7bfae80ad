#pragma once

#include <QApplication>

namespace support {

// The one application object of a widget test program, made on first use (tests run offscreen). It
// lives until the process ends: destroying it among the exit handlers would outlive Qt's own statics.
inline QApplication &qtApplication()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "k27-test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

} // namespace support
