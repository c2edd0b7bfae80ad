#include "core/route/FareFile.h"
#include "core/settings/SettingsFile.h"
#include "support/BenchRoute.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Files live in a temporary folder for the whole program; after the first read they are in the
// page cache, as a route file read again by the next route setting is.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString fareFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("12.hy3"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(core::writeFareFile(bench::benchRoute(301)));
        return p;
    }();
    return path;
}

// A settings file with folders, sounds and a plug-in named, as a user's K27.in4 has.
core::SettingsFile settings()
{
    core::Options o;
    o.fareFolder = QStringLiteral("C:\\運賃データ\\");
    o.tapeFolder = QStringLiteral("C:\\放送データ\\");
    for (int i = 0; i <= 10; ++i)
        if (QString *sound = core::optionOf<QString>(o, QStringLiteral("txtSelectSound(%1)").arg(i)))
            *sound = QStringLiteral("C:\\サウンド\\チャイム%1.wav").arg(i);
    o.ticketPluginPath = QStringLiteral("C:\\プラグイン\\標準.4SP");
    core::SettingsFile s;
    s.options = core::optionInfoOf(o);
    s.ctrl.HScroll1 = {5, 1500};
    s.form = {1200, 900};
    return s;
}

QString settingsFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("K27.in4"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(core::writeSettingsFile(settings()).bytes);
        return p;
    }();
    return path;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Floor: the bytes of the 301-stop fare file.
void BM_FareFile301ReadBytes_Floor(benchmark::State &state)
{
    const QString path = fareFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(readBytes(path));
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_FareFile301ReadBytes_Floor)->Unit(benchmark::kMicrosecond);

// The route setting's read: the bytes, the count, the 301 records with their names decoded.
void BM_FareFile301Read(benchmark::State &state)
{
    const QString path = fareFile();
    for (auto _ : state) {
        const QByteArray bytes = readBytes(path);
        const auto count = core::readStopCount(bytes);
        core::FareRecords records = core::readStopRecords(bytes, count.value_or(0));
        if (!records.ok() || records.records.size() != 301)
            state.SkipWithError("fare file not read");
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_FareFile301Read)->Unit(benchmark::kMicrosecond);

// Floor: the bytes of K27.in4.
void BM_SettingsLoadBytes_Floor(benchmark::State &state)
{
    const QString path = settingsFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(readBytes(path));
}
BENCHMARK(BM_SettingsLoadBytes_Floor)->Unit(benchmark::kMicrosecond);

void BM_SettingsLoad(benchmark::State &state)
{
    const QString path = settingsFile();
    for (auto _ : state) {
        core::SettingsLoad load = core::loadSettingsFile(path);
        if (load.status != core::SettingsLoad::Status::Read)
            state.SkipWithError("settings file not read");
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

// Floor: the same bytes replacing the file in one step, as every save does.
void BM_SettingsSaveBytes_Floor(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("floor.in4"));
    const QByteArray bytes = core::writeSettingsFile(settings()).bytes;
    for (auto _ : state) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            state.SkipWithError("floor file not written");
    }
}
BENCHMARK(BM_SettingsSaveBytes_Floor)->Unit(benchmark::kMicrosecond);

void BM_SettingsSave(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("saved.in4"));
    const core::SettingsFile s = settings();
    for (auto _ : state)
        if (core::saveSettingsFile(path, s))
            state.SkipWithError("settings file not saved");
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

} // namespace
