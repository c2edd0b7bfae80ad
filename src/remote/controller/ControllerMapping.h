#pragma once

#include "remote/controller/ControllerAction.h"
#include "remote/controller/ControllerInput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Which controller input stands for which operator action. The user's own mapping is a text file
// beside the settings file (UTF-8, one "input = action" a line under [gamepad] or [joystick]); a
// section the file has replaces the standard mapping's, one it lacks keeps it.
namespace remote {

class ControllerMapping {
public:
    struct Read;

    // A pad: A = step, B = back, X = announce stop, the shoulders = announce previous / next,
    // Start = reset. Any other controller: buttons 0 … 3 = step, back, announce previous / next.
    static ControllerMapping standard();
    // The standard mapping with the file's sections in place of its own. Lines that cannot be read
    // are left out, each with an error that names its line.
    static Read read(const QByteArray &bytes);

    std::optional<ControllerCommand> find(const ControllerInput &input) const;
    const std::map<ControllerInput, ControllerCommand> &bindings() const { return m_bindings; }

private:
    std::map<ControllerInput, ControllerCommand> m_bindings;
};

struct ControllerMapping::Read {
    ControllerMapping mapping;
    QStringList errors; // "line 3: …"
};

// Base name + ".controller.ini" in the settings folder, beside K27.in4, or beside the program when
// only an administrator's is there; empty when the program's folder is not known.
QString controllerMappingPath();

} // namespace remote
