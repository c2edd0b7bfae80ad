/*
 * Answers the command line with text alone, before any window exists. answerInformationOptions
 * scans the raw argv for the help and version switches and handles them itself;
 * refuseUnknownArguments runs later, on the list Qt has already taken its own options from. In
 * both, nullopt means go on and a number is the exit status to end with. The texts are built
 * around the chosen settings folder and leave through print.
 */
#include "CommandLine.h"

#include "core/files/SettingsFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringBuilder>

#include <cstdio>
#include <cstring>

namespace cli {

namespace {

void print(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

QString settingsLine(const core::files::SettingsFolder &folder)
{
    // An empty path has to be answered first: the lines below would otherwise name a file in no
    // folder.
    if (folder.path.isEmpty())
        return QStringLiteral("Settings file: none (K27 cannot tell which folder it was started from)\n");
    const QString file = folder.file(u".in4");
    QString line = u"Settings file: " % file % u"\n";
    // At most one note follows. A folder that cannot be saved to wins; the first-start note needs
    // a per-user folder with no .in4 yet and a program-side .in4 to copy.
    if (!folder.canSave)
        line += u"  read only: none of these folders can be written: " % folder.looked.join(u", ") % u"\n";
    else if (folder.perUser && !QFile::exists(file) && QFile::exists(folder.programFile(u".in4")))
        line += u"  its first start copies " % folder.programFile(u".in4") % u"\n";
    return line;
}

QString helpText(const core::files::SettingsFolder &folder)
{
    const QString name = folder.baseName.isEmpty() ? QStringLiteral("K27") : folder.baseName;
    return name %
           u" simulates the fare display of a Japanese route bus: the panel and the control panel\n"
           u"(集中操作盤) that drives it stop by stop.\n"
           u"\n"
           u"Usage:\n"
           u"  " %
           name % u"             start the panel and the control panel\n  " % name %
           u" --help      show this help and the settings file in use\n  " % name %
           u" --version   show the version\n"
           u"\n" %
           settingsLine(folder) %
           u"\n"
           u"The settings (" %
           name % u".in4, " % name %
           u".voice.ini) live beside the program while its folder can be written (never under\n"
           u"/usr), else in $XDG_CONFIG_HOME/k27 (~/.config/k27). They are read at start and written\n"
           u"when the control panel is closed with はい. One " %
           name % u" runs per settings file.\n";
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char *argv[])
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        help = help || !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h");
        version = version || !std::strcmp(argv[i], "--version");
    }
    if (!help && !version)
        return std::nullopt;
    // The program's own path comes from the application object; no display is opened.
    const QCoreApplication application(argc, argv);
    const core::files::SettingsFolder folder = core::files::chooseSettingsFolder(
        core::files::programLocation(), core::files::userSettingsFolder(), core::files::MakeFolder::No);
    // With both switches given, help wins and the version is not printed.
    if (help)
        print(stdout, helpText(folder));
    else
        print(stdout, (folder.baseName.isEmpty() ? QStringLiteral("K27") : folder.baseName) %
                          QStringLiteral(" " K27_VERSION_TEXT "\n"));
    return 0;
}

std::optional<int> refuseUnknownArguments(const QStringList &arguments)
{
    // Entry 0 is the program itself, so a size of 1 means nothing was added; of several extra
    // arguments just the first is named.
    if (arguments.size() <= 1)
        return std::nullopt;
    print(stderr, u"K27: unknown argument \"" % arguments[1] % u"\" (K27 --help lists what it takes)\n");
    return 2;
}

} // namespace cli
