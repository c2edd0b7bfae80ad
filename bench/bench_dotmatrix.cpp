#include "controls/ChimeiCtl_A.h"
#include "controls/DotMatrixFonts.h"
#include "controls/DotMatrixRasterizer.h"
#include "core/dotmatrix/FontRule.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using core::dotmatrix::FontFace;

const QString kName16 = QStringLiteral("市立総合病院前国際センター駅北口"); // sixteen cells

// Sixteen cells rasterised by a rasteriser whose cache is empty.
void BM_DotMatrixRasterise16Cold(benchmark::State &state)
{
    std::optional<controls::DotMatrixRasterizer> r;
    for (auto _ : state) {
        state.PauseTiming();
        r.emplace();
        state.ResumeTiming();
        for (QChar c : kName16)
            benchmark::DoNotOptimize(r->pattern(QString(c), FontFace::Gothic, false, 0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kName16.size());
}
BENCHMARK(BM_DotMatrixRasterise16Cold)->Unit(benchmark::kMicrosecond);

// Floor: the toolkit drawing the same sixteen characters, one per 16 × 16 image, unsampled.
void BM_DotMatrixRasterise16Cold_Floor(benchmark::State &state)
{
    controls::installFontSubstitutions();
    QFont font(controls::kDotMatrixGothic);
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    for (auto _ : state) {
        for (QChar c : kName16) {
            QImage scratch(16, 16, QImage::Format_RGB32);
            scratch.fill(Qt::white);
            QPainter p(&scratch);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPointF(0, 14), QString(c));
            p.end();
            benchmark::DoNotOptimize(scratch.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * kName16.size());
}
BENCHMARK(BM_DotMatrixRasterise16Cold_Floor)->Unit(benchmark::kMicrosecond);

// The same sixteen cells served from the cache.
void BM_DotMatrixRasterise16Cached(benchmark::State &state)
{
    controls::DotMatrixRasterizer r;
    const QList<QString> cells = [] {
        QList<QString> out;
        for (QChar c : kName16)
            out << QString(c);
        return out;
    }();
    for (const QString &c : cells)
        r.pattern(c, FontFace::Gothic, false, 0, 0);
    for (auto _ : state)
        for (const QString &c : cells)
            benchmark::DoNotOptimize(r.pattern(c, FontFace::Gothic, false, 0, 0));
    state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_DotMatrixRasterise16Cached)->Unit(benchmark::kMicrosecond);

// Floor: sixteen look-ups of a one-character key in a hash of patterns, the least a cache does.
void BM_DotMatrixRasterise16Cached_Floor(benchmark::State &state)
{
    QHash<QString, controls::DotPattern> cache;
    QList<QString> cells;
    for (QChar c : kName16) {
        cells << QString(c);
        cache.insert(cells.back(), controls::DotPattern{});
    }
    for (auto _ : state)
        for (const QString &c : cells)
            benchmark::DoNotOptimize(cache.value(c));
    state.SetItemsProcessed(state.iterations() * cells.size());
}
BENCHMARK(BM_DotMatrixRasterise16Cached_Floor)->Unit(benchmark::kMicrosecond);

// A whole SetChimei of a sixteen-cell name once its glyphs are cached: layout, byte slices, dots.
void BM_DotMatrixSetChimei16Cached(benchmark::State &state)
{
    controls::ChimeiCtl_A board;
    board.SetChimei(kName16);
    for (auto _ : state)
        board.SetChimei(kName16);
}
BENCHMARK(BM_DotMatrixSetChimei16Cached)->Unit(benchmark::kMicrosecond);

// The same for a name of 16 000 and of 32 767 characters (65 534 bytes): it must cost what a short
// one does, since only the band around the window is drawn.
void BM_DotMatrixSetChimeiVeryLong(benchmark::State &state)
{
    QString name;
    while (name.size() < state.range(0))
        name += kName16;
    name.truncate(state.range(0));
    controls::ChimeiCtl_A board;
    board.SetChimei(name);
    for (auto _ : state)
        board.SetChimei(name);
}
BENCHMARK(BM_DotMatrixSetChimeiVeryLong)
    ->Arg(16000)
    ->Arg(32767)
    ->ArgName("chars")
    ->Unit(benchmark::kMicrosecond);

// One scroll pass of a long name.
void BM_DotMatrixScrollPass(benchmark::State &state)
{
    controls::ChimeiCtl_A board;
    board.SetChimei(kName16);
    for (auto _ : state)
        board.scrollPass();
}
BENCHMARK(BM_DotMatrixScrollPass);

} // namespace
