#include "remote/controller/ControllerMappingFile.h"

#include <QFile>
#include <QFileInfo>

namespace remote {

namespace {

// A mapping file is a few lines; more than this is not one.
constexpr qint64 kMaxBytes = 1 << 20;

} // namespace

ControllerMappingFile::ControllerMappingFile(const QString &path,
                                             std::function<void(const ControllerMapping &)> changed)
    : m_path(path), m_changed(std::move(changed))
{
    if (m_path.isEmpty())
        return;
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] { read(); });
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, [this] { read(); });
    read();
    m_started = true;
}

void ControllerMappingFile::read()
{
    const QFileInfo info(m_path);
    std::optional<QByteArray> bytes;
    QString refusal;
    // A pipe would hold K27 until someone writes to it.
    if (info.exists() && !info.isFile()) {
        refusal = QStringLiteral("not a file");
    } else if (info.exists()) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(kMaxBytes + 1);
        else
            refusal = file.errorString();
        m_watcher.addPath(m_path); // again: a file saved by replacing it is a new one
    }
    // The folder changes for other files too (K27.in4 at the end): only the mapping's own bytes count.
    if (m_started && bytes == m_bytes && refusal == m_refusal)
        return;
    m_bytes = bytes;
    m_refusal = refusal;
    QStringList errors;
    ControllerMapping mapping = ControllerMapping::standard();
    if (!refusal.isEmpty()) {
        errors << QStringLiteral("the standard controller mapping is used: ") + refusal;
    } else if (bytes) {
        ControllerMapping::Read read = ControllerMapping::read(bytes->left(kMaxBytes));
        if (bytes->size() > kMaxBytes)
            read.errors
                << QStringLiteral("the file is longer than %1 bytes: the rest is not read").arg(kMaxBytes);
        mapping = std::move(read.mapping);
        errors << read.errors;
    }
    for (const QString &error : std::as_const(errors))
        qWarning("%s: %s", qPrintable(m_path), qPrintable(error));
    m_mapping = std::move(mapping);
    if (m_started && m_changed)
        m_changed(m_mapping);
}

} // namespace remote
