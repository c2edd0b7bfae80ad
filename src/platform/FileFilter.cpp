#include "platform/FileFilter.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {

QString qtFileFilter(std::span<const QString> pairs)
{
    QStringList filters;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const QString description = pairs[i].trimmed();
        QStringList patterns = pairs[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        const QString joined = patterns.join(u' ');
        const QString raw = u'(' + pairs[i + 1].trimmed() + u')';
        // Qt takes the last bracketed group as the patterns: a description that already shows them
        // keeps its wording, with Qt's separator.
        if (description.endsWith(raw))
            filters << description.chopped(raw.size()) + u'(' + joined + u')';
        else if (description.isEmpty())
            filters << u'(' + joined + u')';
        else
            filters << description + u" ("_s + joined + u')';
    }
    return filters.join(u";;"_s);
}

} // namespace platform
