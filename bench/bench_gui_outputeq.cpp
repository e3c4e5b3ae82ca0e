// The output EQ dialog: opening it (form, 31 band columns, graph, first paint) and one drag
// step of a band point on its graph as the user makes it (mouse move -> link-group write ->
// column refresh -> repaint of the graph and the column). A drag step has to fit well inside
// one 60 Hz frame (16.7 ms).

#include "base/ThemeLoader.h"
#include "controls/CCFStatic.h"
#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "device/DataModel.h"
#include "outputs/OutEQControls.h"
#include "outputs/OutputEQDlg.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

void prepareOutput()
{
    InitDataModel();
    for (int n = 0; n < OutputCount; ++n)
        outputNames[n] = QStringLiteral("Out %1").arg(n + 1);
    OutputChannel &out = editImage.outputs[0];
    out.crossover.hpFreq = 80;
    out.crossover.hpSlope = 3;
    out.crossover.lpFreq = 8000;
    out.crossover.lpSlope = 3;
    for (int i = 0; i < OutputBandCount; ++i)
        out.bands[i].gain = uint16_t(540 + 4 * i);
    // Linked with two outputs, so each step also carries the gain over to them.
    for (int n : {0, 5, 9}) {
        LinkTables.outputGroup[n] = 1;
        editImage.outputs[n].linkGroup = 1;
    }
    LinkTables.outputOptions[LinkEq] = 1;
}

void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos.toPoint()), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void BM_OpenOutputEQDialog(benchmark::State &state)
{
    prepareOutput();
    QImage image(1159, 670, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        OutputEQDlg dialog;
        dialog.SetChannel(0);
        dialog.render(&image); // the first paint of the form, the columns and the graph
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenOutputEQDialog)->Unit(benchmark::kMillisecond);

void BM_OutputEQDragStep(benchmark::State &state)
{
    prepareOutput();
    OutputEQDlg dialog;
    dialog.SetChannel(0);
    dialog.show();
    QCoreApplication::processEvents();
    CCFStatic *graph = dialog.findChild<CCFStatic *>(QStringLiteral("QOutputEQ_Map"));
    static constexpr int band = 17;
    const QPointF start = graph->plotGeometry().markerRect(band).center();
    sendMouse(graph, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    sendMouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QImage graphImage(graph->size(), QImage::Format_ARGB32_Premultiplied);
    OutEQControls *column = dialog.bandColumn(band);
    QImage columnImage(column->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    int moved = 0;
    QObject::connect(graph, &CCFStatic::eqChanged, graph, [&moved](int point) { moved += point == band ? 1 : 0; });
    for (auto _ : state) {
        // Up and down by a few pixels, as a hand does.
        const QPointF to = start + QPointF(step % 7, (step % 20 < 10 ? -1 : 1) * (step % 10));
        sendMouse(graph, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        graph->render(&graphImage);
        column->render(&columnImage);
        benchmark::DoNotOptimize(++step);
    }
    sendMouse(graph, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    if (moved == 0)
        state.SkipWithError("the drag never reached the band");
    state.counters["edits"] = moved;
}
BENCHMARK(BM_OutputEQDragStep)->Unit(benchmark::kMicrosecond);

// A full repaint of the shown dialog (after a language change or a refresh of every column).
void BM_OutputEQFullRepaint(benchmark::State &state)
{
    prepareOutput();
    OutputEQDlg dialog;
    dialog.SetChannel(0);
    dialog.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        dialog.repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OutputEQFullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
