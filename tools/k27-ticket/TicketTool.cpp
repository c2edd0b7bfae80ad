/*
 * Checks a ticket plug-in or draws one ticket of it as a PNG picture. runTicketTool builds a Tool
 * for a single call, and its run method picks the command. Both commands load the file through
 * readPlugin, which separates a file that cannot be read from one that was read but is no valid
 * plug-in; the latter goes to refused, which lists the problems. For a drawing, renderRequest
 * first turns the arguments into a RenderRequest, then render paints in memory, writes the
 * picture, and finally reports on the bar codes. Reports go to out, problems and warnings to err.
 */
#include "k27-ticket/TicketTool.h"

#include "core/plugin/PlgInfoLines.h"
#include "core/plugin/TicketFields.h"
#include "core/plugin/TicketPlugin.h"
#include "platform/QtCompanionLibrary.h"
#include "platform/TicketPainter.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
namespace plg = core::plugin;

namespace ticket_tool {
namespace {

// Must stay above kHelp, whose initial value includes it: objects at namespace scope in one file
// are initialised in the order of their definitions.
const QString kUsage = QStringLiteral(
    "Usage:\n"
    "  k27-ticket check FILE.4SP          check a ticket plug-in and list every problem\n"
    "  k27-ticket render FILE.4SP -o OUT.png [--route N] [--stop N] [--ticket N] [--date DATE]\n"
    "             [--time HH:MM:SS] [--name STOP-NAME] [--company N] [--scale S]\n"
    "                                     draw the ticket as K27's preview draws it\n"
    "  k27-ticket --help | --version\n");

const QString kHelp =
    QStringLiteral(
        "k27-ticket checks and draws the ticket plug-ins (*.4SP) of the K27 fare display simulator.\n"
        "It reads them exactly as K27 does when one is chosen, and draws them with K27's own\n"
        "drawing. The format is described in ticket-plugins.md.\n"
        "\n") +
    kUsage +
    QStringLiteral(
        "\n"
        "check prints what K27 would show of the plug-in (its size and properties) and every problem\n"
        "that makes K27 refuse it, one a line, on the standard error.\n"
        "\n"
        "render writes the ticket of one stop as a PNG picture. The values are those K27 passes at a stop:\n"
        "  --route N      the route number (0 = no route set; default 0)\n"
        "  --stop N       the stop's row in the fare data, 1 = first stop (default 1)\n"
        "  --ticket N     the ticket number issued at the stop (default 1)\n"
        "  --date DATE    YYYY-MM-DD, passed as the system date (MM-DD-YYYY), or YYYY/MM/DD, passed as\n"
        "                 a fixed date (default today)\n"
        "  --time T       HH:MM:SS (default now)\n"
        "  --name TEXT    the stop name (default empty)\n"
        "  --company N    index into the plug-in's companies, -1 = none chosen (default -1)\n"
        "  --scale S      device pixels per ticket pixel, 0.5 to 8 (default 1), as on a scaled screen\n"
        "  -o OUT.png     the picture to write\n"
        "It lists each bar code with its content, or why K27 leaves it out of this ticket.\n"
        "\n"
        "Exit status:\n"
        "  0  success; for check: no problems found\n"
        "  1  the file is not a plug-in K27 accepts (the problems are listed)\n"
        "  2  wrong arguments, or a file that cannot be read or written\n");

// The defaults are those the help text promises, so change both together. The date and time have
// none here; renderRequest fills them from the clock.
struct RenderRequest {
    QString plugin;
    QString output;
    std::int32_t route = 0;
    std::int16_t stop = 1;
    std::int16_t ticket = 1;
    std::int16_t company = -1;
    QString date;
    QString time;
    QString name;
    qreal scale = 1;
};

// Holds only references to the two devices, which must outlive it, and no state from one command
// to the next.
class Tool {
public:
    Tool(QIODevice &out, QIODevice &err) : m_out(out), m_err(err) {}

    // args[0] is the command itself, without the program name before it.
    int run(const QStringList &args)
    {
        if (args.isEmpty())
            return usageError(u"no command given"_s);
        const QString &command = args[0];
        const QStringList rest = args.mid(1);
        if (command == u"--help" || command == u"-h" || command == u"help") {
            print(m_out, kHelp);
            return kExitOk;
        }
        if (command == u"--version") {
            // The version macro has to be a string literal, since it is joined to its neighbours
            // by the compiler.
            print(m_out, QStringLiteral("k27-ticket " K27_VERSION_TEXT "\n"));
            return kExitOk;
        }
        if (command == u"check")
            return rest.size() == 1 ? check(rest[0]) : usageError(u"check needs one FILE.4SP"_s);
        if (command == u"render") {
            const std::optional<RenderRequest> request = renderRequest(rest);
            // An empty request means that renderRequest has already printed the reason, so only
            // the exit code is left to return.
            return request ? render(*request) : kExitTrouble;
        }
        return usageError(u"unknown command \"%1\""_s.arg(command));
    }

private:
    // The exit code keeps three cases apart: the file could not be read, it was refused as a
    // plug-in, or it has no problems.
    int check(const QString &path)
    {
        const std::optional<plg::ParseResult> read = readPlugin(path);
        if (!read)
            return kExitTrouble;
        if (!read->plugin)
            return refused(path, *read);
        const plg::TicketPlugin &plugin = *read->plugin;
        // Picks the singular for exactly 1, so the counts read "0 items", "1 item", "2 items".
        const auto counted = [](qsizetype n, const QString &one, const QString &many) -> QString {
            return QString::number(n) + u' ' + (n == 1 ? one : many);
        };
        QString report = u"%1: a ticket plug-in of %2 × %3 pixels, %4, %5\n"_s.arg(path)
                             .arg(plugin.info.PrevWidth)
                             .arg(plugin.info.PrevHeight)
                             .arg(counted(qsizetype(plugin.items.size()), u"item"_s, u"items"_s),
                                  counted(plugin.companies.size(), u"company"_s, u"companies"_s));
        for (const QString &line : plg::plgInfoLines(plugin.info))
            report += u"  "_s + line + u'\n';
        // A ticket larger than the preview gets a note but is not a problem: the report still ends
        // with "no problems found" and success.
        if (plugin.info.PrevWidth > plg::kPreviewRoomWidth ||
            plugin.info.PrevHeight > plg::kPreviewRoomHeight)
            report += u"note: the control panel shows %1 × %2 pixels of a ticket; the rest is cut off\n"_s
                          .arg(plg::kPreviewRoomWidth)
                          .arg(plg::kPreviewRoomHeight);
        report += u"no problems found\n"_s;
        print(m_out, report);
        return kExitOk;
    }

    int render(const RenderRequest &r)
    {
        const std::optional<plg::ParseResult> read = readPlugin(r.plugin);
        if (!read)
            return kExitTrouble;
        if (!read->plugin)
            return refused(r.plugin, *read);
        const plg::TicketPlugin &plugin = *read->plugin;

        const QSize size(plugin.info.PrevWidth, plugin.info.PrevHeight);
        // The picture has the scaled size, rounded to whole pixels: a ticket of 200 × 100 at scale
        // 1.5 gives 300 × 150.
        QImage picture((QSizeF(size) * r.scale).toSize(), QImage::Format_RGB32);
        // Lets the painter go on working in ticket pixels: at scale 2, a point drawn at (10, 10)
        // lands on (20, 20) of the picture. Without it the ticket would fill only a corner of an
        // enlarged picture.
        picture.setDevicePixelRatio(r.scale);
        picture.fill(Qt::white); // the preview's background, as K27 clears it before each ticket
        // The drawing call gets these local copies, while the bar code report below works from the
        // request's own values.
        QString name = r.name;
        QString date = r.date;
        {
            // Through the companion library, as K27's preview draws.
            platform::QtCompanionLibrary library;
            // The enclosing block ends the painter before the picture is encoded. Declared after
            // the library, it is also destroyed before it.
            QPainter dc(&picture);
            library.ZT4_DrawSeiriken(r.plugin, dc, name, date, r.time, r.route, r.ticket, r.stop, r.company);
        }
        // Encoded in memory first, so the file is written with a single call whose result can be
        // compared with the full size.
        QByteArray png;
        QBuffer encoded(&png);
        encoded.open(QIODevice::WriteOnly);
        picture.save(&encoded, "PNG");
        // Written unbuffered, so that a full disk fails the write itself: a buffered save file can
        // lose the error in its final flush and leave an empty picture under the right name.
        QSaveFile file(r.output);
        // QSaveFile writes to a temporary file and replaces the output only in commit. If an
        // earlier step fails, commit is skipped and an existing picture stays as it was.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(png) != png.size() ||
            !file.commit()) {
            print(m_err, u"k27-ticket: cannot write %1: %2\n"_s.arg(r.output, file.errorString()));
            return kExitTrouble;
        }
        QString report = u"%1: %2 × %3 pixels (ticket %4 × %5 at scale %6)\n"_s.arg(r.output)
                             .arg(picture.width())
                             .arg(picture.height())
                             .arg(size.width())
                             .arg(size.height())
                             .arg(r.scale);
        const plg::TicketFields fields{r.name, r.date, r.time, r.route, r.ticket, r.stop, r.company};
        // Runs after the picture has been saved, so a bar code that is left out yields a warning
        // but neither stops the output nor changes the exit status.
        for (std::size_t i = 0; i < plugin.items.size(); ++i) {
            const auto *barcode = std::get_if<plg::BarcodeItem>(&plugin.items[i]);
            if (!barcode)
                continue;
            // Numbered from 1 over every kind of item, not over the bar codes alone: a bar code
            // that follows two other items is "item 3".
            const QString item = u"item %1: %2"_s.arg(i + 1).arg(plg::symbologyName(barcode->symbology));
            // Decides between the two outputs below: empty means the bar code is listed with its
            // content. As that branch dereferences `content`, expandBarcode has to give a reason
            // whenever it returns nothing.
            QString why;
            const std::optional<QString> content = plg::expandBarcode(*barcode, fields, plugin, &why);
            // Rendered only to learn whether the content fits the item's box; the result itself is
            // dropped.
            if (content && !platform::renderBarcode(barcode->symbology, *content, barcode->rect.size(), 0))
                why = u"\"%1\" does not fit its box"_s.arg(*content);
            if (why.isEmpty())
                report += item + u" \""_s + *content + u"\"\n"_s;
            else
                print(m_err, u"k27-ticket: %1: warning: %2 left out of this ticket: %3\n"_s.arg(r.plugin,
                                                                                                item, why));
        }
        print(m_out, report);
        return kExitOk;
    }

    // The plug-in as K27 reads it; none when the file itself cannot be read.
    std::optional<plg::ParseResult> readPlugin(const QString &path)
    {
        const QFileInfo info(path);
        // A folder exists but is not a file, so it gets "not a readable file"; a wrong path gets
        // "no such file".
        if (!info.isFile() || !info.isReadable()) {
            print(m_err, u"k27-ticket: cannot read %1: %2\n"_s.arg(
                             path, info.exists() ? u"not a readable file"_s : u"no such file"_s));
            return std::nullopt;
        }
        plg::ParseResult read = platform::readTicketPlugin(path);
        // The start of the error text is what tells a failed read from a refused plug-in. If that
        // wording changes in readTicketPlugin, a failed read would be reported as bad data, with
        // another exit code.
        if (!read.plugin && read.error.startsWith(u"cannot be read"_s)) {
            print(m_err, u"k27-ticket: %1: %2\n"_s.arg(path, read.error));
            return std::nullopt;
        }
        // May still lack a plugin; callers must test read->plugin and pass the result to refused
        // if it is null.
        return read;
    }

    // The individual problems go to err, one a line, and the one-line verdict with their count
    // goes to out.
    int refused(const QString &path, const plg::ParseResult &read)
    {
        QString problems;
        for (const QString &problem : read.problems)
            problems += u"k27-ticket: %1: %2\n"_s.arg(path, problem);
        print(m_err, problems);
        print(m_out,
              u"%1: not a ticket plug-in K27 accepts: %2\n"_s.arg(path).arg(
                  read.problems.size() == 1 ? u"1 problem"_s : u"%1 problems"_s.arg(read.problems.size())));
        return kExitBadData;
    }

    // Accepts only the form "--name value"; "--route=5" is taken as a whole for the option's name
    // and ends in an error. A repeated option overwrites the earlier value, but a second file is
    // refused.
    std::optional<RenderRequest> renderRequest(const QStringList &args)
    {
        RenderRequest r;
        // The clock is read once for both defaults, so a run at midnight cannot pair the old date
        // with the new time.
        const QDateTime now = QDateTime::currentDateTime();
        r.date = core::plugin::systemDateText(now.date());
        r.time = core::plugin::ticketTimeText(now.time());
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString &a = args[i];
            // A file whose name begins with a dash would be taken for an option; give it as
            // "./-name.4SP".
            if (!a.startsWith(u'-')) {
                if (!r.plugin.isEmpty())
                    return bad(u"render takes one FILE.4SP"_s);
                r.plugin = a;
                continue;
            }
            // Every option takes a value, so this comes before the name is looked at: an unknown
            // option in last place is reported as needing a value.
            if (i + 1 >= args.size())
                return bad(u"%1 needs a value"_s.arg(a));
            // Taken even if it starts with a dash, which is what lets "--company -1" work.
            const QString value = args[++i];
            // Stays true for options that accept any text; the others set it to the result of
            // their check. The time is stored by a comma expression behind &&, so an invalid one
            // leaves the default in place.
            bool ok = true;
            if (a == u"-o" || a == u"--output")
                r.output = value;
            else if (a == u"--route")
                ok = number(value, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max(), r.route);
            else if (a == u"--stop")
                ok = number(value, std::int16_t(-32768), std::int16_t(32767), r.stop);
            else if (a == u"--ticket")
                ok = number(value, std::int16_t(-32768), std::int16_t(32767), r.ticket);
            else if (a == u"--company")
                ok = number(value, std::int16_t(-1), std::int16_t(32767), r.company);
            else if (a == u"--name")
                r.name = value;
            else if (a == u"--time")
                ok = QTime::fromString(value, u"HH:mm:ss"_s).isValid() && (r.time = value, true);
            else if (a == u"--date")
                ok = dateOf(value, r.date);
            else if (a == u"--scale") {
                r.scale = value.toDouble(&ok);
                ok = ok && std::isfinite(r.scale) && r.scale >= 0.5 && r.scale <= 8;
            } else
                return bad(u"unknown option %1"_s.arg(a));
            if (!ok)
                return bad(u"%1: \"%2\" is not a valid value"_s.arg(a, value));
        }
        if (r.plugin.isEmpty())
            return bad(u"render needs a FILE.4SP"_s);
        if (r.output.isEmpty())
            return bad(u"render needs -o OUT.png"_s);
        return r;
    }

    // The type is deduced from both limits and the target together, so all three must agree; that
    // is why callers cast their limits to std::int16_t.
    template <typename T> static bool number(const QString &text, T min, T max, T &into)
    {
        bool ok = false;
        // Parsed in 64 bits and checked before narrowing: 40000 for a 16-bit field is refused,
        // where a plain cast would turn it into -25536. `into` is left alone on failure.
        const qlonglong n = text.toLongLong(&ok);
        if (!ok || n < min || n > max)
            return false;
        into = T(n);
        return true;
    }

    // The date in the form K27 passes it: the system date as MM-DD-YYYY, a fixed date as YYYY/MM/DD.
    static bool dateOf(const QString &text, QString &into)
    {
        // The separator chooses the form: 2024-03-05 is passed as 03-05-2024, while 2024/03/05
        // goes through unchanged. Both must be real dates, so 2023-02-30 is refused.
        const QDate iso = QDate::fromString(text, u"yyyy-MM-dd"_s);
        if (iso.isValid()) {
            into = core::plugin::systemDateText(iso);
            return true;
        }
        if (QDate::fromString(text, u"yyyy/MM/dd"_s).isValid()) {
            into = text;
            return true;
        }
        return false;
    }

    // Returns the empty marker, which converts to an empty RenderRequest result, so renderRequest
    // can print and leave in one statement. The exit code of usageError is dropped here and
    // supplied by run.
    std::nullopt_t bad(const QString &what)
    {
        usageError(what);
        return std::nullopt;
    }

    int usageError(const QString &what)
    {
        print(m_err, u"k27-ticket: %1\n"_s.arg(what) + kUsage +
                         u"Run k27-ticket --help for the values and the exit status.\n"_s);
        return kExitTrouble;
    }

    // Written as UTF-8 whatever the locale, because the reports contain characters such as "×".
    static void print(QIODevice &device, const QString &text) { device.write(text.toUtf8()); }

    QIODevice &m_out;
    QIODevice &m_err;
};

} // namespace

// `args` must start with the command; the returned value is meant as the exit status.
int runTicketTool(const QStringList &args, QIODevice &out, QIODevice &err)
{
    return Tool(out, err).run(args);
}

} // namespace ticket_tool
