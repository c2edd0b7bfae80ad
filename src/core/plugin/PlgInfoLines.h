#pragma once

#include "core/plugin/PlgInfo.h"

#include <QStringList>

namespace core::plugin {

// The lines of the plug-in selection's property list (List1) for a plug-in's information: the five
// printing abilities, the four bar-code lines only when CanBarcode is 1, then the company switch.
QStringList plgInfoLines(const PlgInfo &info);

} // namespace core::plugin
