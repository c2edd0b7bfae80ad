#pragma once

#include "core/plugin/PlgInfo.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QPainter;

// The companion library's ticket plug-in calls. A plug-in is a "*.4SP" document (core/plugin); a path
// that names no usable plug-in makes every call do nothing (GetPlgInfo then returns 0).
namespace platform {

class TicketPluginLibrary {
public:
    virtual ~TicketPluginLibrary() = default;

    // Non-zero = a usable plug-in; `info` is then filled (and left alone otherwise).
    virtual std::int32_t ZT4_GetPlgInfo(const QString &path, core::plugin::PlgInfo &info) = 0;
    // Why the path names no usable plug-in (every problem, one a line, with the line and column in the
    // file where the reader knows them); empty when it names one.
    virtual QString plgRefusal(const QString &path) = 0;
    // What ZT4_SetPlgComment gives: the plug-in's notes for its text box; none when the box is to
    // stay as it is (no usable plug-in).
    virtual std::optional<QString> plgComment(const QString &path) = 0;
    // What ZT4_SetCorpAddList gives: the plug-in's company names, in order, for its list.
    virtual QStringList plgCompanies(const QString &path) = 0;
    // Draws the ticket at the painter's origin, PrevWidth × PrevHeight. The stop name and date may be
    // rewritten by a plug-in (ours never do); company is the list index, −1 = none chosen.
    virtual void ZT4_DrawSeiriken(const QString &path, QPainter &dc, QString &stopName, QString &date,
                                  const QString &time, std::int32_t routeNo, std::int16_t ticketNo,
                                  std::int16_t stop, std::int16_t company) = 0;
};

} // namespace platform
