#pragma once

#include "core/plugin/TicketPlugin.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

// Bar codes are written by zxing-cpp, which lives in the module k27_barcodes beside the program and
// is loaded at the first bar code: a start that draws none does not load the library.
namespace platform {

struct BarcodeMatrix {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> modules; // row by row, 1 where a module is set

    bool get(int x, int y) const
    {
        return modules[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0;
    }
};

class BarcodeModule {
public:
    virtual ~BarcodeModule() = default;
    // The code's modules for the content, at least `size` (a linear code spreads over the whole width of
    // its box); an empty matrix when the symbology cannot encode it.
    virtual BarcodeMatrix write(core::plugin::Symbology symbology, const QString &content,
                                QSize size) const = 0;
};

// The module k27_barcodes in the folder, loaded and kept for the run; null with `error` saying why.
const BarcodeModule *loadBarcodeModule(const QString &folder, QString &error);
// The writer a program links itself (the tools and tests that draw tickets), used instead of the module.
void setBarcodeModule(const BarcodeModule *module);
// The writer linked or loaded; null, said once on standard error, when the module cannot be loaded.
const BarcodeModule *barcodeModule();

} // namespace platform

#define K27_BARCODE_MODULE_IID "org.k27.BarcodeModule/1"
Q_DECLARE_INTERFACE(platform::BarcodeModule, K27_BARCODE_MODULE_IID)
