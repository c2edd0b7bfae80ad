#include "controls/M_Degit.h"
#include "support/SilentCompanionLibrary.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One fare assignment: format, clear and repaint the retained face of a 4-position field.
void BM_DegitRedraw4(benchmark::State &state)
{
    support::SilentCompanionLibrary library;
    controls::M_Degit field(library);
    field.setDegitStyle(std::int16_t(state.range(0)));
    std::int32_t fare = 0;
    for (auto _ : state) {
        field.setValue(fare);
        fare = (fare + 10) % 10000;
        benchmark::DoNotOptimize(field.face().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DegitRedraw4)->Arg(0)->Arg(1)->Arg(2)->ArgName("style");

// Floor: the toolkit's plain way to show a fare in a field of the same size: the number as text,
// drawn right-aligned over a filled image.
void BM_DegitRedraw4_Floor(benchmark::State &state)
{
    QImage face(controls::M_Degit::sizeFor(4, 0), QImage::Format_RGB32);
    QFont font;
    font.setPixelSize(face.height());
    std::int32_t fare = 0;
    for (auto _ : state) {
        face.fill(Qt::gray);
        QPainter painter(&face);
        painter.setFont(font);
        painter.setPen(Qt::yellow);
        painter.drawText(face.rect(), Qt::AlignRight | Qt::AlignVCenter, QString::number(fare));
        painter.end();
        fare = (fare + 10) % 10000;
        benchmark::DoNotOptimize(face.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DegitRedraw4_Floor);

// A displayed stop puts a value into each of the forty fare fields.
void BM_DegitStopOf40(benchmark::State &state)
{
    support::SilentCompanionLibrary library;
    std::vector<std::unique_ptr<controls::M_Degit>> fields;
    for (int i = 0; i < 40; ++i)
        fields.push_back(std::make_unique<controls::M_Degit>(library));
    std::int32_t base = 0;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i)
            fields[i]->setValue(base + 10 * i);
        base = (base + 10) % 5000;
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_DegitStopOf40);

} // namespace
