// The bar code module as K27 loads it from beside itself, against the writer the tests link.
#include "platform/BarcodeModule.h"
#include "platform/barcodes/ZXingBarcodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace plg = core::plugin;

// Each case is written twice, by the loaded module and by the linked writer, and the linked result
// is the reference, so no expected patterns are stored here. The failing loads come last.
TEST(BarcodeModule, TheBuiltModuleWritesWhatTheLinkedWriterWritesAndAMissingOneSaysWhere)
{
    QString error;
    const platform::BarcodeModule *module =
        platform::loadBarcodeModule(QStringLiteral(K27_BARCODE_MODULE_DIR), error);
    // Fatal, because the loop below calls through this pointer; the loader's own text explains the
    // failure.
    ASSERT_NE(module, nullptr) << error.toStdString();
    const platform::ZXingBarcodes linked;
    const struct {
        plg::Symbology symbology;
        const char *content;
        QSize size;
    } codes[] = {{plg::Symbology::ITF, "0012", {1, 1}},
                 {plg::Symbology::Codabar, "123456", {200, 40}},
                 {plg::Symbology::Code128, "K27-12", {1, 1}},
                 {plg::Symbology::QRCode, "整理券 12", {60, 60}},
                 {plg::Symbology::ITF, "odd", {1, 1}}};
    for (const auto &code : codes) {
        SCOPED_TRACE(code.content);
        // One QR case holds Japanese text, so the bytes are decoded as UTF-8 before either writer
        // sees them.
        const QString content = QString::fromUtf8(code.content);
        const platform::BarcodeMatrix fromModule = module->write(code.symbology, content, code.size);
        const platform::BarcodeMatrix fromLinked = linked.write(code.symbology, content, code.size);
        EXPECT_EQ(fromModule.width, fromLinked.width);
        EXPECT_EQ(fromModule.height, fromLinked.height);
        EXPECT_EQ(fromModule.modules, fromLinked.modules);
    }
    // Equality alone would also hold if both writers returned nothing, so one real code must be
    // wider than 20. ITF encodes digits only, so "odd" must give width 0.
    EXPECT_GT(module->write(plg::Symbology::Code128, QStringLiteral("K27"), {1, 1}).width, 20);
    EXPECT_EQ(module->write(plg::Symbology::ITF, QStringLiteral("odd"), {1, 1}).width, 0);

    QTemporaryDir empty;
    EXPECT_EQ(platform::loadBarcodeModule(empty.path(), error), nullptr);
    // The message has to begin with the folder that was searched.
    EXPECT_TRUE(error.startsWith(empty.path())) << error.toStdString();
    EXPECT_EQ(platform::loadBarcodeModule(QStringLiteral("relative"), error), nullptr);
}
