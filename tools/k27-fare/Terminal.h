#pragma once

#include <QIODevice>
#include <QString>
#include <QStringView>

// Text from a feed or a fare file may hold control characters (ESC [2J, ESC ] 0; … BEL) that would
// drive the user's terminal. On a terminal they are written visibly; files and pipes get them as
// they are, so a dump can be built again.
namespace fare_tool {

// C0 controls, DEL and C1 controls (U+0080 … U+009F, which include the 8-bit CSI).
bool isControl(char32_t c);

// Each control character as \xHH (C0, DEL) or \uHHHH (C1); `keep` is left as it is.
QString visibleControls(QStringView text, QStringView keep = {});

// The control characters of the text, each once, in their visible form ("\x1B \x07"); empty when none.
QString controlCharacters(QStringView text);

// A name as long as a few lines at most in a message: the start of it and its length.
QString shortened(QStringView text);

bool isTerminal(const QIODevice &device);

// UTF-8 text; on a terminal every control but line ends and tabs is made visible.
void print(QIODevice &device, const QString &text);
// Bytes of UTF-8 text, written unchanged unless the device is a terminal.
void printBytes(QIODevice &device, const QByteArray &utf8);

} // namespace fare_tool
