// Linked into the programs that draw tickets without being K27 (k27-ticket, the tests, the fuzzer,
// the soak): they write bar codes themselves rather than load the module from beside K27.
#include "platform/barcodes/ZXingBarcodes.h"

namespace {

const platform::ZXingBarcodes writer;
const bool linked = (platform::setBarcodeModule(&writer), true);

} // namespace
