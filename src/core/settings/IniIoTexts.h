#pragma once

#include <QString>
#include <QStringBuilder>
#include <QStringList>

// What the settings module says besides the load and save errors (SettingsFile.h), in one place.
namespace core::texts {

// Shown at start-up when the program cannot tell which folder it was started from.
inline const QString kProgramFolderUnknown =
    QStringLiteral("このプログラムのあるフォルダーが分からないため、設定ファイルを読み書きできません。\r\n"
                   "今回の設定は終了時に保存されません。");

// Shown at start-up when no folder K27 tried can be written: the folders follow, one a line.
inline QString nowhereToSave(const QStringList &looked)
{
    return u"設定ファイルを保存できる場所がありません。今回の設定は終了時に保存されません。\r\n\r\n"
           u"次のフォルダーには書き込めませんでした：\r\n" %
           looked.join(u"\r\n");
}

// Asked after the closing question when another program changed the settings file since the start.
inline QString changedOnDisk(const QString &path)
{
    return u"設定ファイルは、ミトラの起動後にほかのプログラムによって変更されています。\r\n\r\n" % path %
           u"\r\n\r\n今回の設定で置き換えますか？\r\n"
           u"「いいえ」を選ぶと、ファイルは変更されたまま残り、今回の設定は保存されません。";
}

} // namespace core::texts
