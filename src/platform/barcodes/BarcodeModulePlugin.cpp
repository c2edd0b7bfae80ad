// The entry of the module k27_barcodes: Qt's plug-in loader finds this object and checks its
// interface before K27 calls it.
#include "platform/barcodes/ZXingBarcodes.h"

#include <QObject>

namespace platform {

class BarcodeModulePlugin : public QObject, public ZXingBarcodes {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID K27_BARCODE_MODULE_IID)
    Q_INTERFACES(platform::BarcodeModule)
};

} // namespace platform

#include "BarcodeModulePlugin.moc"
