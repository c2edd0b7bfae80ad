#include "panel/Backlight.h"

#include "panel/PanelTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace panel {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

LoadedPicture loadPanelPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Gone since it was found, or there but not readable by us.
        if (!file.exists())
            return {{}, backlight_error::FileNotFound};
        return {{}, backlight_error::PathFileAccess};
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (!image.isNull()) {
        // Qt takes an "@2x" in the file name as a pixel ratio; a panel picture stands at its pixel size.
        image.setDevicePixelRatio(1.0);
        return {std::move(image), 0};
    }
    if (reader.error() == QImageReader::DeviceError)
        return {{}, backlight_error::DeviceIo};
    return {{}, backlight_error::InvalidPicture};
}

QString backlightErrorText(int errorNumber)
{
    QString text = texts::kBacklightErrorHead % QString::number(errorNumber);
    switch (errorNumber) {
    case 7:
    case 28:
    case 51:
        text += texts::kBacklightInternal;
        break;
    case 53:
    case 75:
    case 76:
        text += texts::kBacklightFileNotFound;
        break;
    case 57:
    case 68:
        text += texts::kBacklightDevice;
        break;
    case 481:
        text += texts::kBacklightBadPicture;
        break;
    default:
        break;
    }
    return text;
}

} // namespace panel
