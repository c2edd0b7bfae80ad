/*
 * Supplies the bar code writer: one linked by the program comes first, otherwise the plug-in is
 * loaded from the executable's folder at the first request.
 */
#include "platform/BarcodeModule.h"

#include "core/files/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <cstdio>

namespace platform {

namespace {

const BarcodeModule *linkedModule = nullptr;

} // namespace

const BarcodeModule *loadBarcodeModule(const QString &folder, QString &error)
{
    const QString path = QDir(folder).filePath(QStringLiteral(K27_BARCODE_MODULE_FILE));
    // Only from an absolute folder, never one the working directory names.
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(path).isFile()) {
        error = path + QStringLiteral(" is missing");
        return nullptr;
    }
    // Destroying this local loader does not unload the plug-in, so the returned pointer outlives
    // the function.
    QPluginLoader loader(path);
    QObject *root = loader.instance();
    const BarcodeModule *module = qobject_cast<BarcodeModule *>(root);
    // A root without the interface means some other plug-in was loaded; no root means loading
    // itself failed, and Qt's own text tells why.
    if (!module)
        error =
            root ? path + QStringLiteral(" is not the bar code module of this build") : loader.errorString();
    return module;
}

void setBarcodeModule(const BarcodeModule *module)
{
    linkedModule = module;
}

const BarcodeModule *barcodeModule()
{
    if (linkedModule)
        return linkedModule;
    // From the executable's own folder, once; the module stays loaded for the run.
    static const BarcodeModule *const loaded = [] {
        // Runs once even when it fails: the null is kept, so later calls neither retry nor repeat
        // the message.
        QString error;
        const BarcodeModule *module = loadBarcodeModule(core::files::programLocation().folder, error);
        if (!module)
            std::fprintf(stderr, "K27: tickets are drawn without their bar codes: %s\n", qPrintable(error));
        return module;
    }();
    return loaded;
}

} // namespace platform
