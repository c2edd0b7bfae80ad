#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace support {

struct DecodedBarcode {
    QString format; // as a plug-in names it: "ITF", "Codabar", "Code128", "QRCode"
    QString text;   // Codabar with its start and stop characters
};

// Every bar code zxing-cpp finds in the picture, of the symbologies a ticket plug-in can print.
std::vector<DecodedBarcode> decodeBarcodes(const QImage &picture);

} // namespace support
