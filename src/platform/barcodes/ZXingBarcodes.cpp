/*
 * Turns ticket text into a matrix of dark and light modules by way of zxing-cpp. The symbology
 * picks the library's format, the content is encoded at the size asked for, and the result is
 * copied out bit by bit, so callers never handle the library's types.
 */
#include "platform/barcodes/ZXingBarcodes.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <exception>

namespace plg = core::plugin;

namespace platform {

namespace {

ZXing::BarcodeFormat formatOf(plg::Symbology s)
{
    switch (s) {
    case plg::Symbology::ITF:
        return ZXing::BarcodeFormat::ITF;
    case plg::Symbology::Codabar:
        return ZXing::BarcodeFormat::Codabar;
    case plg::Symbology::Code128:
        return ZXing::BarcodeFormat::Code128;
    case plg::Symbology::QRCode:
        return ZXing::BarcodeFormat::QRCode;
    }
    return ZXing::BarcodeFormat::None;
}

} // namespace

BarcodeMatrix ZXingBarcodes::write(plg::Symbology symbology, const QString &content, QSize size) const
{
    // Codabar is framed by its start and stop characters.
    const QString text = symbology == plg::Symbology::Codabar ? u'A' + content + u'A' : content;
    // Declared outside the try block because the copy below reads it after encoding has succeeded.
    ZXing::BitMatrix bits;
    try {
        ZXing::MultiFormatWriter writer(formatOf(symbology));
        writer.setMargin(0);
        if (symbology == plg::Symbology::QRCode)
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        bits = writer.encode(text.toStdString(), size.width(), size.height());
    } catch (const std::exception &) {
        // Content the format cannot carry makes the library throw; the caller gets an empty matrix
        // instead of an exception.
        return {};
    }
    BarcodeMatrix matrix{bits.width(), bits.height(), {}};
    // Rows lie one after another: in a matrix 21 wide, x 3 of row 2 is element 45.
    matrix.modules.resize(std::size_t(std::max(0, matrix.width)) * std::size_t(std::max(0, matrix.height)));
    for (int y = 0; y < matrix.height; ++y)
        for (int x = 0; x < matrix.width; ++x)
            matrix.modules[std::size_t(y) * std::size_t(matrix.width) + std::size_t(x)] =
                bits.get(x, y) ? 1 : 0;
    return matrix;
}

} // namespace platform
