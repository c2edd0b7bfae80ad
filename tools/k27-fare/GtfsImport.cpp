/*
 * Reads the text files of a GTFS feed and turns them into lists of routes, trips and fare media,
 * or into one trip's fare table and announcement tape. The readers here go through forEachRecord,
 * whose callback gets the requested columns in the order they are listed and returns an empty
 * string to go on or a message on a bad row. importRoute narrows step by step: route, trips, stop
 * times, one chosen trip, its stops, their fares, and only then ticket numbers, records and tape.
 * Nothing is kept between calls, and a returned nullopt goes with a reason in `error`.
 */
#include "k27-fare/GtfsImport.h"

#include "k27-fare/FareCsv.h"
#include "k27-fare/GtfsCsv.h"
#include "k27-fare/GtfsFares.h"
#include "k27-fare/GtfsTape.h"
#include "k27-fare/Terminal.h"

#include "core/text/Cp932.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace fare_tool::gtfs {

namespace {

const QString kAgency = QStringLiteral("agency.txt");
const QString kRoutes = QStringLiteral("routes.txt");
const QString kTrips = QStringLiteral("trips.txt");
const QString kStopTimes = QStringLiteral("stop_times.txt");
const QString kStops = QStringLiteral("stops.txt");

// Names and headsigns become one line of a fare file or a tape.
QString oneLine(QString text)
{
    // The pair goes first, so that a Windows line end becomes one space; the two replacements
    // below would make two of it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text.trimmed();
}

// Takes plain ASCII digits only, so a sign, a decimal point or an inner space is refused, and
// `value` is left alone on failure. Spaces at the ends are the caller's to trim. "007" gives 7.
bool readSequence(const QString &text, qint64 &value)
{
    // Nine digits at most (999999999) keep toLongLong far from overflow, so its result needs no
    // check.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    value = text.toLongLong();
    return true;
}

// One row of routes.txt. The two names have been through oneLine; the ids stay exactly as read,
// because they are compared with ids in other files.
struct Route {
    QString id;
    QString shortName;
    QString longName;
    QString agencyId;
    QString networkId;
};

struct Trip {
    QString id;
    QString headsign;
    QString direction;
};

// Reads the whole of routes.txt in file order. The callers that need one route pick it afterwards
// with findRoute, so an empty or repeated route_id anywhere in the file fails them all, even when
// it belongs to another route.
std::optional<std::vector<Route>> readRoutes(const Feed &feed, QString &error)
{
    std::vector<Route> routes;
    UniqueIds seen(feed, kRoutes, QStringLiteral("route_id"));
    if (!forEachRecord(
            feed, kRoutes, true, {QStringLiteral("route_id")},
            {QStringLiteral("route_id"), QStringLiteral("route_short_name"),
             QStringLiteral("route_long_name"), QStringLiteral("agency_id"), QStringLiteral("network_id")},
            [&](const QStringList &v, int line) -> QString {
                if (v[0].isEmpty())
                    return QStringLiteral("the route has no route_id");
                if (QString repeat = seen.add(v[0], line); !repeat.isEmpty())
                    return repeat;
                routes.push_back({v[0], oneLine(v[1]), oneLine(v[2]), v[3], v[4]});
                return {};
            },
            error))
        return std::nullopt;
    return routes;
}

// The trips of one route, in file order.
std::optional<std::vector<Trip>> readTrips(const Feed &feed, const QString &routeId, QString &error)
{
    std::vector<Trip> trips;
    UniqueIds seen(feed, kTrips, QStringLiteral("trip_id"));
    if (!forEachRecord(
            feed, kTrips, true,
            {QStringLiteral("route_id"), QStringLiteral("service_id"), QStringLiteral("trip_id")},
            {QStringLiteral("route_id"), QStringLiteral("trip_id"), QStringLiteral("trip_headsign"),
             QStringLiteral("direction_id")},
            [&](const QStringList &v, int line) -> QString {
                if (v[1].isEmpty())
                    return QStringLiteral("the trip has no trip_id");
                // The check for repeats comes before the filter on the route: a trip_id must be
                // unique in the whole feed, since stop_times.txt names a trip by that id alone.
                if (QString repeat = seen.add(v[1], line); !repeat.isEmpty())
                    return repeat;
                if (v[0] == routeId)
                    trips.push_back({v[1], oneLine(v[2]), v[3]});
                return {};
            },
            error))
        return std::nullopt;
    return trips;
}

// One call of a trip. `departure` is the text of the feed, not a parsed time, and holds the
// arrival time when the departure is blank.
struct StopTime {
    qint64 sequence = 0;
    QString stopId;
    QString departure;
};

// The stops of the given trips, each list in stop_sequence order.
std::optional<QHash<QString, std::vector<StopTime>>> readStopTimes(const Feed &feed,
                                                                   const QSet<QString> &trips, QString &error)
{
    QHash<QString, std::vector<StopTime>> byTrip;
    QHash<QString, std::map<qint64, int>> lines; // trip → sequence → line, to name both lines of a repeat
    if (!forEachRecord(
            feed, kStopTimes, true,
            {QStringLiteral("trip_id"), QStringLiteral("stop_id"), QStringLiteral("stop_sequence")},
            {QStringLiteral("trip_id"), QStringLiteral("stop_id"), QStringLiteral("stop_sequence"),
             QStringLiteral("departure_time"), QStringLiteral("arrival_time")},
            [&](const QStringList &v, int line) -> QString {
                // Rows of other trips are dropped before any check, so a bad stop_sequence
                // elsewhere in the feed does not stop the import, and memory grows only with the
                // trips asked for.
                if (!trips.contains(v[0]))
                    return {};
                StopTime st;
                if (!readSequence(v[2].trimmed(), st.sequence))
                    return QStringLiteral("stop_sequence \"%1\" is not a non-negative whole number")
                        .arg(shortened(v[2]));
                if (v[1].isEmpty())
                    return QStringLiteral("the stop time has no stop_id");
                // emplace leaves an existing entry as it is, so on a repeat it->second is still
                // the line of the first occurrence, which the message names beside the current
                // one.
                auto [it, fresh] = lines[v[0]].emplace(st.sequence, line);
                if (!fresh)
                    return QStringLiteral("trip %1 has stop_sequence %2 twice (also on line %3)")
                        .arg(shortened(v[0]))
                        .arg(st.sequence)
                        .arg(it->second);
                st.stopId = v[1];
                st.departure = v[3].isEmpty() ? v[4] : v[3];
                byTrip[v[0]].push_back(st);
                return {};
            },
            error))
        return std::nullopt;
    // The rows of a trip may come in any order in the file. Sequence numbers need only rise, not
    // be consecutive: 20, 5, 10 becomes 5, 10, 20. Repeats were refused above, so the order is
    // never ambiguous. A trip without rows has no entry here, and callers get an empty list for it
    // from value().
    for (auto &list : byTrip)
        std::sort(list.begin(), list.end(),
                  [](const StopTime &a, const StopTime &b) { return a.sequence < b.sequence; });
    return byTrip;
}

// The pointer leads into `routes`, so it holds only while that vector lives unchanged. It is null
// when no route has the id.
const Route *findRoute(const std::vector<Route> &routes, const QString &id)
{
    auto it = std::find_if(routes.begin(), routes.end(), [&](const Route &r) { return r.id == id; });
    return it == routes.end() ? nullptr : &*it;
}

QString unknownRoute(const QString &id)
{
    return QStringLiteral(
               "the feed has no route \"%1\" in routes.txt (k27-fare gtfs-list FEED lists its routes)")
        .arg(shortened(id));
}

// ja-Hrkt readings from translations.txt, in either of the two forms found in the wild.
class Readings {
public:
    // Only the readings of `wanted` ids and texts are kept: a feed's translations may be many.
    bool load(const Feed &feed, const QSet<QString> &wanted, QString &error)
    {
        const QString file = QStringLiteral("translations.txt");
        if (!feed.has(file))
            return true;
        return forEachRecord(
            feed, file, false, {},
            {QStringLiteral("table_name"), QStringLiteral("field_name"), QStringLiteral("language"),
             QStringLiteral("translation"), QStringLiteral("record_id"), QStringLiteral("field_value"),
             QStringLiteral("trans_id"), QStringLiteral("lang")},
            [&](const QStringList &v, int) -> QString {
                // These are record_id, field_value and trans_id, the three ways a row can say what
                // it translates. `wanted` must not hold the empty string, or nearly every row
                // would match through a column it leaves blank.
                if (!wanted.contains(v[4]) && !wanted.contains(v[5]) && !wanted.contains(v[6]))
                    return {};
                const QString translation = oneLine(v[3]);
                // An empty translation is skipped, so that it cannot replace a usable name with
                // nothing.
                if (translation.isEmpty())
                    return {};
                // The `language` column marks the newer form and `lang` the older one. In the
                // newer form a record_id wins over a field_value in the same row, and a later row
                // with the same key replaces an earlier one.
                if (v[2] == u"ja-Hrkt") {
                    if (!v[4].isEmpty())
                        m_byRecord.insert(key(v[0], v[1], v[4]), translation);
                    else if (!v[5].isEmpty())
                        m_byValue.insert(key(v[0], v[1], v[5]), translation);
                } else if (v[7] == u"ja-Hrkt" && !v[6].isEmpty()) {
                    m_byText.insert(v[6], translation);
                }
                return {};
            },
            error);
    }

    // The reading of a field of a record, or the text itself when the feed gives none.
    QString of(const QString &table, const QString &field, const QString &recordId, const QString &text) const
    {
        // An empty field stays empty even if the feed has a translation for its record, so callers
        // can still tell that there is no text.
        if (text.isEmpty())
            return text;
        // The lookups go from the most exact to the loosest: this very record, then any record
        // with the same text in the same field, then the text alone. A stop's own reading
        // therefore beats a shared one, which matters where two stops are written alike but read
        // differently.
        if (auto it = m_byRecord.find(key(table, field, recordId));
            !recordId.isEmpty() && it != m_byRecord.end())
            return *it;
        if (auto it = m_byValue.find(key(table, field, text)); it != m_byValue.end())
            return *it;
        return m_byText.value(text, text);
    }

private:
    // The unit separator between the parts keeps different triples apart: without it, "ab" + "c"
    // and "a" + "bc" would give the same key. load() and of() must both build their keys here.
    static QString key(const QString &table, const QString &field, const QString &id)
    {
        return table + u'\x1f' + field + u'\x1f' + id;
    }

    QHash<QString, QString> m_byRecord;
    QHash<QString, QString> m_byValue;
    QHash<QString, QString> m_byText; // older form: keyed by the Japanese text itself
};

// `k` counts from 0, while the label counts stops from 1 as a reader would.
QString stopLabel(const TripStop &s, int k)
{
    return QStringLiteral("%1 (stop %2, %3)").arg(shortened(s.name)).arg(k + 1).arg(shortened(s.id));
}

// An amount in the currency's own units: 4170000 minor units of KWD are "4170.000 KWD".
QString fareText(qint64 units, const QString &currency)
{
    const int digits = currencyDigits(currency).value_or(0);
    // Padding to one digit more than the decimals leaves a digit before the point: with two
    // decimals, 5 becomes "005" and then "0.05". A currency that currencyDigits does not know is
    // shown as whole units.
    QString text = QString::number(units).rightJustified(digits + 1, u'0');
    if (digits > 0)
        text.insert(text.size() - digits, u'.');
    return text + u' ' + currency;
}

} // namespace

std::optional<std::vector<RouteInfo>> listRoutes(const Feed &feed, QString &error)
{
    const std::optional<std::vector<Route>> routes = readRoutes(feed, error);
    if (!routes)
        return std::nullopt;
    // Counts the trips of all routes in one pass, so the file is not read again for each route. A
    // route without trips gets 0 from value() below, and a count for a route_id that routes.txt
    // lacks is left out of the list.
    QHash<QString, int> trips;
    if (!forEachRecord(
            feed, kTrips, true,
            {QStringLiteral("route_id"), QStringLiteral("service_id"), QStringLiteral("trip_id")},
            {QStringLiteral("route_id")},
            [&](const QStringList &v, int) -> QString {
                ++trips[v[0]];
                return {};
            },
            error))
        return std::nullopt;
    std::vector<RouteInfo> list;
    for (const Route &r : *routes)
        list.push_back({r.id, r.shortName, r.longName, trips.value(r.id)});
    return list;
}

std::optional<std::vector<TripInfo>> listTrips(const Feed &feed, const QString &routeId, QString &error)
{
    const std::optional<std::vector<Route>> routes = readRoutes(feed, error);
    if (!routes)
        return std::nullopt;
    // Checked before the trips are read, so a mistyped id gives a clear message rather than an
    // empty list.
    if (!findRoute(*routes, routeId)) {
        error = unknownRoute(routeId);
        return std::nullopt;
    }
    const std::optional<std::vector<Trip>> trips = readTrips(feed, routeId, error);
    if (!trips)
        return std::nullopt;
    QSet<QString> ids;
    for (const Trip &t : *trips)
        ids.insert(t.id);
    const auto times = readStopTimes(feed, ids, error);
    if (!times)
        return std::nullopt;
    std::vector<TripInfo> list;
    for (const Trip &t : *trips) {
        // A trip without stop times gives an empty list, so it is still listed, with 0 stops and
        // no first departure; front() must not be called on it.
        const std::vector<StopTime> stops = times->value(t.id);
        list.push_back({t.id, t.headsign, t.direction, int(stops.size()),
                        stops.empty() ? QString() : stops.front().departure});
    }
    return list;
}

// Follows the route to its networks, the networks to fare products through the leg rules, and the
// products to the media they are priced for. A feed without fare_leg_rules.txt returns an empty
// list at once, before the route id is even looked up.
std::optional<std::vector<FareMedia>> routeFareMedia(const Feed &feed, const QString &routeId, QString &error)
{
    std::vector<FareMedia> found;
    if (!feed.has(QStringLiteral("fare_leg_rules.txt")))
        return found;
    const std::optional<std::vector<Route>> routes = readRoutes(feed, error);
    if (!routes)
        return std::nullopt;
    const Route *route = findRoute(*routes, routeId);
    if (!route) {
        error = unknownRoute(routeId);
        return std::nullopt;
    }
    // A route can get its network from routes.txt, from route_networks.txt, or from both, and the
    // set gathers them all. The || below runs the leg rules only after route_networks.txt has been
    // read, which matters because they are matched against the finished set.
    QSet<QString> networks{route->networkId};
    QSet<QString> products;
    if (!forEachRecord(
            feed, QStringLiteral("route_networks.txt"), false, {}, {u"network_id"_s, u"route_id"_s},
            [&](const QStringList &v, int) -> QString {
                if (v[1] == route->id)
                    networks.insert(v[0]);
                return {};
            },
            error) ||
        !forEachRecord(
            feed, QStringLiteral("fare_leg_rules.txt"), true, {}, {u"network_id"_s, u"fare_product_id"_s},
            [&](const QStringList &v, int) -> QString {
                // A leg rule without a network_id counts for every route here. Only the network is
                // looked at, so a product may be listed although its rule is further limited in
                // other columns.
                if (v[0].isEmpty() || networks.contains(v[0]))
                    products.insert(v[1]);
                return {};
            },
            error))
        return std::nullopt;
    QStringList ids;
    if (!forEachRecord(
            feed, QStringLiteral("fare_products.txt"), true, {}, {u"fare_product_id"_s, u"fare_media_id"_s},
            [&](const QStringList &v, int) -> QString {
                // Each medium is listed once, in the order it first appears in fare_products.txt.
                // An empty fare_media_id is kept as an entry of its own.
                if (products.contains(v[0]) && !ids.contains(v[1]))
                    ids << v[1];
                return {};
            },
            error))
        return std::nullopt;
    const std::optional<FareMediaList> media = readFareMedia(feed, error);
    if (!media)
        return std::nullopt;
    // A medium that readFareMedia does not return still appears, with its id alone, so the user
    // can choose it.
    for (const QString &id : ids)
        found.push_back(media->value(id, FareMedia{id, {}, id.isEmpty() ? u"0"_s : QString()}));
    return found;
}

std::optional<ImportedRoute> importRoute(const Feed &feed, const ImportRequest &request, QString &error)
{
    const std::optional<std::vector<Route>> routes = readRoutes(feed, error);
    if (!routes)
        return std::nullopt;
    const Route *route = findRoute(*routes, request.routeId);
    if (!route) {
        error = unknownRoute(request.routeId);
        return std::nullopt;
    }

    // The map serves feeds with several agencies. With just one, its name is taken whatever the
    // route says, because such a feed may leave agency_id blank. With several, a route whose
    // agency_id matches none ends up with an empty name, and the tape then leaves the thanks to
    // the agency out.
    QHash<QString, QString> agencies;
    QString onlyAgency;
    if (!forEachRecord(
            feed, kAgency, true, {QStringLiteral("agency_name")},
            {QStringLiteral("agency_id"), QStringLiteral("agency_name")},
            [&](const QStringList &v, int) -> QString {
                agencies.insert(v[0], oneLine(v[1]));
                onlyAgency = oneLine(v[1]);
                return {};
            },
            error))
        return std::nullopt;
    const QString agencyName = agencies.size() == 1 ? onlyAgency : agencies.value(route->agencyId, QString());

    const std::optional<std::vector<Trip>> trips = readTrips(feed, route->id, error);
    if (!trips)
        return std::nullopt;
    if (trips->empty()) {
        error = QStringLiteral("route \"%1\" has no trips in trips.txt").arg(shortened(route->id));
        return std::nullopt;
    }
    // Without a requested trip, all trips of the route are candidates. With one, the set holds at
    // most that trip, so an empty set means the id does not belong to this route.
    QSet<QString> wanted;
    for (const Trip &t : *trips) {
        if (request.tripId.isEmpty() || t.id == request.tripId)
            wanted.insert(t.id);
    }
    if (wanted.isEmpty()) {
        error = QStringLiteral(
                    "route \"%1\" has no trip \"%2\" (k27-fare gtfs-list FEED --route %1 lists its trips)")
                    .arg(shortened(route->id), shortened(request.tripId));
        return std::nullopt;
    }
    const auto times = readStopTimes(feed, wanted, error);
    if (!times)
        return std::nullopt;

    // Finds the trip with the most stops, and the smallest trip_id among equals, so the choice
    // does not depend on file order. With T2 and T1 at 12 stops and T3 at 9, T2 is taken first, T1
    // replaces it on the tie, and T3 loses. `trip` points into `trips`, which must stay unchanged
    // until the end.
    const Trip *trip = nullptr;
    for (const Trip &t : *trips) {
        if (!wanted.contains(t.id))
            continue;
        const size_t count = times->value(t.id).size();
        const size_t best = trip ? times->value(trip->id).size() : 0;
        if (!trip || count > best || (count == best && t.id < trip->id))
            trip = &t;
    }
    const std::vector<StopTime> stopTimes = times->value(trip->id);
    if (stopTimes.size() < 2) {
        error = QStringLiteral("trip \"%1\" has %2 stop%3 in stop_times.txt; a route needs at least 2")
                    .arg(shortened(trip->id))
                    .arg(stopTimes.size())
                    .arg(stopTimes.size() == 1 ? QString() : QStringLiteral("s"));
        return std::nullopt;
    }
    if (int(stopTimes.size()) > core::StopTable::kRows) {
        error = QStringLiteral("trip \"%1\" has %2 stops; a fare file holds at most %3")
                    .arg(shortened(trip->id))
                    .arg(stopTimes.size())
                    .arg(core::StopTable::kRows);
        return std::nullopt;
    }

    QSet<QString> stopIds;
    for (const StopTime &st : stopTimes)
        stopIds.insert(st.stopId);
    // Keyed by stop_id, while `stops` below gets one entry for each call. A loop route that calls
    // twice at a stop thus looks up the same record twice and keeps both places in the order.
    QHash<QString, TripStop> known;
    UniqueIds stopLines(feed, kStops, QStringLiteral("stop_id"));
    if (!forEachRecord(
            feed, kStops, true, {QStringLiteral("stop_id")},
            {QStringLiteral("stop_id"), QStringLiteral("stop_name"), QStringLiteral("zone_id"),
             QStringLiteral("parent_station")},
            [&](const QStringList &v, int line) -> QString {
                if (QString repeat = stopLines.add(v[0], line); !repeat.isEmpty())
                    return repeat;
                if (stopIds.contains(v[0]))
                    known.insert(v[0], {v[0], oneLine(v[1]), v[2], v[3]});
                return {};
            },
            error))
        return std::nullopt;
    std::vector<TripStop> stops;
    for (const StopTime &st : stopTimes) {
        if (!known.contains(st.stopId)) {
            error = QStringLiteral("trip \"%1\" calls at stop \"%2\", which stops.txt does not have")
                        .arg(shortened(trip->id), shortened(st.stopId));
            return std::nullopt;
        }
        stops.push_back(known.value(st.stopId));
        if (stops.back().name.isEmpty()) {
            error = QStringLiteral("stop \"%1\" has no stop_name in stops.txt").arg(shortened(st.stopId));
            return std::nullopt;
        }
    }

    const std::optional<FareMatrix> fares =
        tripFares(feed, {route->id, route->agencyId, route->networkId, request.fareMedia}, stops, error);
    if (!fares)
        return std::nullopt;
    // The medium can only be checked here, because tripFares decides which kind of fares the feed
    // has. Ignoring it silently would leave the user thinking that the prices were those of the
    // chosen medium.
    if (!request.fareMedia.isEmpty() && fares->source != u"fares v2") {
        error =
            QStringLiteral("--fare-media chooses among the fare media of fares v2; this feed's fares are %1")
                .arg(fares->source);
        return std::nullopt;
    }
    const int n = int(stops.size());

    ImportedRoute result;

    // Every ride needs a fare, unless the user asked for blanks; the first few are named.
    QStringList missing;
    // Counts all missing rides but names only five: with 8 missing, the message ends in "and 3
    // more". The inner loop starts at i + 1, so a ride that ends at the stop where it began needs
    // no fare.
    int missingCount = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (fares->at(i, j))
                continue;
            if (++missingCount <= 5)
                missing << QStringLiteral("from %1 to %2")
                               .arg(stopLabel(stops[size_t(i)], i), stopLabel(stops[size_t(j)], j));
        }
    }
    if (missingCount > 0 && !request.blankMissingFares) {
        if (fares->source == u"none")
            error =
                QStringLiteral("the feed has no fares (neither fare_attributes.txt nor fare_leg_rules.txt); "
                               "--missing-fare=blank imports the route without them");
        else
            error = QStringLiteral("%1 ride%2 of trip \"%3\" %4 no fare in the feed: %5%6; "
                                   "--missing-fare=blank leaves such fares blank")
                        .arg(missingCount)
                        .arg(missingCount == 1 ? QString() : QStringLiteral("s"))
                        .arg(shortened(trip->id))
                        .arg(missingCount == 1 ? QStringLiteral("has") : QStringLiteral("have"))
                        .arg(missing.join(QStringLiteral("; ")))
                        .arg(missingCount > 5 ? QStringLiteral("; and %1 more").arg(missingCount - 5)
                                              : QString());
        return std::nullopt;
    }
    // The fares go into 16-bit fields below, where 32768 would turn into -32768, so larger ones
    // must be refused first. This loop starts at j = i, because the fare from a stop to itself is
    // written to the table too.
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            const std::optional<qint64> f = fares->at(i, j);
            if (f && *f > 32767) {
                error = QStringLiteral("the fare from %1 to %2 is %3, too large for the fare file's field "
                                       "(at most 32767 in the currency's minor unit)")
                            .arg(stopLabel(stops[size_t(i)], i), stopLabel(stops[size_t(j)], j),
                                 fareText(*f, fares->currency));
                return std::nullopt;
            }
        }
    }

    // A free ride shows blank, as a ride nobody takes does: worth a word.
    QStringList free;
    int freeCount = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            // A missing fare is an empty optional, which is not equal to 0, so it is passed over
            // here and only a real price of 0 counts as free.
            if (fares->at(i, j) != 0)
                continue;
            if (++freeCount <= 5)
                free << (i == j ? QStringLiteral("within %1").arg(stopLabel(stops[size_t(i)], i))
                                : QStringLiteral("from %1 to %2")
                                      .arg(stopLabel(stops[size_t(i)], i), stopLabel(stops[size_t(j)], j)));
        }
    }
    if (freeCount > 0)
        result.warnings << QStringLiteral("%1 ride%2 of trip \"%3\" %4 a fare of 0 (free), which the display "
                                          "shows blank, as for no passenger: %5%6")
                               .arg(freeCount)
                               .arg(freeCount == 1 ? QString() : QStringLiteral("s"))
                               .arg(shortened(trip->id))
                               .arg(freeCount == 1 ? QStringLiteral("has") : QStringLiteral("have"))
                               .arg(free.join(QStringLiteral("; ")))
                               .arg(freeCount > 5 ? QStringLiteral("; and %1 more").arg(freeCount - 5)
                                                  : QString());

    // Ticket numbers. Up to 40 stops, stop k issues ticket k. A longer trip does what real fare
    // displays do with long routes: consecutive stops from which every onward fare is the same
    // share one ticket number (one fare section), so the sections fit the 40 slots.
    std::vector<int> ticket(static_cast<size_t>(n));
    std::vector<int> first; // the first stop of each ticket number
    for (int k = 0; k < n; ++k) {
        // Stops are merged only when there are more than 40; otherwise each stop starts its own
        // section. Stop 0 always starts one, so ticket numbers begin at 1.
        bool same = n > kFareSlots && k > 0;
        // Compares the fares of this stop and the one before to each later stop; two blanks are
        // equal, but a blank and a 0 are not. The last stop has no later stops, so on a long trip
        // it always joins the section before it: 41 stops make at most 40 sections.
        for (int j = k + 1; same && j < n; ++j)
            same = fares->at(k - 1, j) == fares->at(k, j);
        if (!same)
            first.push_back(k);
        // The ticket number is the count of sections begun so far. If sections start at stops 0, 1
        // and 3, the first four stops get the tickets 1, 2, 2, 3.
        ticket[size_t(k)] = int(first.size());
    }
    if (int(first.size()) > kFareSlots) {
        error = QStringLiteral(
                    "trip \"%1\" has %2 stops in %3 fare sections (stops from which every onward fare is "
                    "the same share one ticket number); the fare display has %4 slots, so the route "
                    "cannot be shown. Choose a shorter trip with --trip.")
                    .arg(shortened(trip->id))
                    .arg(n)
                    .arg(first.size())
                    .arg(kFareSlots);
        return std::nullopt;
    }

    result.tripId = trip->id;
    result.ticketNumbers = int(first.size());
    result.fareSource = fares->source;
    // Column 0 holds the ticket issued at this stop, and column t the fare owed here by a holder
    // of ticket t. With sections starting at 0, 1 and 3, stop 2 gets ticket 2, the fare from 0 to
    // 2 in column 1 and the fare from 1 to 2 in column 2.
    for (int k = 0; k < n; ++k) {
        core::StopRecord record;
        record.Name = stops[size_t(k)].name;
        record.Column[0] = std::int16_t(ticket[size_t(k)]);
        for (int t = 1; t <= int(first.size()); ++t) {
            // The first stop can stand for its whole section: neighbours in it agree on every fare
            // to later stops, so anyone who boarded in the section before stop k owes the same
            // there.
            const int from = first[size_t(t - 1)];
            // The section starts rise, so the first one beyond k means that the remaining tickets
            // have not been issued yet, and their columns are left untouched.
            if (from > k)
                break;
            // A missing fare becomes 0 here. For a ride between two stops that happens only when
            // the user asked for blanks, as the import stopped above otherwise.
            record.Column[size_t(t)] = std::int16_t(fares->at(from, k).value_or(0));
        }
        if (const QString bad = unencodableCharacters(record.Name); !bad.isEmpty())
            result.warnings << QStringLiteral(
                                   "%1: CP932 cannot hold %2; the name is written with \"?\" there")
                                   .arg(stopLabel(stops[size_t(k)], k), bad);
        if (const QString controls = controlCharacters(record.Name); !controls.isEmpty())
            result.warnings << QStringLiteral("%1: the name holds control characters (%2); they are "
                                              "written as they are")
                                   .arg(stopLabel(stops[size_t(k)], k), controls);
        // Unlike the two checks above, which only warn, a name over this length ends the import.
        // The length is counted in bytes, not in characters.
        if (core::text::byteLength(record.Name) > 0xFFFF) {
            error =
                QStringLiteral("%1: the name is longer than 65535 bytes").arg(stopLabel(stops[size_t(k)], k));
            return std::nullopt;
        }
        result.records.push_back(record);
    }

    // Gathers the ids and texts that of() is asked about below. Anything newly looked up there
    // must be added here as well, or load() will drop its reading and the plain text will be used.
    QSet<QString> read{route->agencyId, agencyName, route->id,     route->shortName,
                       route->longName, trip->id,   trip->headsign};
    for (const TripStop &s : stops)
        read << s.id << s.name;
    // Blank fields put an empty string into the set; left there, it would match rows in load()
    // through their blank columns and keep translations nobody needs.
    read.remove(QString());
    Readings readings;
    if (!readings.load(feed, read, error))
        return std::nullopt;
    TapeWords words;
    words.agency =
        readings.of(QStringLiteral("agency"), QStringLiteral("agency_name"), route->agencyId, agencyName);
    // The short name goes on the tape when there is one, the long name otherwise, and the reading
    // is looked up under the field that was used. A short name "12" without a reading stays "12",
    // which makeTape announces as a numbered route.
    words.route = route->shortName.isEmpty()
                      ? readings.of(QStringLiteral("routes"), QStringLiteral("route_long_name"), route->id,
                                    route->longName)
                      : readings.of(QStringLiteral("routes"), QStringLiteral("route_short_name"), route->id,
                                    route->shortName);
    // A trip without a headsign is announced as bound for its last stop, with the reading of that
    // stop's name.
    words.headsign =
        trip->headsign.isEmpty()
            ? readings.of(QStringLiteral("stops"), QStringLiteral("stop_name"), stops.back().id,
                          stops.back().name)
            : readings.of(QStringLiteral("trips"), QStringLiteral("trip_headsign"), trip->id, trip->headsign);
    for (const TripStop &s : stops)
        words.stops.push_back(
            readings.of(QStringLiteral("stops"), QStringLiteral("stop_name"), s.id, s.name));
    result.tape = makeTape(words);
    // The texts are checked again although the names were checked above, because the tape may hold
    // readings, agency, route and headsign that are not in the records. The number counts from 1:
    // announcement 1 is the opening, and announcement 2 names the second stop.
    for (size_t k = 0; k < result.tape.size(); ++k) {
        if (const QString bad = unencodableCharacters(result.tape[k].Text); !bad.isEmpty())
            result.warnings << QStringLiteral(
                                   "announcement %1: CP932 cannot hold %2; it is written with \"?\" there")
                                   .arg(k + 1)
                                   .arg(bad);
        if (const QString controls = controlCharacters(result.tape[k].Text); !controls.isEmpty())
            result.warnings
                << QStringLiteral("announcement %1 holds control characters (%2)").arg(k + 1).arg(controls);
    }
    return result;
}

} // namespace fare_tool::gtfs
