/*
 * Collects the text of qWarning messages written during a callback by swapping Qt's message
 * handler, then puts the previous handler back.
 */
#include "support/Warnings.h"

#include <QtGlobal>

namespace support {

QStringList warningsDuring(const std::function<void()> &run)
{
    // Static, because a Qt message handler is a plain function pointer and its lambda can capture
    // nothing.
    static QStringList *s_seen = nullptr;
    QStringList seen;
    s_seen = &seen;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                s_seen->append(text);
        });
    run();
    qInstallMessageHandler(previous);
    s_seen = nullptr;
    return seen;
}

} // namespace support
