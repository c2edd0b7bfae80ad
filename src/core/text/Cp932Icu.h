#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// CP932 through ICU's converter, with Windows' own ways for what ICU's table does differently:
// the truth the fast tables of Cp932.cpp are made from, and what they fall back on for anything
// they do not hold (bytes that are no character, characters CP932 lacks).
namespace core::text {

QString decodeWithIcu(QByteArrayView bytes);
QByteArray encodeWithIcu(QStringView text);

// The Windows form of a JIS-style look-alike ("〜" → "～"), or the character itself.
char16_t windowsLookAlike(char16_t c);

} // namespace core::text
