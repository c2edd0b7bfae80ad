/*
 * Prices the rides along one trip from a GTFS feed's fare tables. tripFares picks faresV2 or
 * faresV1 by which files the feed has. Both read their tables into hashes first, then match rules
 * to stop pairs i <= j and offer the amounts to Cells, which keeps the lowest in a FareMatrix.
 * Prices become whole minor units as they are read, through Currencies and minorUnits, so later
 * steps compare integers. A failure comes back as nullopt with the reason in error, while a pair
 * without a fare is just an empty cell.
 */
#include "k27-fare/GtfsFares.h"

#include "k27-fare/GtfsCsv.h"
#include "k27-fare/Terminal.h"

#include <QHash>
#include <QSet>

#include <unicode/ucurr.h>
#include <unicode/ustring.h>

#include <limits>

namespace fare_tool::gtfs {

// The shape is tested before ICU is asked, so "eur", "EU" and "EURO" give nullopt without a
// lookup.
std::optional<int> currencyDigits(const QString &code)
{
    if (code.size() != 3)
        return std::nullopt;
    for (QChar c : code) {
        if (c < u'A' || c > u'Z')
            return std::nullopt;
    }
    const std::u16string iso = code.toStdU16String();
    UErrorCode status = U_ZERO_ERROR;
    // Known to ICU as a currency at some time, not merely well formed.
    if (!ucurr_isAvailable(iso.c_str(), U_DATE_MIN, U_DATE_MAX, &status) || U_FAILURE(status))
        return std::nullopt;
    const int32_t digits = ucurr_getDefaultFractionDigits(iso.c_str(), &status);
    if (U_FAILURE(status) || digits < 0)
        return std::nullopt;
    return digits;
}

// Works on the digits as text and not through a double, so no price is rounded. With 2 digits,
// "3.75" splits into "3" and "75", is joined to "375" and returned as 375; with 0 digits "210"
// stays 210. problem is set only when nullopt is returned.
std::optional<qint64> minorUnits(const QString &price, int digits, QString &problem)
{
    const QString text = price.trimmed();
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.first(dot);
    QString fraction = dot < 0 ? QString() : text.sliced(dot + 1);
    // An empty string passes, which lets "5." and ".5" through, so the test below has to rule out
    // both parts being empty. Signs, exponents and a second dot fail here.
    auto allDigits = [](const QString &s) {
        for (QChar c : s) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    };
    if (text.isEmpty() || (whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) ||
        !allDigits(fraction)) {
        problem = QStringLiteral("\"%1\" is not a price (a decimal number such as 210 or 3.75)").arg(price);
        return std::nullopt;
    }
    // Surplus zeros carry no value: with 2 digits "3.750" is cut back and accepted, while "3.755"
    // keeps three decimals and is refused below.
    while (fraction.size() > digits && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > digits) {
        problem =
            QStringLiteral("the price %1 has more decimals than the currency's %2").arg(price).arg(digits);
        return std::nullopt;
    }
    // Padding makes the joined text count minor units: with 2 digits "3.5" becomes "3" + "50",
    // thus 350 and not 35.
    fraction = fraction.leftJustified(digits, u'0');
    // Leading zeros go before the length test, so they do not make a price look large: "0.05"
    // gives "005", then "5". One character stays, so "0.00" ends as "0".
    QString units = whole + fraction;
    while (units.size() > 1 && units.startsWith(u'0'))
        units.remove(0, 1);
    // Anything this long is far past a fare file's field; the caller reports it as too large.
    if (units.size() > 15)
        return std::numeric_limits<qint64>::max();
    return units.toLongLong();
}

namespace {

struct Amount {
    qint64 value = 0;
    QString currency;
};

// Currency codes are checked once each; the message names the file line that used the code.
class Currencies {
public:
    // digits is set to -1 for an unknown code, so the caller must look at the returned message
    // first; an empty one means the code is known.
    QString check(const QString &code, int &digits)
    {
        auto it = m_known.find(code);
        if (it == m_known.end())
            it = m_known.insert(code, currencyDigits(code).value_or(-1));
        digits = *it;
        return digits < 0
                   ? QStringLiteral("the currency \"%1\" is not an ISO 4217 code known to ICU").arg(code)
                   : QString();
    }

private:
    QHash<QString, int> m_known;
};

// The currency comes first because its digit count decides how the price is read. Returns an empty
// string on success, and out is written only then.
QString amountOf(Currencies &currencies, const QString &price, const QString &currency, Amount &out)
{
    int digits = 0;
    if (QString problem = currencies.check(currency, digits); !problem.isEmpty())
        return problem;
    QString problem;
    const std::optional<qint64> units = minorUnits(price, digits, problem);
    if (!units)
        return problem;
    out = {*units, currency};
    return {};
}

// Lowest of several fares, and one currency for the whole trip.
class Cells {
public:
    // m.stops must be set before this, since it sizes the table: 16 empty cells for a trip of 4
    // stops. The object keeps a reference, so m has to outlive it.
    explicit Cells(FareMatrix &m) : m_m(m)
    {
        m_m.cells.assign(size_t(m.stops) * size_t(m.stops), std::nullopt);
    }

    // The first fare offered sets the matrix's currency. A later one in another currency is still
    // compared by its bare number, so the cells mean nothing after that, and callers drop the
    // matrix when mixed() is not empty.
    void offer(int i, int j, const Amount &a)
    {
        if (m_m.currency.isEmpty())
            m_m.currency = a.currency;
        else if (m_m.currency != a.currency)
            m_mixed = QStringLiteral("the fares of this trip are in more than one currency (%1 and %2)")
                          .arg(m_m.currency, a.currency);
        // Rows are origins: with 4 stops the ride from stop 1 to stop 3 is cell 1 * 4 + 3 = 7, the
        // layout FareMatrix::at reads.
        auto &cell = m_m.cells[size_t(i) * size_t(m_m.stops) + size_t(j)];
        if (!cell || a.value < *cell)
            cell = a.value;
    }
    const QString &mixed() const { return m_mixed; }

private:
    FareMatrix &m_m;
    QString m_mixed;
};

// Names stops for an error message, counting positions from 1 though indices holds them from 0.
// Eleven indices give eight stops and "and 3 more"; exactly eight give no tail.
QString stopList(const std::vector<int> &indices, const std::vector<TripStop> &stops)
{
    QStringList names;
    for (int k : indices) {
        if (names.size() == 8) {
            names << QStringLiteral("and %1 more").arg(indices.size() - 8);
            break;
        }
        names << QStringLiteral("%1 (stop %2, %3)")
                     .arg(shortened(stops[size_t(k)].name))
                     .arg(k + 1)
                     .arg(shortened(stops[size_t(k)].id));
    }
    return names.join(QStringLiteral(", "));
}

struct FareV1 {
    Amount amount;
    QString agency;
    // Set by rules for other routes as well. Otherwise a fare whose rules all concern other routes
    // would pass for one without rules, which applies to the whole trip.
    bool hasRules = false;
    std::vector<std::pair<QString, QString>> odRules; // origin, destination; empty matches any
    QSet<QString> contains;
};

std::optional<FareMatrix> faresV1(const Feed &feed, const RideContext &ride,
                                  const std::vector<TripStop> &stops, QString &error)
{
    Currencies currencies;
    QHash<QString, FareV1> fares;
    // QHash has no fixed iteration order, so the file's order is kept here; it makes the
    // currencies named in a mixed-currency message the same on each run.
    QStringList order;
    if (!forEachRecord(
            feed, QStringLiteral("fare_attributes.txt"), true,
            {QStringLiteral("fare_id"), QStringLiteral("price"), QStringLiteral("currency_type")},
            {QStringLiteral("fare_id"), QStringLiteral("price"), QStringLiteral("currency_type"),
             QStringLiteral("agency_id")},
            [&](const QStringList &v, int) -> QString {
                if (v[0].isEmpty())
                    return QStringLiteral("the fare has no fare_id");
                if (fares.contains(v[0]))
                    return QStringLiteral("the fare_id %1 is used twice").arg(shortened(v[0]));
                FareV1 fare;
                fare.agency = v[3];
                if (QString problem = amountOf(currencies, v[1], v[2], fare.amount); !problem.isEmpty())
                    return QStringLiteral("fare %1: %2").arg(v[0], problem);
                fares.insert(v[0], fare);
                order << v[0];
                return {};
            },
            error))
        return std::nullopt;

    bool needZones = false;
    if (!forEachRecord(
            feed, QStringLiteral("fare_rules.txt"), false, {QStringLiteral("fare_id")},
            {QStringLiteral("fare_id"), QStringLiteral("route_id"), QStringLiteral("origin_id"),
             QStringLiteral("destination_id"), QStringLiteral("contains_id")},
            [&](const QStringList &v, int) -> QString {
                auto it = fares.find(v[0]);
                if (it == fares.end())
                    return QStringLiteral("the fare_id \"%1\" is not in fare_attributes.txt")
                        .arg(shortened(v[0]));
                it->hasRules = true;
                // An empty route_id fits any route. Rules for other routes leave before needZones
                // is touched, so their zones cannot make this trip fail for lack of a zone_id.
                if (!v[1].isEmpty() && v[1] != ride.routeId)
                    return {};
                // Rows with a contains_id build up one set; the others become pairs. A row with no
                // zones at all gives a pair of empty strings, which matches the whole trip.
                if (!v[4].isEmpty())
                    it->contains.insert(v[4]);
                else
                    it->odRules.emplace_back(v[2], v[3]);
                needZones = needZones || !v[2].isEmpty() || !v[3].isEmpty() || !v[4].isEmpty();
                return {};
            },
            error))
        return std::nullopt;

    const int n = int(stops.size());
    // Without this check a stop lacking a zone could silently miss its fares, and its rides would
    // look as if the feed had no price for them.
    if (needZones) {
        std::vector<int> zoneless;
        for (int k = 0; k < n; ++k) {
            if (stops[size_t(k)].zone.isEmpty())
                zoneless.push_back(k);
        }
        if (!zoneless.empty()) {
            error =
                QStringLiteral("the fare rules name zones, but these stops of the trip have no zone_id in "
                               "stops.txt: %1")
                    .arg(stopList(zoneless, stops));
            return std::nullopt;
        }
    }

    FareMatrix m;
    m.stops = n;
    m.source = QStringLiteral("fares v1");
    Cells cells(m);
    // Rules name zones; each is matched against the trip's stops in those zones only, so that a
    // feed with a fare for every pair of 301 zones takes as long as it has rules, not that squared.
    QHash<QString, std::vector<int>> stopsInZone;
    std::vector<int> everyStop;
    for (int k = 0; k < n; ++k) {
        stopsInZone[stops[size_t(k)].zone].push_back(k);
        everyStop.push_back(k);
    }
    // The empty list is static so that the returned reference stays valid. constFind matters too:
    // operator[] would insert unknown zones, which could move the list the outer loop below is
    // still walking when it asks for the destination.
    const auto inZone = [&](const QString &zone) -> const std::vector<int> & {
        static const std::vector<int> none;
        if (zone.isEmpty())
            return everyStop;
        auto it = stopsInZone.constFind(zone);
        return it == stopsInZone.cend() ? none : *it;
    };
    for (const QString &id : order) {
        const FareV1 &fare = fares[id];
        if (!fare.agency.isEmpty() && !ride.agencyId.isEmpty() && fare.agency != ride.agencyId)
            continue;
        if (!fare.hasRules) {
            for (int i = 0; i < n; ++i)
                for (int j = i; j < n; ++j)
                    cells.offer(i, j, fare.amount);
            continue;
        }
        // With stops in zones A, A, B the rule A to B is offered for (0, 2) and (1, 2). The rule B
        // to A finds the same stops, but i <= j drops the pairs, since the trip runs one way.
        for (const auto &[origin, destination] : fare.odRules) {
            for (int i : inZone(origin))
                for (int j : inZone(destination))
                    if (i <= j)
                        cells.offer(i, j, fare.amount);
        }
        if (fare.contains.isEmpty())
            continue;
        // Extends the ride from i one stop at a time and compares the zones passed with the fare's
        // set. For zones A, B, B, C and the set {A, B}, the rides 0 to 1 and 0 to 2 match; stop 3
        // brings a third zone.
        for (int i = 0; i < n; ++i) {
            QSet<QString> passed;
            for (int j = i; j < n; ++j) {
                passed.insert(stops[size_t(j)].zone);
                // passed only grows, so once it is larger than the fare's set no later j can
                // match.
                if (passed.size() > fare.contains.size())
                    break;
                if (passed == fare.contains)
                    cells.offer(i, j, fare.amount);
            }
        }
    }
    if (!cells.mixed().isEmpty()) {
        error = cells.mixed();
        return std::nullopt;
    }
    return m;
}

} // namespace

std::optional<FareMediaList> readFareMedia(const Feed &feed, QString &error)
{
    FareMediaList media;
    if (!forEachRecord(
            feed, QStringLiteral("fare_media.txt"), false, {QStringLiteral("fare_media_id")},
            {QStringLiteral("fare_media_id"), QStringLiteral("fare_media_name"),
             QStringLiteral("fare_media_type")},
            [&](const QStringList &v, int) -> QString {
                if (media.contains(v[0]))
                    return QStringLiteral("the fare_media_id %1 is used twice").arg(shortened(v[0]));
                // The type is trimmed because faresV2 compares it with "0" exactly.
                media.insert(v[0], {v[0], v[1], v[2].trimmed()});
                return {};
            },
            error))
        return std::nullopt;
    return media;
}

namespace {

struct LegRule {
    QString network;
    QString from;
    QString to;
    // True when either timeframe field is filled; which hours are meant is not read.
    bool timeframed = false;
    int priority = 0;
    QString product;
    int line = 0;
};

// The tables are loaded in the order they depend on one another: rider categories and media decide
// which price rows count, and products must be known before the leg rules that name them. Rules
// are then grouped by from-area once, by to-area for each boarding stop i, and looked up for each
// j.
std::optional<FareMatrix> faresV2(const Feed &feed, const RideContext &ride,
                                  const std::vector<TripStop> &stops, QString &error)
{
    QSet<QString> defaultCategories;
    if (!forEachRecord(
            feed, QStringLiteral("rider_categories.txt"), false, {QStringLiteral("rider_category_id")},
            {QStringLiteral("rider_category_id"), QStringLiteral("is_default_fare_category")},
            [&](const QStringList &v, int) -> QString {
                if (v[1].trimmed() == u"1")
                    defaultCategories.insert(v[0]);
                return {};
            },
            error))
        return std::nullopt;

    // A product's fare: its rows for the default rider category (or none named) and the chosen fare
    // media (by default cash: no media, or media of type 0); the lowest of them. A product priced
    // only for other riders or media has no fare here.
    const std::optional<FareMediaList> media = readFareMedia(feed, error);
    if (!media)
        return std::nullopt;
    if (!ride.fareMedia.isEmpty() && !media->contains(ride.fareMedia)) {
        error = QStringLiteral("the feed has no fare media \"%1\" in fare_media.txt").arg(ride.fareMedia);
        return std::nullopt;
    }
    // With no medium chosen, an id that fare_media.txt lacks yields an empty type and so does not
    // count as cash. With one chosen, rows that name no medium do not count.
    const auto chosenMedia = [&](const QString &id) {
        return ride.fareMedia.isEmpty() ? id.isEmpty() || media->value(id).type == u"0"
                                        : id == ride.fareMedia;
    };
    Currencies currencies;
    QHash<QString, std::optional<Amount>> products;
    if (!forEachRecord(
            feed, QStringLiteral("fare_products.txt"), true,
            {QStringLiteral("fare_product_id"), QStringLiteral("amount"), QStringLiteral("currency")},
            {QStringLiteral("fare_product_id"), QStringLiteral("amount"), QStringLiteral("currency"),
             QStringLiteral("rider_category_id"), QStringLiteral("fare_media_id")},
            [&](const QStringList &v, int) -> QString {
                // operator[] adds the key before the row can be skipped, so a product with only
                // discounts or other riders' prices is still known to the leg rules; it just holds
                // no Amount.
                std::optional<Amount> &price = products[v[0]];
                if (v[1].trimmed().startsWith(u'-'))
                    return {}; // a discount, not the fare of a ride
                Amount a;
                if (QString problem = amountOf(currencies, v[1], v[2], a); !problem.isEmpty())
                    return QStringLiteral("fare product %1: %2").arg(v[0], problem);
                const bool defaultRider = v[3].isEmpty() || defaultCategories.contains(v[3]);
                if (defaultRider && chosenMedia(v[4]) && (!price || a.value < price->value))
                    price = a;
                return {};
            },
            error))
        return std::nullopt;

    QHash<QString, QSet<QString>> areasOfStop;
    if (!forEachRecord(
            feed, QStringLiteral("stop_areas.txt"), false,
            {QStringLiteral("area_id"), QStringLiteral("stop_id")},
            {QStringLiteral("area_id"), QStringLiteral("stop_id")},
            [&](const QStringList &v, int) -> QString {
                areasOfStop[v[1]].insert(v[0]);
                return {};
            },
            error))
        return std::nullopt;

    // A row for this route in route_networks.txt replaces the network that came with the ride; if
    // several rows name the route, the last one stands.
    QString network = ride.networkId;
    if (!forEachRecord(
            feed, QStringLiteral("route_networks.txt"), false,
            {QStringLiteral("network_id"), QStringLiteral("route_id")},
            {QStringLiteral("network_id"), QStringLiteral("route_id")},
            [&](const QStringList &v, int) -> QString {
                if (v[1] == ride.routeId)
                    network = v[0];
                return {};
            },
            error))
        return std::nullopt;

    std::vector<LegRule> rules;
    // One filled rule_priority changes what empty fields match in all the rules, so no rule can be
    // matched until the whole file is read.
    bool priorities = false;
    QSet<QString> namedNetworks, namedFrom, namedTo;
    if (!forEachRecord(
            feed, QStringLiteral("fare_leg_rules.txt"), true, {QStringLiteral("fare_product_id")},
            {QStringLiteral("network_id"), QStringLiteral("from_area_id"), QStringLiteral("to_area_id"),
             QStringLiteral("from_timeframe_group_id"), QStringLiteral("to_timeframe_group_id"),
             QStringLiteral("fare_product_id"), QStringLiteral("rule_priority")},
            [&](const QStringList &v, int line) -> QString {
                if (!products.contains(v[5]))
                    return QStringLiteral("the fare_product_id \"%1\" is not in fare_products.txt").arg(v[5]);
                LegRule r{v[0], v[1], v[2], !v[3].isEmpty() || !v[4].isEmpty(), 0, v[5], line};
                if (!v[6].trimmed().isEmpty()) {
                    bool ok = false;
                    // Priorities below 0 are refused and an empty one counts as 0, which lets the
                    // search for the highest start from 0.
                    r.priority = v[6].trimmed().toInt(&ok);
                    if (!ok || r.priority < 0)
                        return QStringLiteral("rule_priority \"%1\" is not a non-negative whole number")
                            .arg(v[6]);
                    priorities = true;
                }
                if (!r.network.isEmpty())
                    namedNetworks.insert(r.network);
                if (!r.from.isEmpty())
                    namedFrom.insert(r.from);
                if (!r.to.isEmpty())
                    namedTo.insert(r.to);
                rules.push_back(r);
                return {};
            },
            error))
        return std::nullopt;

    const int n = int(stops.size());
    std::vector<QSet<QString>> areas(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        areas[size_t(k)] = areasOfStop.value(stops[size_t(k)].id);
        if (!stops[size_t(k)].parent.isEmpty())
            areas[size_t(k)] += areasOfStop.value(stops[size_t(k)].parent);
    }
    const QSet<QString> networks = network.isEmpty() ? QSet<QString>() : QSet<QString>{network};
    // Without rule_priority an empty field matches only what no other rule names.
    auto fieldMatches = [&](const QString &value, const QSet<QString> &leg, const QSet<QString> &named) {
        if (!value.isEmpty())
            return leg.contains(value);
        // Without priorities, once some rule names from-area X, an empty from_area_id no longer
        // matches a stop in X, even if that stop is also in an unnamed area; a stop in no area is
        // matched. With priorities an empty field matches anything, and rule_priority decides
        // between the rules.
        return priorities || !leg.intersects(named);
    };

    // The rules are looked up by the areas of each ride's two stops, so that a rule for every pair
    // of 301 areas takes as long as there are rules, not that times the rides.
    std::vector<bool> fromEmptyMatches(static_cast<size_t>(n)), toEmptyMatches(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        fromEmptyMatches[size_t(k)] = fieldMatches(QString(), areas[size_t(k)], namedFrom);
        toEmptyMatches[size_t(k)] = fieldMatches(QString(), areas[size_t(k)], namedTo);
    }
    // The pointers lead into rules, which must not grow from here on, as that could move its
    // elements. The network is the same for the whole trip, so it is tested once, before the
    // loops.
    QHash<QString, std::vector<const LegRule *>> byFrom;
    std::vector<const LegRule *> anyFrom;
    for (const LegRule &r : rules) {
        if (fieldMatches(r.network, networks, namedNetworks))
            (r.from.isEmpty() ? anyFrom : byFrom[r.from]).push_back(&r);
    }

    FareMatrix m;
    m.stops = n;
    m.source = QStringLiteral("fares v2");
    Cells cells(m);
    for (int i = 0; i < n; ++i) {
        // The rules whose from-area fits stop i, by their to-area.
        QHash<QString, std::vector<const LegRule *>> byTo;
        std::vector<const LegRule *> anyTo;
        const auto add = [&](const std::vector<const LegRule *> &list) {
            for (const LegRule *r : list)
                (r->to.isEmpty() ? anyTo : byTo[r->to]).push_back(r);
        };
        for (const QString &area : areas[size_t(i)])
            add(byFrom.value(area));
        if (fromEmptyMatches[size_t(i)])
            add(anyFrom);
        for (int j = i; j < n; ++j) {
            std::vector<const LegRule *> matched;
            for (const QString &area : areas[size_t(j)]) {
                const auto it = byTo.constFind(area);
                if (it != byTo.cend())
                    matched.insert(matched.end(), it->begin(), it->end());
            }
            if (toEmptyMatches[size_t(j)])
                matched.insert(matched.end(), anyTo.begin(), anyTo.end());
            // A fare for certain hours only counts when the ride has no other.
            if (std::any_of(matched.begin(), matched.end(), [](const LegRule *r) { return !r->timeframed; }))
                std::erase_if(matched, [](const LegRule *r) { return r->timeframed; });
            // Of priorities 0, 5 and 5 the two rules at 5 stay. The timeframe step has already
            // run, so a timed rule at 9 does not displace an untimed one at 0.
            if (priorities && !matched.empty()) {
                int top = 0;
                for (const LegRule *r : matched)
                    top = std::max(top, r->priority);
                std::erase_if(matched, [top](const LegRule *r) { return r->priority != top; });
            }
            // The rules left may name different products, and Cells takes the lowest. A product
            // without an Amount is skipped only now, so it can leave the ride without a fare even
            // if a rule of lower priority had one.
            for (const LegRule *r : matched) {
                if (const std::optional<Amount> &a = products[r->product])
                    cells.offer(i, j, *a);
            }
        }
    }
    if (!cells.mixed().isEmpty()) {
        error = cells.mixed();
        return std::nullopt;
    }
    return m;
}

} // namespace

// The choice rests on which file is present and is final: an error in the v2 tables is returned,
// not answered from the v1 tables.
std::optional<FareMatrix> tripFares(const Feed &feed, const RideContext &ride,
                                    const std::vector<TripStop> &stops, QString &error)
{
    // A feed moving to fares v2 may keep its old tables for older readers; the newer ones win.
    if (feed.has(QStringLiteral("fare_leg_rules.txt")))
        return faresV2(feed, ride, stops, error);
    if (feed.has(QStringLiteral("fare_attributes.txt")))
        return faresV1(feed, ride, stops, error);
    // A feed without fares is not an error. The cells are still laid out, since FareMatrix::at
    // indexes without a check.
    FareMatrix none;
    none.stops = int(stops.size());
    none.source = QStringLiteral("none");
    none.cells.assign(size_t(none.stops) * size_t(none.stops), std::nullopt);
    return none;
}

} // namespace fare_tool::gtfs
