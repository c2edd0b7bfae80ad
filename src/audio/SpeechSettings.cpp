#include "audio/SpeechSettings.h"

#include "audio/SoundChannels.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <algorithm>

namespace audio {

namespace {
const QString kGroup = QStringLiteral("Speech");
}

SpeechSettings SpeechSettings::load(const QString &path)
{
    SpeechSettings s;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(kGroup);
    s.engine = file.value(QStringLiteral("engine")).toString();
    s.voice = file.value(QStringLiteral("voice")).toString();
    const auto number = [&file](const QString &key, int fallback, int low, int high) {
        bool ok = false;
        const int value = file.value(key).toInt(&ok);
        return ok ? std::clamp(value, low, high) : fallback;
    };
    s.rate = number(QStringLiteral("rate"), 0, kMinRate, kMaxRate);
    s.pitch = number(QStringLiteral("pitch"), 0, kMinPitch, kMaxPitch);
    s.volume = number(QStringLiteral("volume"), 100, 0, kMaxVolume);
    return s;
}

bool SpeechSettings::save(const QString &path) const
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(kGroup);
    file.setValue(QStringLiteral("engine"), engine);
    file.setValue(QStringLiteral("voice"), voice);
    file.setValue(QStringLiteral("rate"), rate);
    file.setValue(QStringLiteral("pitch"), pitch);
    file.setValue(QStringLiteral("volume"), volume);
    file.endGroup();
    file.sync();
    return file.status() == QSettings::NoError;
}

QString speechSettingsPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(programBaseName() + QStringLiteral(".voice.ini"));
}

} // namespace audio
