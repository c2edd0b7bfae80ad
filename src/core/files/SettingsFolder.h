#pragma once

#include "core/files/ProgramFolder.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Where K27 keeps every file it writes (K27.in4, its refused copy K27.in4.bak, K27.voice.ini and
// any other): beside the program while its folder can be written (a build tree, a prefix the user
// owns), else in the user's own folder $XDG_CONFIG_HOME/k27 (~/.config/k27), made with mode 0700.
// An administrator's K27.in4 beside a program the user cannot write is only ever read.
namespace core::files {

struct SettingsFolder {
    QString path;          // the folder K27 reads its files from and writes them to; empty: unknown
    QString baseName;      // the program's base name: the settings file is baseName + ".in4"
    bool canSave = false;  // false: nothing can be written anywhere (the start-up says so)
    bool perUser = false;  // the user's folder, because the program's folder cannot be written
    QString programFolder; // the program's own folder, where an administrator may have put K27.in4
    QStringList looked;    // the folders tried for writing, in order

    // A writable folder of its own, as a build tree is.
    static SettingsFolder at(const QString &folder, const QString &baseName = QStringLiteral("K27"));

    // baseName + suffix in the folder (file(u".in4") is K27.in4); empty when the folder is unknown.
    QString file(QStringView suffix) const;
    // The same name beside the program: what an administrator put there for every user.
    QString programFile(QStringView suffix) const;
};

// The user's folder: $XDG_CONFIG_HOME/k27 when that is an absolute path, else $HOME/.config/k27
// (the account's home when HOME is not set); empty when there is no home at all.
QString userSettingsFolder();

enum class MakeFolder { Yes, No };

// The program's folder when it can be written; else the user's folder, made (with its missing
// parents, mode 0700) when `make` says so, or only judged makeable when it does not. Making it, a
// user folder without K27.in4 gets a copy of the administrator's K27.in4 beside the program, when
// there is one. When neither can be written, the program's folder is still where files are read from.
SettingsFolder chooseSettingsFolder(const ProgramLocation &program, const QString &userFolder,
                                    MakeFolder make);

// Chosen once for the run, the user's folder made when it is the one. Every file K27 writes takes
// its path from here.
const SettingsFolder &settingsFolder();

// settingsFolder().file(suffix): the path of a file K27 writes, such as settingsFile(u".voice.ini").
QString settingsFile(QStringView suffix);

} // namespace core::files
