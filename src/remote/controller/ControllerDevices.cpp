#include "remote/controller/ControllerDevices.h"
#include "core/files/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace remote {

namespace {

// The kernel's key codes of a joystick's and a pad's buttons (BTN_JOYSTICK … BTN_THUMBR) and of
// the extra buttons of button boxes and arcade sticks (BTN_TRIGGER_HAPPY1 … 40).
constexpr std::array<std::pair<int, int>, 2> kControllerButtons = {{{0x120, 0x13e}, {0x2c0, 0x2e7}}};

// A capabilities bitmap as sysfs writes it: hexadecimal words of the kernel's long, highest first.
bool hasControllerButton(const QByteArray &bitmap)
{
    const QList<QByteArray> words = bitmap.simplified().split(' ');
    constexpr int kWordBits = int(sizeof(long) * CHAR_BIT);
    for (const auto &[first, last] : kControllerButtons) {
        for (int code = first; code <= last; ++code) {
            const qsizetype word = code / kWordBits;
            if (word < words.size() &&
                (words[words.size() - 1 - word].toULongLong(nullptr, 16) >> (code % kWordBits)) & 1)
                return true;
        }
    }
    return false;
}

} // namespace

ControllerDevices::ControllerDevices(Opener open, PressHandler onPress, DeviceHandler onDevice,
                                     const QString &deviceFolder, const QString &classFolder)
    : m_open(std::move(open)), m_deviceFolder(deviceFolder), m_classFolder(classFolder),
      m_onPress(std::move(onPress)), m_onDevice(std::move(onDevice))
{
    // Devices come and go as files in the folder; their permissions are set a moment later.
    // Without the folder (a container, a system without input devices) nothing can come.
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0 &&
        inotify_add_watch(m_inotify, QFile::encodeName(deviceFolder).constData(),
                          IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        ::close(m_inotify);
        m_inotify = -1;
    }
    if (m_inotify >= 0) {
        m_changes = std::make_unique<QSocketNotifier>(m_inotify, QSocketNotifier::Read);
        QObject::connect(m_changes.get(), &QSocketNotifier::activated, [this] { folderChanged(); });
    }
    if (controllerPresent(m_deviceFolder, m_classFolder))
        start();
}

ControllerDevices::~ControllerDevices()
{
    m_changes.reset();
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void ControllerDevices::folderChanged()
{
    std::array<char, 4096> events;
    while (::read(m_inotify, events.data(), events.size()) > 0) {
    }
    if (m_source)
        m_source->rescan();
    else if (controllerPresent(m_deviceFolder, m_classFolder))
        start();
}

void ControllerDevices::start()
{
    // One try for the run: a module that failed to load is not loaded again at each device.
    if (std::exchange(m_tried, true))
        return;
    m_source = m_open();
    if (!m_source) {
        m_changes.reset(); // nothing would hear of the changes any more
        return;
    }
    m_source->setPressHandler(m_onPress);
    m_source->setDeviceHandler(m_onDevice);
    m_source->rescan();
}

bool ControllerDevices::controllerPresent(const QString &deviceFolder, const QString &classFolder)
{
    // Names compared by their start rather than by a name filter, which would compile a regular
    // expression (and load its engine) at every start.
    const auto startingWith = [](const QDir &folder, QLatin1String start, QDir::Filters filters) {
        QStringList names = folder.entryList(filters | QDir::NoDotAndDotDot);
        names.removeIf([start](const QString &name) { return !name.startsWith(start); });
        return names;
    };
    if (!startingWith(QDir(deviceFolder), QLatin1String("js"), QDir::Files | QDir::System).isEmpty())
        return true;
    const QDir devices(classFolder);
    for (const QString &device : startingWith(devices, QLatin1String("input"), QDir::Dirs | QDir::System)) {
        QFile keys(devices.filePath(device + QStringLiteral("/capabilities/key")));
        if (keys.open(QIODevice::ReadOnly) && hasControllerButton(keys.read(4096)))
            return true;
    }
    return false;
}

std::unique_ptr<ControllerSource> openControllerModule()
{
    const QString folder = core::files::programLocation().folder;
    const QString path = QDir(folder).filePath(QStringLiteral(K27_CONTROLLER_MODULE_FILE));
    QString error;
    // Only from the executable's own folder, never one the working directory names. The module
    // stays loaded for the run.
    QPluginLoader loader;
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(path).isFile()) {
        error = path + QStringLiteral(" is missing");
    } else {
        loader.setFileName(path);
        QObject *root = loader.instance();
        auto *module = qobject_cast<ControllerModule *>(root);
        if (!module) {
            error = root ? path + QStringLiteral(" is not the controller module of this build")
                         : loader.errorString();
        } else if (auto source = module->createSource(); !source->usable()) {
            error = source->errorString();
        } else {
            return source;
        }
    }
    qWarning("%s: game controllers are off: %s", qPrintable(core::files::programLocation().baseName),
             qPrintable(error));
    return nullptr;
}

} // namespace remote
