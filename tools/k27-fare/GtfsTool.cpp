/*
 * Runs two commands over a transit feed: one prints tab-separated tables of routes or trips, the
 * other turns one trip into a fare file and an announcement file. The dispatcher answers a request
 * for help first, then hands the remaining arguments to a command, which parses them and opens the
 * feed. Results go to out; errors, warnings and progress go to err, and the return value is the
 * exit code. The import checks its arguments and targets before it opens the feed, and changes the
 * output folder only after the conversion has succeeded.
 */
#include "k27-fare/GtfsTool.h"

#include "k27-fare/FareTool.h"
#include "k27-fare/GtfsImport.h"
#include "k27-fare/GtfsTape.h"
#include "k27-fare/Terminal.h"

#include "core/files/ReplaceFile.h"
#include "core/route/FareFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <array>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fare_tool::gtfs {

namespace {

// A command added here needs its own branch in runGtfsCommand too, which sends whatever is not
// kList to import.
const QString kList = QStringLiteral("gtfs-list");
const QString kImport = QStringLiteral("from-gtfs");

int usageError(QIODevice &err, const QString &what)
{
    print(err, QStringLiteral("k27-fare: %1\nUsage:\n").arg(what) + gtfsUsage() +
                   QStringLiteral("Run k27-fare --help for the rules and the exit status.\n"));
    return kExitTrouble;
}

// Options in either form, "--name value" or "--name=value"; the rest are the positional arguments.
struct Options {
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;
    QString error;
};

// One pass from left to right that stops at the first error, so a caller must look at `error`
// before it uses the rest. An option given twice keeps its last value, since insert replaces the
// earlier one. Names are stored with their dashes, as in "--route".
Options parseOptions(const QStringList &args, const QSet<QString> &valued, const QSet<QString> &flags)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // A single dash does not make an option: "-x" is positional, and so is a bare "--", which
        // does not end the options here.
        if (!a.startsWith(QStringLiteral("--")) || a == u"--") {
            o.positional << a;
            continue;
        }
        // Only the first "=" splits, so a value may hold more of them: "--route=a=b" gives the
        // name "--route" and the value "a=b".
        const qsizetype eq = a.indexOf(u'=');
        const QString name = eq < 0 ? a : a.first(eq);
        // A flag written with a value, such as "--force=1", fails this test and ends up as an
        // unknown option.
        if (flags.contains(name) && eq < 0) {
            o.flags.insert(name);
        } else if (valued.contains(name)) {
            if (eq >= 0) {
                o.values.insert(name, a.sliced(eq + 1));
            } else if (i + 1 < args.size()) {
                o.values.insert(name, args[++i]);
            } else {
                o.error = QStringLiteral("%1 needs a value").arg(name);
                return o;
            }
        } else {
            o.error = QStringLiteral("unknown option \"%1\"").arg(a);
            return o;
        }
    }
    return o;
}

QString field(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Null means that the reason has already been printed, so the caller only has to return its exit
// code. The progress callback keeps a reference to err, so the device must outlive the feed.
std::unique_ptr<Feed> openFeed(const QString &path, const FeedLimits &limits, QIODevice &err)
{
    QString error;
    std::unique_ptr<Feed> feed = Feed::open(path, limits, error);
    if (!feed) {
        print(err, QStringLiteral("k27-fare: %1\n").arg(error));
        return nullptr;
    }
    feed->setProgress([&err](const QString &name, qint64 bytes) {
        print(err, QStringLiteral("k27-fare: reading %1 (%2 MB)...\n").arg(name).arg(bytes / 1000000));
    });
    return feed;
}

QString fareMediaText(const std::vector<FareMedia> &media)
{
    // The position in this list is the type number in the feed, so the order must not change: "2"
    // is a transit card.
    static const QStringList types = {QStringLiteral("cash"), QStringLiteral("a paper ticket"),
                                      QStringLiteral("a transit card"), QStringLiteral("a bank card"),
                                      QStringLiteral("a phone app")};
    QStringList shown;
    for (const FareMedia &m : media) {
        // An empty type becomes -1, which fails the range test below just as 5 does; both are
        // shown as of no known type.
        const qsizetype type = m.type.isEmpty() ? -1 : m.type.toInt();
        const QString kind =
            type >= 0 && type < types.size() ? types[type] : QStringLiteral("of no known type");
        const QString name = m.name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(m.name);
        // A medium without an id cannot be named on the command line, so it gets no --fare-media
        // hint. The three-argument arg() fills all places in one pass, so a "%1" inside a feed's
        // name is not replaced again.
        shown << (m.id.isEmpty() ? QStringLiteral("cash (no fare_media_id; the default)")
                  : type == 0
                      ? QStringLiteral("%1%2, %3 (the default; --fare-media %1)").arg(m.id, name, kind)
                      : QStringLiteral("%1%2, %3 (--fare-media %1)").arg(m.id, name, kind));
    }
    return QStringLiteral("fare media of the route's fares: %1\n").arg(shown.join(QStringLiteral("; ")));
}

// Builds the whole table in `text` before printing, so after an error out stays empty and only err
// gets a message. The fare media lookup reports through the same `error` as the tables: a text
// from it discards a finished trip table as well.
int list(const QStringList &args, QIODevice &out, QIODevice &err, const FeedLimits &limits)
{
    const Options o = parseOptions(args, {QStringLiteral("--route")}, {});
    if (!o.error.isEmpty())
        return usageError(err, o.error);
    if (o.positional.size() != 1)
        return usageError(err, QStringLiteral("gtfs-list needs one FEED"));
    QString error;
    const std::unique_ptr<Feed> feed = openFeed(o.positional[0], limits, err);
    if (!feed)
        return kExitTrouble;
    QString text;
    if (!o.values.contains(QStringLiteral("--route"))) {
        const auto routes = listRoutes(*feed, error);
        if (routes) {
            text = QStringLiteral("route_id\tshort name\tlong name\ttrips\n");
            for (const RouteInfo &r : *routes)
                text += QStringLiteral("%1\t%2\t%3\t%4\n")
                            .arg(r.id, field(r.shortName), field(r.longName))
                            .arg(r.trips);
        }
    } else {
        const auto trips = listTrips(*feed, o.values.value(QStringLiteral("--route")), error);
        if (trips) {
            text = QStringLiteral("trip_id\theadsign\tdirection\tstops\tfirst departure\n");
            for (const TripInfo &t : *trips)
                text += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                            .arg(t.id, field(t.headsign), field(t.direction))
                            .arg(t.stops)
                            .arg(field(t.firstDeparture));
            // A fare display shows one price per ride: say which media there are to choose from.
            const auto media = routeFareMedia(*feed, o.values.value(QStringLiteral("--route")), error);
            if (media && !media->empty())
                text += fareMediaText(*media);
        }
    }
    if (!error.isEmpty()) {
        print(err, QStringLiteral("k27-fare: %1: %2\n").arg(o.positional[0], error));
        return kExitBadData;
    }
    print(out, text);
    return kExitOk;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// write may take only part of the bytes: of 10,000 it may accept 4,096, and the next turn sends
// the remaining 5,904 from there. A call interrupted by a signal before it wrote anything is
// repeated. Empty input succeeds without a call.
bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Both files go in whole or not at all: each is written and synced beside its target first, and
// only when both are complete do they replace the targets, the old ones kept until then.
class PairWriter {
public:
    explicit PairWriter(const QString &dir) : m_dir(dir) {}
    // Runs after success and failure alike. After a success the temporary names are gone, because
    // rename moved them, and unlink on them does nothing; what it removes then are the backups.
    // After an early failure it removes the temporary files made so far.
    ~PairWriter()
    {
        for (const QString &path : m_cleanup)
            ::unlink(QFile::encodeName(path).constData());
    }

    // Three passes over the pair: write the temporaries, keep the old files under a second name,
    // then rename. Nothing under a target's name changes before the third pass, so an error in the
    // first two needs no undoing. Index i means the same file in targets, contents, temps and
    // backups.
    bool write(const std::array<QString, 2> &targets, const std::array<QByteArray, 2> &contents,
               QString &error)
    {
        std::array<QString, 2> temps;
        for (size_t i = 0; i < 2; ++i) {
            // Made in m_dir, which the caller sets to the targets' folder, because rename cannot
            // cross file systems. The folder must already exist.
            QTemporaryFile file(m_dir.filePath(QStringLiteral(".k27-import-XXXXXX")));
            // The QTemporaryFile object ends with each turn of the loop and would take the file
            // with it before the rename; m_cleanup takes over the removal.
            file.setAutoRemove(false);
            if (!file.open()) {
                error = QStringLiteral("cannot write in %1: %2").arg(m_dir.path(), file.errorString());
                return false;
            }
            temps[i] = file.fileName();
            m_cleanup << temps[i];
            // A new file gets the mode the user's umask gives, a replaced one keeps its own.
            struct stat old {};
            const bool replacing = ::stat(QFile::encodeName(targets[i]).constData(), &old) == 0;
            // QTemporaryFile creates its file for the owner only, so the mode has to be set. The
            // mask drops the file type bits: 0100640 becomes 0640.
            const mode_t mode = replacing ? old.st_mode & 07777 : mode_t(core::files::newFileMode());
            // Straight to the descriptor, so that the reason of a failure is the system's own.
            if (::fchmod(file.handle(), mode) != 0 || !writeAll(file.handle(), contents[i]) ||
                ::fsync(file.handle()) != 0) {
                error = QStringLiteral("cannot write %1: %2").arg(targets[i], errnoText());
                return false;
            }
            file.close();
        }
        // An entry left empty means that the target did not exist, which tells the rollback to
        // delete the new file instead of restoring an old one.
        std::array<QString, 2> backups;
        for (size_t i = 0; i < 2; ++i) {
            if (!QFileInfo::exists(targets[i]))
                continue;
            // In process 4711 the old 12.hy3 is kept as 12.hy3.k27-old-4711. A leftover of that
            // name is removed first, because neither link nor QFile::copy replaces an existing
            // file.
            backups[i] = targets[i] + QStringLiteral(".k27-old-%1").arg(::getpid());
            ::unlink(QFile::encodeName(backups[i]).constData());
            // A copy where the file system has no hard links (a FAT memory stick shared with Windows).
            if (::link(QFile::encodeName(targets[i]).constData(),
                       QFile::encodeName(backups[i]).constData()) != 0 &&
                !QFile::copy(targets[i], backups[i])) {
                error = QStringLiteral("cannot replace %1: %2").arg(targets[i], errnoText());
                backups[i].clear();
                return false;
            }
            m_cleanup << backups[i];
        }
        // Each rename replaces its target in one step, so a target's name leads to the old file or
        // the new one. The two renames are still separate steps, hence the rollback below.
        for (size_t i = 0; i < 2; ++i) {
            if (::rename(QFile::encodeName(temps[i]).constData(),
                         QFile::encodeName(targets[i]).constData()) == 0)
                continue;
            error = QStringLiteral("cannot write %1: %2").arg(targets[i], errnoText());
            // Put back what the first rename replaced.
            for (size_t k = 0; k < i; ++k) {
                // Reached only with k = 0 and i = 1: when the first rename fails, no target has
                // changed and the loop does not run.
                if (backups[k].isEmpty())
                    ::unlink(QFile::encodeName(targets[k]).constData());
                else
                    ::rename(QFile::encodeName(backups[k]).constData(),
                             QFile::encodeName(targets[k]).constData());
            }
            return false;
        }
        return true;
    }

private:
    QDir m_dir;
    QStringList m_cleanup;
};

int import(const QStringList &args, QIODevice &out, QIODevice &err, const FeedLimits &limits)
{
    const Options o = parseOptions(args,
                                   {QStringLiteral("--route"), QStringLiteral("--trip"),
                                    QStringLiteral("--number"), QStringLiteral("--out"),
                                    QStringLiteral("--missing-fare"), QStringLiteral("--fare-media")},
                                   {QStringLiteral("--force")});
    if (!o.error.isEmpty())
        return usageError(err, o.error);
    if (o.positional.size() != 1)
        return usageError(err, QStringLiteral("from-gtfs needs one FEED"));
    for (const char *required : {"--route", "--number", "--out"}) {
        // An empty value counts as missing, so "--out=" is refused like no --out at all. This also
        // ensures that `number` below has at least one character.
        if (o.values.value(QString::fromLatin1(required)).isEmpty())
            return usageError(err, QStringLiteral("from-gtfs needs %1").arg(QString::fromLatin1(required)));
    }
    const QString number = o.values.value(QStringLiteral("--number"));
    // Five digits at most, so toInt below cannot overflow. The comparison admits ASCII digits
    // only, which QChar::isDigit would not ensure.
    bool digits = number.size() <= 5;
    for (QChar c : number)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        return usageError(
            err, QStringLiteral("--number must be a route number of 1 to 5 digits, not \"%1\"").arg(number));
    const QString missingFare = o.values.value(QStringLiteral("--missing-fare"), QStringLiteral("error"));
    if (missingFare != u"error" && missingFare != u"blank")
        return usageError(err,
                          QStringLiteral("--missing-fare is error or blank, not \"%1\"").arg(missingFare));

    // K27 names a route's files by the number's value: 00012 is 12.hy3 and 12tp.csv.
    const QString base = QString::number(number.toInt());
    const QDir dir(o.values.value(QStringLiteral("--out")));
    const std::array<QString, 2> targets = {dir.filePath(base + QStringLiteral(".hy3")),
                                            dir.filePath(base + QStringLiteral("tp.csv"))};
    const bool force = o.flags.contains(QStringLiteral("--force"));
    for (const QString &t : targets) {
        // Checked before the feed is opened, so a refusal does not wait for a large feed to be
        // read. One existing file of the two is enough to refuse.
        if (QFileInfo::exists(t) && !force) {
            print(err, QStringLiteral("k27-fare: %1 exists; --force replaces it. Nothing written.\n").arg(t));
            return kExitTrouble;
        }
    }

    QString error;
    const std::unique_ptr<Feed> feed = openFeed(o.positional[0], limits, err);
    if (!feed)
        return kExitTrouble;
    ImportRequest request;
    request.routeId = o.values.value(QStringLiteral("--route"));
    request.tripId = o.values.value(QStringLiteral("--trip"));
    request.blankMissingFares = missingFare == u"blank";
    request.fareMedia = o.values.value(QStringLiteral("--fare-media"));
    const std::optional<ImportedRoute> route = importRoute(*feed, request, error);
    if (!route) {
        print(err,
              QStringLiteral("k27-fare: %1: %2\nk27-fare: nothing written\n").arg(o.positional[0], error));
        return kExitBadData;
    }
    for (const QString &w : route->warnings)
        print(err, QStringLiteral("k27-fare: warning: %1\n").arg(w));

    // Comes after the import, so that a feed that cannot be converted leaves no new folder behind.
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(dir.path())) {
        print(err, QStringLiteral("k27-fare: cannot make the folder %1. Nothing written.\n").arg(dir.path()));
        return kExitTrouble;
    }
    PairWriter writer(dir.path());
    // The contents must stand in the order of `targets`: the fare file first, then the tape.
    if (!writer.write(targets, {core::writeFareFile(route->records), formatTapeFile(route->tape)}, error)) {
        print(err, QStringLiteral("k27-fare: %1. Nothing written.\n").arg(error));
        return kExitTrouble;
    }
    const int n = int(route->records.size());
    QString summary = QStringLiteral("%1: %2 stops of trip %3, %4")
                          .arg(targets[0])
                          .arg(n)
                          .arg(route->tripId, route->fareSource == u"none"
                                                  ? QStringLiteral("no fares (the feed has none)")
                                                  : QStringLiteral("fares from ") + route->fareSource);
    if (route->ticketNumbers < n)
        summary += QStringLiteral(", %1 ticket numbers (stops with the same onward fares share one)")
                       .arg(route->ticketNumbers);
    print(out, summary + QStringLiteral("\n%1: %2 announcements\n").arg(targets[1]).arg(route->tape.size()));
    return kExitOk;
}

} // namespace

// Brings no heading, so usageError and runGtfsCommand both print "Usage:" in front of it. Nothing
// ties this text or gtfsHelp to the parser: an option changed in list or import has to be changed
// here by hand.
QString gtfsUsage()
{
    return QStringLiteral(
        "  k27-fare gtfs-list FEED [--route ROUTE_ID]\n"
        "                                    list a GTFS feed's routes, or one route's trips\n"
        "  k27-fare from-gtfs FEED --route ROUTE_ID [--trip TRIP_ID] --number NN --out DIR\n"
        "                    [--force] [--missing-fare=error|blank] [--fare-media ID]\n"
        "                                    make NN.hy3 and NNtp.csv from one trip of a feed\n");
}

QString gtfsHelp()
{
    return QStringLiteral(
        "\n"
        "Routes from open data (GTFS and GTFS-JP). FEED is the feed's .zip file or a folder of its files.\n"
        "from-gtfs writes DIR/NN.hy3 and DIR/NNtp.csv for one trip (NN without leading zeros):\n"
        "  the trip   --trip, or else the route's trip with the most stops (the first by trip_id among "
        "equals)\n"
        "  the stops  in stop_sequence order; stop k issues ticket k, and slot n at stop k shows the fare\n"
        "             from stop n to stop k (0 = blank for n > k)\n"
        "  the fares  fares v2 (fare_leg_rules.txt) when the feed has them, else fares v1 "
        "(fare_attributes.txt,\n"
        "             fare_rules.txt by route, zones and contains_id); the lowest where several match;\n"
        "             in the currency's minor unit (210 JPY is 210, 3.75 USD is 375), at most 32767;\n"
        "             fares v2: the default rider category's price, paid in cash unless --fare-media\n"
        "             names one of fare_media.txt (gtfs-list FEED --route R lists the route's media)\n"
        "  free       a fare of 0 shows blank, like a ride nobody takes: such rides are warned about\n"
        "  missing    a ride without a fare is an error naming both stops; --missing-fare=blank leaves it 0\n"
        "  long trips over 40 stops: stops from which every onward fare is the same share one ticket\n"
        "             number, as on real buses; a trip still needing more than 40 numbers is refused\n"
        "  names      the feed's stop names in CP932; a character CP932 cannot hold is reported and\n"
        "             written as \"?\"\n"
        "  the tape   an opening line, then \"次は、…です。\" for each following stop, with the step flag, "
        "so\n"
        "             that 放送 送り walks the fare display; readings (ja-Hrkt) from translations.txt\n"
        "All or nothing: on any error nothing is written; existing files are replaced only with --force.\n");
}

bool isGtfsCommand(const QString &command)
{
    return command == kList || command == kImport;
}

int runGtfsCommand(const QStringList &args, QIODevice &out, QIODevice &err, const FeedLimits &limits)
{
    const QStringList rest = args.mid(1);
    // Looked for before any parsing, so help works without a FEED or the required options, and it
    // goes to out with the success code.
    if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
        print(out, QStringLiteral("Usage:\n") + gtfsUsage() + gtfsHelp());
        return kExitOk;
    }
    // value(0) gives an empty text for an empty list, where args[0] would be out of range. Unknown
    // commands are not reported here, so a caller has to ask isGtfsCommand first.
    return args.value(0) == kList ? list(rest, out, err, limits) : import(rest, out, err, limits);
}

} // namespace fare_tool::gtfs
