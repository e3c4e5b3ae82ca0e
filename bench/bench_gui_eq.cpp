// Paint cost of the EQ widgets: one strip EQ button (which reloads and recomputes its channel
// on every paint) and a full-size EQ graph, each rendered into an offscreen image.

#include "controls/CCFStatic.h"
#include "controls/EQButton.h"
#include "device/DataModel.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

void prepareOutput()
{
    InitDataModel();
    OutputChannel &out = editImage.outputs[0];
    out.crossover.hpFreq = 80;
    out.crossover.hpSlope = 3;
    out.crossover.lpFreq = 8000;
    out.crossover.lpSlope = 3;
    for (int i = 0; i < OutputBandCount; ++i)
        out.bands[i].gain = uint16_t(540 + 4 * i);
}

void BM_PaintEQButton(benchmark::State &state)
{
    prepareOutput();
    EQButton button;
    button.resize(46, 22);
    button.setChannel(4, 0, 0);
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        button.render(&image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintEQButton)->Unit(benchmark::kMicrosecond);

void BM_PaintGraph(benchmark::State &state)
{
    prepareOutput();
    CCFStatic graph;
    graph.resize(1161, 278);
    graph.initPlot(QRect(0, 0, 1161, 278), 4, 0);
    graph.setCurrentBand(17);
    QImage image(graph.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph.render(&image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintGraph)->Unit(benchmark::kMicrosecond);

// One drag step as the graph runs it: write back, recompute, repaint.
void BM_GraphDragStep(benchmark::State &state)
{
    prepareOutput();
    CCFStatic graph;
    graph.resize(1161, 278);
    graph.initPlot(QRect(0, 0, 1161, 278), 4, 0);
    graph.setCurrentBand(17);
    QImage image(graph.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        graph.setCurrentBand(17); // reload and recompute, as after every edit
        graph.render(&image);
        benchmark::DoNotOptimize(++step);
    }
}
BENCHMARK(BM_GraphDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
