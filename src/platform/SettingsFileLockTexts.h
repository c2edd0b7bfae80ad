#pragma once

#include <QString>
#include <QStringBuilder>

// What the lock of the settings file says to a second start, in one place.
namespace platform::texts {

// A second start with the settings file of a running one: the file, the process and, when it runs
// on another computer, that computer.
inline QString alreadyRunning(const QString &path, qint64 pid, const QString &host)
{
    return u"ミトラは、この設定ファイルで既に起動しています。\r\n\r\n設定ファイル：" % path % u"\r\n" %
           (host.isEmpty() ? QString() : u"コンピューター：" % host % u"\r\n") % u"プロセス番号：" %
           QString::number(pid) %
           u"\r\n\r\n起動中のミトラを前面に表示しますか？\r\n"
           u"「はい」を選ぶと起動中のミトラを前面に表示し、「いいえ」を選ぶとそのまま終了します。";
}
inline const QString kCannotBringToFront =
    QStringLiteral("起動中のミトラを前面に表示できませんでした。\r\nこのまま終了します。");

} // namespace platform::texts
