#pragma once

#include "platform/BarcodeModule.h"

// The bar code module's writer: zxing-cpp's, without a quiet zone (the ticket's box places the code).
namespace platform {

class ZXingBarcodes : public BarcodeModule {
public:
    BarcodeMatrix write(core::plugin::Symbology symbology, const QString &content, QSize size) const override;
};

} // namespace platform
