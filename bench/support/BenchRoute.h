#pragma once

#include "core/route/FareSlots.h"
#include "core/route/StopTable.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bench {

// A route of `stops` stops as a real one looks: names of two to eleven cells (the long ones
// scroll), a ticket number per stop, fares rising in 10-yen steps with -1 for slots not yet
// reached, and further data columns.
inline std::vector<core::StopRecord> benchRoute(int stops = 301)
{
    const QStringList first = {QStringLiteral("市役所"),       QStringLiteral("中央"),
                               QStringLiteral("県立病院"),     QStringLiteral("第二小学校"),
                               QStringLiteral("駅"),           QStringLiteral("北町"),
                               QStringLiteral("国際センター"), QStringLiteral("市立総合運動公園")};
    const QStringList second = {QStringLiteral("前"),   QStringLiteral("東口"),
                                QStringLiteral("入口"), QStringLiteral("三丁目"),
                                QStringLiteral("南"),   QStringLiteral("北口バスターミナル")};
    std::vector<core::StopRecord> route(static_cast<size_t>(stops));
    for (int s = 0; s < stops; ++s) {
        core::StopRecord &r = route[size_t(s)];
        r.Name = first[s % first.size()] + second[(s / first.size()) % second.size()];
        r.Column[0] = std::int16_t(s % core::kFareSlots + 1);
        for (int slot = 1; slot <= core::kFareSlots; ++slot)
            r.Column[size_t(slot)] = slot > s % core::kFareSlots + 1
                                         ? std::int16_t(-1)
                                         : std::int16_t(150 + 10 * ((s + slot) % 120));
        for (int c = core::kFareSlots + 1; c <= 150; ++c)
            r.Column[size_t(c)] = std::int16_t((s * c) % 4);
    }
    return route;
}

} // namespace bench
