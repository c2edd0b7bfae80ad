#pragma once

#include "core/plugin/TicketPlugin.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

namespace platform {

// Parsed plug-ins by path, kept while the file's modification time and size stay the same: the
// preview draws at every stop and should not read the file each time. A refused file is remembered
// as refused until it changes.
class TicketPluginCache {
public:
    // The plug-in at the path, or null when there is none or it is not a plug-in.
    std::shared_ptr<const core::plugin::TicketPlugin> plugin(const QString &path);
    // Why the path names no plug-in, every problem one a line; empty when it names one.
    QString refusal(const QString &path);
    int parses() const { return m_parses; }

private:
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const core::plugin::TicketPlugin> plugin;
        QString refusal;
    };
    static constexpr int kMaxEntries = 32;
    QHash<QString, Entry> m_entries;
    int m_parses = 0;
};

} // namespace platform
