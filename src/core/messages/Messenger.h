#pragma once

#include <QString>

// Message boxes go through this port so that the exact texts can be checked without a modal dialog.
namespace core {

inline const QString kApplicationTitle = QStringLiteral("ミトラVer4");

struct Message {
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Buttons { Ok, YesNo };
    QString text;
    QString title = kApplicationTitle;
    QString detail = {}; // shown on request under the fixed text (the box's "details"); empty = none
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

enum class Answer { Ok, Yes, No };

class Messenger {
public:
    virtual ~Messenger() = default;
    virtual Answer show(const Message &message) = 0;
};

} // namespace core
