#pragma once

#include "core/plugin/PlgInfo.h"

#include <QByteArrayView>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// A ticket plug-in ("*.4SP") is a declarative JSON document: the plug-in's information, its notes,
// its company names and a ticket layout that K27 draws. Nothing in it is ever executed. The format
// is described in docs/ticket-plugins.md; a document that breaks any rule there is not a plug-in.
namespace core::plugin {

inline constexpr qsizetype kMaxPluginFileBytes = 64 * 1024;
inline constexpr int kFormatVersion = 1;
inline const QString kFormatTag = QStringLiteral("K27-ticket-plugin");

// The values a ticket can print, by placeholder name.
enum class Field { TicketNo, StopName, StopNo, Date, Year, Month, Day, Time, RouteNo, RouteCode, Company };

// A piece of a text template: literal text, or a placeholder; numeric placeholders may ask for a
// minimum number of digits, zero-filled ({ticket:3}).
struct TemplatePart {
    QString literal;
    std::optional<Field> field;
    int width = 0;
    friend bool operator==(const TemplatePart &, const TemplatePart &) = default;
};
using TicketTemplate = std::vector<TemplatePart>;

using Rgb = std::uint32_t; // 0xRRGGBB

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Symbology { ITF, Codabar, Code128, QRCode };

struct TextItem {
    QRect rect;
    TicketTemplate text;
    QString font;
    int size = 12; // pixels
    int weight = 400;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    Rgb color = 0x000000;
    bool shrink = true; // squeeze a text wider than its box instead of cutting it
};

struct LineItem {
    QLine line;
    int width = 1;
    Rgb color = 0x000000;
    bool dashed = false;
};

struct BoxItem {
    QRect rect;
    int lineWidth = 1; // 0 = no outline
    Rgb color = 0x000000;
    std::optional<Rgb> fill;
    int radius = 0;
};

struct BarcodeItem {
    QRect rect;
    Symbology symbology = Symbology::Code128;
    TicketTemplate data;
    Rgb color = 0x000000;
};

using TicketItem = std::variant<TextItem, LineItem, BoxItem, BarcodeItem>;

struct TicketPlugin {
    PlgInfo info;
    QString comment;
    QStringList companies;
    Rgb background = 0xFFFFFF;
    std::vector<TicketItem> items;
};

// Bounds of the format, checked on every document.
namespace limits {
inline constexpr int kMinTicketSide = 16, kMaxTicketWidth = 640, kMaxTicketHeight = 480;
inline constexpr int kMaxItems = 64;
inline constexpr int kMaxBarcodes = 4;
inline constexpr int kMaxCompanies = 16;
inline constexpr int kMaxCompanyLength = 40;
inline constexpr int kMaxCommentLength = 4000;
inline constexpr int kMaxTemplateLength = 200;
inline constexpr int kMaxFontFamilyLength = 64;
inline constexpr int kMinFontSize = 6, kMaxFontSize = 200;
inline constexpr int kMaxLineWidth = 16;
inline constexpr int kMaxRadius = 64;
inline constexpr int kMaxFieldWidth = 8;
inline constexpr int kMaxStop = 999;
inline constexpr int kMaxLinearBarcodeLength = 32;
// The smallest module a scanner reads off the ticket, in ticket pixels (0.26 mm at 96 dots per inch).
inline constexpr int kMinModulePixels = 1;
} // namespace limits

// The room the control panel gives a ticket: from the preview's place to the window's right edge and
// down to the company list under it. A larger ticket is allowed, but the window shows only this much.
inline constexpr int kPreviewRoomWidth = 233, kPreviewRoomHeight = 118;

struct ParseResult {
    std::optional<TicketPlugin> plugin;
    QString error;        // why the document is not a plug-in: every problem, one a line
    QStringList problems; // the same, one problem an entry ("item 11: ...", "line 3, column 7: ...")
    bool ok() const { return plugin.has_value(); }
};

// The size of a bar code of the content, in modules (a linear code: its width, and a height of 1);
// nullopt when the symbology cannot encode the content. Given to the reader, it refuses a code whose
// widest contents (widestBarcodeContents) do not fit its box at limits::kMinModulePixels.
using BarcodeMeasure = std::function<std::optional<QSize>(Symbology, const QString &)>;

// Every problem is reported; one within an item, the ticket or the information is preceded by the
// line and column where that part of the document begins.
ParseResult parseTicketPlugin(QByteArrayView bytes, const BarcodeMeasure &measure = {});

// The name a document gives the symbology ("ITF", "QRCode", ...).
QString symbologyName(Symbology symbology);

// Reads and parses the file; a file larger than kMaxPluginFileBytes is refused before it is read.
ParseResult readTicketPluginFile(const QString &path, const BarcodeMeasure &measure = {});

// A template from its written form; nullopt (and the reason) when a placeholder is unknown or
// malformed.
std::optional<TicketTemplate> parseTemplate(QStringView text, QString *error = nullptr);

} // namespace core::plugin
