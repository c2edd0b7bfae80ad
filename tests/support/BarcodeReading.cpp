/*
 * Turns the picture to 8-bit grey, has ZXing search it for four symbologies and returns each hit
 * as a format name with its text.
 */
#include "support/BarcodeReading.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace support {

std::vector<DecodedBarcode> decodeBarcodes(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at grey's pixels, so grey must outlive the read. The row length is
    // passed because QImage pads rows to four bytes: 10 pixels take 12.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::ITF | ZXing::BarcodeFormat::Codabar |
                     ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    std::vector<DecodedBarcode> found;
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        // QRCode is the fall-through: a format added to the hints needs its own branch here.
        const QString format = r.format() == ZXing::BarcodeFormat::ITF       ? QStringLiteral("ITF")
                               : r.format() == ZXing::BarcodeFormat::Codabar ? QStringLiteral("Codabar")
                               : r.format() == ZXing::BarcodeFormat::Code128 ? QStringLiteral("Code128")
                                                                             : QStringLiteral("QRCode");
        found.push_back({format, QString::fromStdString(r.text())});
    }
    return found;
}

} // namespace support
