#pragma once

#include "k27-fare/GtfsFares.h"
#include "k27-fare/GtfsFeed.h"

#include "core/route/StopTable.h"
#include "core/tape/TapeFile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Turns one trip of a GTFS / GTFS-JP feed into a K27 route: the fare table and the announcement
// tape. Every problem stops the import with one message; nothing partial is returned.
namespace fare_tool::gtfs {

struct RouteInfo {
    QString id;
    QString shortName;
    QString longName;
    int trips = 0;
};

struct TripInfo {
    QString id;
    QString headsign;
    QString direction;
    int stops = 0;
    QString firstDeparture;
};

// The routes of routes.txt in file order; nothing and `error` on a problem.
std::optional<std::vector<RouteInfo>> listRoutes(const Feed &feed, QString &error);
// The trips of one route in trips.txt order.
std::optional<std::vector<TripInfo>> listTrips(const Feed &feed, const QString &routeId, QString &error);
// The fare media (fares v2) that the route's fare products are priced for; empty for cash only.
std::optional<std::vector<FareMedia>> routeFareMedia(const Feed &feed, const QString &routeId,
                                                     QString &error);

struct ImportRequest {
    QString routeId;
    QString tripId; // empty: the route's trip with the most stops, the first by trip_id among equals
    bool blankMissingFares = false;
    QString fareMedia; // fares v2: the fare_media_id whose prices count; empty = cash
};

struct ImportedRoute {
    QString tripId;
    int ticketNumbers = 0; // the highest ticket number issued; below the stop count when stops share one
    QString fareSource;    // "fares v1", "fares v2" or "none"
    std::vector<core::StopRecord> records;
    std::vector<core::TapeEntry> tape;
    QStringList warnings; // imported all the same
};

std::optional<ImportedRoute> importRoute(const Feed &feed, const ImportRequest &request, QString &error);

inline constexpr int kFareSlots = 40;

} // namespace fare_tool::gtfs
