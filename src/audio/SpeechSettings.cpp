/*
 * Loads and saves the speech settings as one group of an INI file. Loading starts from the
 * defaults and brings numbers into range, so a missing file still gives complete settings. Saving
 * hands a writer and a check to replaceIniFile; the check reads the scratch copy through the same
 * load and compares the whole struct, so the keys written and read must stay the same.
 */
#include "audio/SpeechSettings.h"

#include "audio/SoundChannels.h"
#include "core/files/IniFile.h"
#include "core/files/SettingsFolder.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace audio {

namespace {
const QString kGroup = QStringLiteral("Speech");

void writeWithQSettings(const SpeechSettings &s, QSettings &file)
{
    file.beginGroup(kGroup);
    file.setValue(QStringLiteral("engine"), s.engine);
    file.setValue(QStringLiteral("voice"), s.voice);
    file.setValue(QStringLiteral("rate"), s.rate);
    file.setValue(QStringLiteral("pitch"), s.pitch);
    file.setValue(QStringLiteral("volume"), s.volume);
    file.endGroup();
}

// load clamps, so a saved copy can only equal the clamped settings: rate 15 is written as 15 and
// read back as 10, which would not match 15.
SpeechSettings inRange(SpeechSettings s)
{
    s.rate = std::clamp(s.rate, SpeechSettings::kMinRate, SpeechSettings::kMaxRate);
    s.pitch = std::clamp(s.pitch, SpeechSettings::kMinPitch, SpeechSettings::kMaxPitch);
    s.volume = std::clamp(s.volume, 0, SpeechSettings::kMaxVolume);
    return s;
}
} // namespace

SpeechSettings SpeechSettings::load(const QString &path)
{
    SpeechSettings s;
    // Only a regular file is read: opening a pipe of that name would hold the start-up.
    if (!QFileInfo(path).isFile())
        return s;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(kGroup);
    s.engine = file.value(QStringLiteral("engine")).toString();
    s.voice = file.value(QStringLiteral("voice")).toString();
    // Text that is no integer gives the fallback, not the nearest bound: for rate, "abc" gives 0
    // while "40" gives 10.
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
    // The written copy is read back and checked before it replaces the file.
    return core::files::replaceIniFile(
        path, [this](QSettings &file) { writeWithQSettings(*this, file); },
        [this](const QString &scratch) { return load(scratch) == inRange(*this); });
}

QString speechSettingsPath()
{
    return core::files::settingsFile(u".voice.ini");
}

} // namespace audio
