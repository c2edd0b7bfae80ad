/*
 * Writes text to a device and, when that device is a terminal, first turns control characters into
 * visible escapes. isControl decides what counts as one, visibleControls rewrites them, and print
 * and printBytes apply this only when isTerminal says yes.
 */
#include "k27-fare/Terminal.h"

#include <QFileDevice>
#include <QStringList>

#include <unistd.h>

namespace fare_tool {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString visibleControls(QStringView text, QStringView keep)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!isControl(u) || keep.contains(c))
            out += c;
        else
            out += (u < 0x80 ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                   QString::number(u, 16).toUpper().rightJustified(u < 0x80 ? 2 : 4, u'0');
    }
    return out;
}

QString controlCharacters(QStringView text)
{
    QString found;
    for (QChar c : text) {
        if (isControl(c.unicode()) && !found.contains(c))
            found += c;
    }
    QStringList shown;
    for (QChar c : found)
        shown << visibleControls(QStringView(&c, 1));
    return shown.join(u' ');
}

// Up to 80 UTF-16 units come back whole, so the note does not stand in for just a few. Of 81 units
// the first 60 are kept, or 59 if the 60th is the first half of a surrogate pair, which must not
// be split.
QString shortened(QStringView text)
{
    constexpr qsizetype kShown = 60;
    if (text.size() <= kShown + 20)
        return text.toString();
    const qsizetype cut = text[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown;
    return text.first(cut).toString() + QStringLiteral("… (%1 characters in all)").arg(text.size());
}

bool isTerminal(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file && file->handle() >= 0 && ::isatty(file->handle());
}

void print(QIODevice &device, const QString &text)
{
    device.write((isTerminal(device) ? visibleControls(text, u"\n\t") : text).toUtf8());
}

void printBytes(QIODevice &device, const QByteArray &utf8)
{
    if (isTerminal(device))
        print(device, QString::fromUtf8(utf8));
    else
        device.write(utf8);
}

} // namespace fare_tool
