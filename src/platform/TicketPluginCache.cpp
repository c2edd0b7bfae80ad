/*
 * A lookup compares the file's current time and size with the stored entry and parses again on a
 * difference; refusal() runs that lookup first, then reads the error stored beside the result.
 */
#include "platform/TicketPluginCache.h"

#include "platform/TicketPainter.h"

#include <QFileInfo>

namespace platform {

std::shared_ptr<const core::plugin::TicketPlugin> TicketPluginCache::plugin(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_entries.remove(path);
        return nullptr;
    }
    const QDateTime modified = info.lastModified();
    const auto found = m_entries.constFind(path);
    if (found != m_entries.cend() && found->modified == modified && found->size == info.size())
        return found->plugin;

    ++m_parses;
    core::plugin::ParseResult read = readTicketPlugin(path);
    std::shared_ptr<const core::plugin::TicketPlugin> parsed;
    if (read.plugin)
        parsed = std::make_shared<const core::plugin::TicketPlugin>(*std::move(read.plugin));
    // With 32 entries held, a new path empties the whole table, while a known path just replaces
    // its entry. Plug-ins already handed out survive through their shared pointers.
    if (m_entries.size() >= kMaxEntries && !m_entries.contains(path))
        m_entries.clear();
    m_entries.insert(path, Entry{modified, info.size(), parsed, read.error});
    return parsed;
}

QString TicketPluginCache::refusal(const QString &path)
{
    if (plugin(path))
        return {};
    const auto found = m_entries.constFind(path);
    // An empty path or a missing file leaves no entry, so the reader itself supplies the error.
    return found != m_entries.cend() ? found->refusal : core::plugin::readTicketPluginFile(path).error;
}

} // namespace platform
