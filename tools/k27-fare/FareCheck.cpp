/*
 * Works out how a fare file will be read and words the outcome as problems and notes.
 * checkFareFile reads the stop count, asks completeRecords how many records are whole, reads just
 * those, and describes what is cut off or left over. It then walks the same bytes a second time to
 * give each name a text that turns back into its bytes. A cut file still yields its whole records
 * beside the problems.
 */
#include "k27-fare/FareCheck.h"

#include "k27-fare/FareCsv.h"
#include "k27-fare/Terminal.h"

#include "core/route/FareFile.h"

#include <QtEndian>

namespace fare_tool {

// A negative result from trailingBytes means that so many records do not fit. With a count of 5
// and three whole records, the search tries 3 (fits), then 4 (does not), and returns 3.
int completeRecords(QByteArrayView bytes, int count)
{
    // Whether k records fit falls from true to false once, so a binary search finds the edge.
    int low = 0;
    // A negative count becomes 0, which skips the loop and returns 0.
    int high = qMax(count, 0);
    while (low < high) {
        // Rounding up keeps mid above low. Rounded down, low 3 and high 4 would try 3 again and
        // never end.
        const int mid = low + (high - low + 1) / 2;
        if (core::trailingBytes(bytes, mid) >= 0)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

FareCheck checkFareFile(QByteArrayView bytes)
{
    FareCheck check;
    const std::optional<std::int16_t> count = core::readStopCount(bytes);
    if (!count) {
        check.problems << QStringLiteral("the file is too short to hold the stop count (%1 of 2 bytes)")
                              .arg(bytes.size());
        return check;
    }
    const int n = *count;
    check.count = n;
    if (n < 0) {
        check.problems << QStringLiteral("the stop count is negative (%1)").arg(n);
        return check;
    }

    const int complete = completeRecords(bytes, n);
    check.records = core::readStopRecords(bytes, complete).records;
    if (complete < n) {
        // The offset where the first incomplete record begins; present is how many bytes of it
        // there are.
        const qsizetype start = bytes.size() - core::trailingBytes(bytes, complete);
        const qsizetype present = bytes.size() - start;
        // Stops are numbered from 1. With 4 whole records of 10, stop 5 is the first missing one
        // if nothing follows; if some bytes do, stop 5 is the cut one and the missing ones start
        // at 6.
        const int missingFrom = present == 0 ? complete + 1 : complete + 2;
        QString problem;
        if (present == 0 && complete == 0) {
            problem = QStringLiteral("the file ends after the stop count of %1").arg(n);
        } else if (present == 0) {
            problem = QStringLiteral("the file ends after stop %1 of %2").arg(complete).arg(n);
        } else {
            // A record starts with its two-byte name length. With fewer than two bytes the full
            // size is unknown, so just the fixed part is given, as a minimum.
            const QString needed =
                present < 2 ? QStringLiteral("at least %1").arg(core::kRecordFixedBytes)
                            : QString::number(core::kRecordFixedBytes +
                                              qFromLittleEndian<std::uint16_t>(bytes.data() + start));
            problem = QStringLiteral("stop %1 of %2 is cut short (%3 of %4 bytes)")
                          .arg(complete + 1)
                          .arg(n)
                          .arg(present)
                          .arg(needed);
        }
        if (missingFrom < n)
            problem += QStringLiteral("; stops %1 to %2 are missing").arg(missingFrom).arg(n);
        else if (missingFrom == n)
            problem += QStringLiteral("; stop %1 is missing").arg(n);
        check.problems << problem + QStringLiteral(": K27 cannot read the route");
    } else if (const qsizetype extra = core::trailingBytes(bytes, n); extra > 0) {
        // A note rather than a problem, so ok() stays true.
        check.notes << QStringLiteral(
                           "%1 bytes follow the last stop; K27 reads the file and ignores them (is the "
                           "stop count %2 right?)")
                           .arg(extra)
                           .arg(n);
    }

    // Names are shown in the form build reads back to the same bytes.
    qsizetype at = 2;
    // The list holds whole records only, which keeps these reads of length and name inside the
    // bytes.
    for (size_t r = 0; r < check.records.size(); ++r) {
        const qsizetype length = qFromLittleEndian<std::uint16_t>(bytes.data() + at);
        const QByteArrayView raw = bytes.sliced(at + 2, length);
        at += core::kRecordFixedBytes + length;
        QString &name = check.records[r].Name;
        if (name.contains(QChar::ReplacementCharacter))
            check.problems << QStringLiteral(
                                  "stop %1: the name holds bytes that are not Shift_JIS (CP932) text")
                                  .arg(r + 1);
        if (const QString controls = controlCharacters(name); !controls.isEmpty())
            check.problems
                << QStringLiteral("stop %1: the name holds control characters (%2)").arg(r + 1).arg(controls);
        // Replaced last: the checks above need the decoded name, as the hex form would hide the
        // characters they look for.
        name = nameText(raw);
    }

    if (n == 0)
        check.problems << QStringLiteral("the file holds no stops; K27 reports the route as not registered");
    else if (n == 1)
        check.problems << QStringLiteral(
            "only one stop; a route needs at least two, since the section must be "
            "below the stop count");
    else if (n > core::StopTable::kRows)
        check.problems << QStringLiteral("%1 stops; K27 holds at most %2: setting the route shows an error "
                                         "message, after which only the first %2 stops are loaded")
                              .arg(n)
                              .arg(core::StopTable::kRows);

    // Stays 0 for a cut file or an unusable count; ten whole stops give 9. Problems in names do
    // not change it.
    if (complete == n && n >= 2 && n <= core::StopTable::kRows)
        check.largestSection = n - 1;
    return check;
}

} // namespace fare_tool
