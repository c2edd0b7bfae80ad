// Writes Cp932Tables.inc (k27_cp932_tables OUT): CP932 as the ICU path reads and writes it, every single
// byte, every two-byte character and every character of the Basic Multilingual Plane, as tables
// that need no converter. Only what ICU maps to one character (and back) goes in; the rest stays with
// ICU at run time.
#include "core/text/Cp932Icu.h"

#include <QFile>

#include <cstdio>
#include <map>

using namespace core::text;

namespace {

constexpr char16_t kNone = 0xFFFF; // a non-character: no byte decodes to it
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFC;

// The one character the bytes decode to, or kNone.
char16_t one(QByteArrayView bytes)
{
    const QString s = decodeWithIcu(bytes);
    return s.size() == 1 && s[0] != QChar::ReplacementCharacter && s[0].unicode() != kNone ? s[0].unicode()
                                                                                           : kNone;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: k27_cp932_tables OUT\n", stderr);
        return 2;
    }
    char16_t single[256];
    for (int b = 0; b < 256; ++b)
        single[b] = one(QByteArray(1, char(b)));
    // A byte is a character by itself only if it stays one whatever follows it.
    for (int b = 0; b < 256; ++b)
        for (int t = 0; t < 256 && single[b] != kNone; ++t) {
            const char pair[2] = {char(b), char(t)};
            if (decodeWithIcu(QByteArrayView(pair, 2)) !=
                QChar(single[b]) + decodeWithIcu(QByteArray(1, char(t))))
                single[b] = kNone;
        }
    std::map<int, std::array<char16_t, kTrailLast - kTrailFirst + 1>> rows;
    for (int lead = 0; lead < 256; ++lead) {
        if (single[lead] != kNone)
            continue;
        std::array<char16_t, kTrailLast - kTrailFirst + 1> row;
        bool any = false;
        for (int t = kTrailFirst; t <= kTrailLast; ++t) {
            const char pair[2] = {char(lead), char(t)};
            row[std::size_t(t - kTrailFirst)] = one(QByteArrayView(pair, 2));
            any = any || row[std::size_t(t - kTrailFirst)] != kNone;
        }
        if (any)
            rows[lead] = row;
    }
    std::map<char16_t, int> encode;
    for (int u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const char16_t c = char16_t(u);
        const QByteArray bytes = encodeWithIcu(QStringView(&c, 1));
        // "?" stands for every character CP932 lacks.
        if (bytes.isEmpty() || bytes.size() > 2 || (bytes == "?" && u != '?'))
            continue;
        encode[c] = bytes.size() == 1 ? quint8(bytes[0]) : quint8(bytes[0]) << 8 | quint8(bytes[1]);
    }

    QByteArray out = "// Written by k27_cp932_tables from ICU's converter at build time.\n";
    out += "constexpr char16_t kNone = 0xFFFF;\n";
    out += QByteArray("constexpr int kTrailFirst = ") + QByteArray::number(kTrailFirst) +
           ", kTrailLast = " + QByteArray::number(kTrailLast) + ";\n";
    const auto hex = [](int v) -> QByteArray { return "0x" + QByteArray::number(v, 16).toUpper(); };
    out += "constexpr char16_t kSingle[256] = {";
    for (int b = 0; b < 256; ++b)
        out += (b % 16 ? " " : "\n    ") + hex(single[b]) + ",";
    out += "\n};\nconstexpr signed char kLeadRow[256] = {";
    int index = 0;
    std::map<int, int> rowOf;
    for (const auto &[lead, row] : rows)
        rowOf[lead] = index++;
    for (int b = 0; b < 256; ++b)
        out += (b % 16 ? " " : "\n    ") + QByteArray::number(rowOf.count(b) ? rowOf[b] : -1) + ",";
    out += "\n};\nconstexpr char16_t kDouble[" + QByteArray::number(int(rows.size())) + "][" +
           QByteArray::number(kTrailLast - kTrailFirst + 1) + "] = {";
    for (const auto &[lead, row] : rows) {
        out += "\n    {";
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i % 12 ? " " : "\n        ") + hex(row[i]) + ",";
        out += "\n    },";
    }
    out += "\n};\nstruct Cp932Code {\n    char16_t unicode;\n    unsigned short bytes;\n};\n";
    out += "constexpr Cp932Code kEncode[" + QByteArray::number(int(encode.size())) + "] = {";
    int n = 0;
    for (const auto &[c, bytes] : encode)
        out += (n++ % 6 ? " " : "\n    ") + QByteArray("{") + hex(c) + ", " + hex(bytes) + "},";
    out += "\n};\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "k27_cp932_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
