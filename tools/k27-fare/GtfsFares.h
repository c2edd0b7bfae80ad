#pragma once

#include "k27-fare/GtfsFeed.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The fare of every ride along one trip, from fares v1 (fare_attributes.txt, fare_rules.txt) or
// fares v2 (fare_leg_rules.txt, fare_products.txt, stop_areas.txt).
namespace fare_tool::gtfs {

struct TripStop {
    QString id;
    QString name;
    QString zone;   // zone_id of stops.txt
    QString parent; // parent_station
};

struct RideContext {
    QString routeId;
    QString agencyId; // the route's agency; empty when the feed names none
    QString networkId;
    QString fareMedia; // fares v2: the fare_media_id whose prices count; empty = cash
};

// fares v2: the media fares are paid with (fare_media.txt), by id.
struct FareMedia {
    QString id;
    QString name;
    QString type; // fare_media_type: 0 none (cash), 1 paper ticket, 2 transit card, 3 bank card, 4 app
};
using FareMediaList = QHash<QString, FareMedia>;
std::optional<FareMediaList> readFareMedia(const Feed &feed, QString &error);

struct FareMatrix {
    int stops = 0;
    QString currency; // ISO 4217
    QString source;   // "fares v1", "fares v2" or "none"
    // Amount in the currency's minor unit of the ride from stop i to stop j (0-based, i <= j);
    // nothing when no fare matches.
    std::optional<qint64> at(int i, int j) const { return cells[size_t(i) * size_t(stops) + size_t(j)]; }
    std::vector<std::optional<qint64>> cells;
};

std::optional<FareMatrix> tripFares(const Feed &feed, const RideContext &ride,
                                    const std::vector<TripStop> &stops, QString &error);

// The digits of the currency's minor unit (JPY 0, USD 2), or nothing when ICU does not know the code.
std::optional<int> currencyDigits(const QString &code);

// A GTFS price ("210", "3.75") as a whole number of minor units; nothing and `problem` when it is
// not a plain non-negative decimal or has more decimals than the currency has.
std::optional<qint64> minorUnits(const QString &price, int digits, QString &problem);

} // namespace fare_tool::gtfs
