// Stands in for K27 in a folder of its own: finds where it lives and its settings folder as K27
// does, reads the settings file there and writes it back. Given "--wait", it first waits for a line on its
// input, so that a test can take its folder away while it runs.
#include "core/files/SettingsFolder.h"
#include "core/settings/SettingsFile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--wait"))) {
        std::puts("waiting");
        std::fflush(stdout);
        char line[8];
        if (!std::fgets(line, sizeof line, stdin))
            return 5;
    }
    const QString path = core::files::settingsFile(u".in4");
    if (path.isEmpty()) {
        std::puts("unknown");
        return 4;
    }
    const core::SettingsLoad load = core::loadSettingsFile(path);
    std::printf("%s\n", load.status == core::SettingsLoad::Status::Read ? "read" : "none");
    core::SettingsFile file = load.file;
    file.form.Left += 1;
    return core::saveSettingsFile(path, file) ? 3 : 0;
}
