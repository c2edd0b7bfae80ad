/*
 * Runs the k27-fare command line: the first argument picks the command, build, dump and check are
 * carried out here, and the GTFS commands are handed on. build parses a CSV table and writes a
 * fare file once the table has no errors. dump and check both get a view of the file's bytes from
 * readFareFile and pass it to checkFareFile, then differ in what they print and in what they count
 * as failure. Results go to the output stream and complaints to the error stream, and the value
 * returned is the exit status.
 */
#include "k27-fare/FareTool.h"

#include "k27-fare/FareCheck.h"
#include "k27-fare/FareCsv.h"
#include "k27-fare/FareJson.h"
#include "k27-fare/GtfsTool.h"
#include "k27-fare/Terminal.h"

#include "core/files/ReplaceFile.h"
#include "core/route/FareFile.h"

#include <QFile>

#include <optional>

namespace fare_tool {
namespace {

// Far beyond any real table (301 stops are about 100 kB); keeps a wrong file from filling memory.
constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;

// Must stay above kHelp, which copies this text while the file's constants are set up in the order
// they are written.
const QString kUsage =
    QStringLiteral(
        "Usage:\n"
        "  k27-fare build IN.csv OUT.hy3     make a fare file from a CSV table\n"
        "  k27-fare dump FILE.hy3 [--json]   write a fare file as CSV (or JSON) to standard output\n"
        "  k27-fare check FILE.hy3           list the stops of a fare file and every problem found\n") +
    gtfs::gtfsUsage() + QStringLiteral("  k27-fare --help | --version\n");

const QString kHelp =
    QStringLiteral("k27-fare makes and inspects the fare files (NN.hy3) of the K27 fare display simulator.\n"
                   "It reads them exactly as K27 does.\n"
                   "\n") +
    kUsage +
    QStringLiteral(
        "\n"
        "The CSV table (UTF-8) has one row per stop, in driving order:\n"
        "  name,ticket,column1,column2,...,column150\n"
        "  name      the stop name; it must be representable in Shift_JIS (CP932)\n"
        "  ticket    the ticket number issued at the stop\n"
        "  column n  for n = 1 to 40 the fare shown under fare slot n at this stop (0 = blank),\n"
        "            41 to 150 further data (for the step sound or the information digits)\n"
        "Values are whole numbers from -32768 to 32767; values missing at the end of a row are 0.\n"
        "A fare file holds 1 to 301 stops. Blank lines and lines starting with # are skipped.\n"
        "A name holding a comma or a quote is written in double quotes, with \"\" for a quote.\n"
        "dump writes the same form, so dump, edit and build again gives the file back byte for byte.\n"
        "A character whose text would not give its bytes back (a NEC-selected IBM kanji such as ED 40,\n"
        "a pair CP932 does not define) is written as its bytes in hex between \u27E8 and \u27E9 "
        "(\u27E8ED 40\u27E9),\n"
        "and build writes those bytes as they are.\n"
        "On a terminal, control characters in names (ESC, BEL, ...) are shown as \\x1B, \\x07, ...;\n"
        "build and from-gtfs warn about them.\n"
        "\n"
        "dump --json writes {\"count\": N, \"stops\": [{\"name\": ..., \"ticket\": ..., \"columns\": [150 "
        "values]}, ...]}.\n"
        "A damaged file is dumped up to its last complete stop.\n") +
    gtfs::gtfsHelp() +
    QStringLiteral(
        "\n"
        "Exit status:\n"
        "  0  success; for check: no problems found\n"
        "  1  bad data: the CSV has errors, the fare file is damaged or K27 cannot use it, or the feed\n"
        "     cannot be made into a route\n"
        "  2  wrong arguments, or a file that cannot be read or written (also an existing output\n"
        "     without --force)\n");

// The number is signed because check passes the count just as the fare file states it.
QString stopsText(qint64 n)
{
    return n == 1 ? QStringLiteral("1 stop") : QStringLiteral("%1 stops").arg(n);
}

// Holds nothing but references to the two streams, so both must outlive it.
class Tool {
public:
    Tool(QIODevice &out, QIODevice &err) : m_out(out), m_err(err) {}

    int run(const QStringList &args)
    {
        if (args.isEmpty())
            return usageError(QStringLiteral("no command given"));
        const QString &command = args[0];
        // The arguments without the command's name; build, dump and check count these to find a
        // wrong call before any file is opened.
        const QStringList rest = args.mid(1);
        if (command == u"--help" || command == u"-h" || command == u"help") {
            print(m_out, kHelp);
            return kExitOk;
        }
        if (command == u"--version") {
            print(m_out, QStringLiteral("k27-fare " K27_VERSION_TEXT "\n"));
            return kExitOk;
        }
        if (command == u"build")
            return rest.size() == 2 ? build(rest[0], rest[1])
                                    : usageError(QStringLiteral("build needs IN.csv and OUT.hy3"));
        if (command == u"dump") {
            // A copy, since removeAll changes the list. --json may stand before or after the file,
            // and whatever is left must be exactly one path: a misspelt option counts as a second
            // file and gives the usage error.
            QStringList files = rest;
            const bool json = files.removeAll(QStringLiteral("--json")) > 0;
            return files.size() == 1 ? dump(files[0], json)
                                     : usageError(QStringLiteral("dump needs one FILE.hy3"));
        }
        // The GTFS commands get the full argument list, their own name included, unlike the
        // commands handled here.
        if (gtfs::isGtfsCommand(command))
            return gtfs::runGtfsCommand(args, m_out, m_err);
        if (command == u"check")
            return rest.size() == 1 ? check(rest[0]) : usageError(QStringLiteral("check needs one FILE.hy3"));
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    }

private:
    int build(const QString &inPath, const QString &outPath)
    {
        // readFile has already printed the reason when it returns nothing, so only the exit status
        // is left to set.
        const std::optional<QByteArray> csv = readFile(inPath);
        if (!csv)
            return kExitTrouble;
        const FareCsv table = parseFareCsv(*csv);
        // Every listed error is printed, not just the first, so a user can mend several rows in
        // one go. The return comes before replaceFile, which leaves an existing output untouched.
        if (!table.ok()) {
            for (const CsvError &e : table.errors) {
                const QString where = e.line > 0 ? QStringLiteral("%1:%2").arg(inPath).arg(e.line) : inPath;
                print(m_err, QStringLiteral("k27-fare: %1: %2\n").arg(where, e.text));
            }
            print(m_err, QStringLiteral("k27-fare: %1 not written\n").arg(outPath));
            return kExitBadData;
        }
        // Warnings do not stop the build or change its exit status; they go to the error stream
        // before the file is written.
        for (const CsvError &w : table.warnings)
            print(m_err,
                  QStringLiteral("k27-fare: %1:%2: warning: %3\n").arg(inPath).arg(w.line).arg(w.text));
        if (table.records.size() == 1)
            print(m_err,
                  QStringLiteral("k27-fare: %1: warning: a route of one stop cannot be set; it needs at "
                                 "least two\n")
                      .arg(inPath));
        // Written whole or not at all, so a failed build (a full disk too) never leaves half a file
        // behind, and an old file of that name stays as it was.
        const core::files::ReplaceResult written = core::files::replaceFile(outPath, fareFileOf(table));
        // NotAFile has its own wording because it is a refusal by kind of target; for other
        // failures the system's error code supplies the text.
        if (!written.ok()) {
            const QString why = written.failure == core::files::ReplaceFailure::NotAFile
                                    ? QStringLiteral("not a regular file")
                                    : qt_error_string(written.systemError);
            print(m_err, QStringLiteral("k27-fare: cannot write %1: %2\n").arg(outPath, why));
            return kExitTrouble;
        }
        print(m_out, QStringLiteral("%1: %2\n").arg(outPath, stopsText(qint64(table.records.size()))));
        return kExitOk;
    }

    int dump(const QString &path, bool json)
    {
        // The view returned below points into the mapping held by file or into copy, so both are
        // declared here and must stay alive while bytes is in use.
        QFile file;
        QByteArray copy;
        const std::optional<QByteArrayView> bytes = readFareFile(path, file, copy);
        if (!bytes)
            return kExitTrouble;
        const FareCheck check = checkFareFile(*bytes);
        // Printed before the damage test, so the records that could be read come out even when the
        // exit status is 1. Without a readable count the JSON says 0.
        printBytes(m_out, json ? formatFareJson(check.count.value_or(0), check.records)
                               : formatFareCsv(check.records));
        // Only damage stops a dump; a file K27 refuses for its count is still worth reading.
        const int complete = check.count ? completeRecords(*bytes, *check.count) : 0;
        // Success needs a count that is present, not negative and matched by the complete records.
        // A count of 5 with 3 complete records falls through to the problems and exit status 1; a
        // count of 400 with all 400 present returns here, without listing problems.
        if (check.count && *check.count >= 0 && complete == *check.count)
            return kExitOk;
        for (const QString &problem : check.problems)
            print(m_err, QStringLiteral("k27-fare: %1: %2\n").arg(path, problem));
        return kExitBadData;
    }

    int check(const QString &path)
    {
        QFile file;
        QByteArray copy;
        const std::optional<QByteArrayView> bytes = readFareFile(path, file, copy);
        if (!bytes)
            return kExitTrouble;
        const FareCheck check = checkFareFile(*bytes);
        QString report;
        // Without a count the heading is left out, but the rest of the report is still printed.
        if (check.count)
            report += QStringLiteral("%1: %2\n").arg(path, stopsText(*check.count));
        // Stops are numbered from 1 and padded to three places, which keeps the names in line up
        // to stop 999.
        for (size_t r = 0; r < check.records.size(); ++r)
            report += QStringLiteral("%1  %2  (ticket %3)\n")
                          .arg(r + 1, 3)
                          .arg(check.records[r].Name)
                          .arg(check.records[r].Column[0]);
        report += check.largestSection > 0
                      ? QStringLiteral("largest usable section: %1\n").arg(check.largestSection)
                      : QStringLiteral("largest usable section: none\n");
        for (const QString &note : check.notes)
            report += QStringLiteral("note: %1\n").arg(note);
        if (check.ok())
            report += QStringLiteral("no problems found\n");
        print(m_out, report);
        // Problems go to the error stream after the whole report, so a redirected report holds the
        // stops, section and notes without them.
        for (const QString &problem : check.problems)
            print(m_err, QStringLiteral("k27-fare: %1: %2\n").arg(path, problem));
        return check.ok() ? kExitOk : kExitBadData;
    }

    // Reads a CSV whole into memory. Returns nothing after printing the reason; an empty file is
    // no failure here and gives empty bytes for the parser to judge.
    std::optional<QByteArray> readFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            print(m_err, QStringLiteral("k27-fare: cannot read %1: %2\n").arg(path, file.errorString()));
            return std::nullopt;
        }
        // Tested before reading, so an oversized regular file is refused without loading it.
        if (file.size() > kMaxCsvBytes) {
            print(m_err, QStringLiteral("k27-fare: %1 is too large (%2 bytes) for a fare table\n")
                             .arg(path)
                             .arg(file.size()));
            return std::nullopt;
        }
        QByteArray bytes = file.read(kMaxCsvBytes + 1);
        // read can return part of the data when it fails, so the error state is checked before the
        // bytes are used.
        if (file.error() != QFileDevice::NoError) {
            print(m_err, QStringLiteral("k27-fare: cannot read %1: %2\n").arg(path, file.errorString()));
            return std::nullopt;
        }
        return bytes;
    }

    // A fare file of any size K27 reads (up to about 2.16 GB), mapped rather than copied so that
    // only the parts looked at are read. The view lives as long as `file`.
    std::optional<QByteArrayView> readFareFile(const QString &path, QFile &file, QByteArray &copy)
    {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            print(m_err, QStringLiteral("k27-fare: cannot read %1: %2\n").arg(path, file.errorString()));
            return std::nullopt;
        }
        // Shared by the two size tests: one on the size the system reports, one on the bytes
        // really read.
        const auto tooLarge = [&](qint64 size) {
            print(m_err,
                  QStringLiteral("k27-fare: %1 is not a fare file (%2 bytes is more than any fare file "
                                 "holds, %3 bytes; K27 refuses it too)\n")
                      .arg(path)
                      .arg(size)
                      .arg(core::kLargestFareFile));
            return std::nullopt;
        };
        if (file.size() > core::kLargestFareFile)
            return tooLarge(file.size());
        // A pipe reports size 0 and an empty file has nothing to map, so both skip to the read
        // below. A failed mapping goes there as well instead of ending the command.
        if (file.size() > 0) {
            if (const uchar *mapped = file.map(0, file.size()))
                return QByteArrayView(mapped, file.size());
        }
        // A pipe, or a file that cannot be mapped.
        copy = file.read(core::kLargestFareFile + 1);
        if (file.error() != QFileDevice::NoError) {
            print(m_err, QStringLiteral("k27-fare: cannot read %1: %2\n").arg(path, file.errorString()));
            return std::nullopt;
        }
        // The read above asks for one byte more than the limit, so a longer pipe shows itself here
        // by exceeding it. The size in the message is then limit + 1, where reading stopped, not
        // the full length of the input.
        if (copy.size() > core::kLargestFareFile)
            return tooLarge(copy.size());
        // This view points into the caller's copy, which must not be changed or destroyed while
        // the view is used.
        return QByteArrayView(copy);
    }

    // Prints the fault and the short usage to the error stream, whereas --help writes to the
    // output stream and succeeds. Returning the status lets run end with a single expression.
    int usageError(const QString &what)
    {
        print(m_err, QStringLiteral("k27-fare: %1\n").arg(what) + kUsage +
                         QStringLiteral("Run k27-fare --help for the CSV form and the exit status.\n"));
        return kExitTrouble;
    }

    QIODevice &m_out;
    QIODevice &m_err;
};

} // namespace

// Each call makes its own Tool, so no state carries over from one run to the next.
int runFareTool(const QStringList &args, QIODevice &out, QIODevice &err)
{
    return Tool(out, err).run(args);
}

} // namespace fare_tool
