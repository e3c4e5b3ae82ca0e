// Start-up of the main window against its peer in the same run: a bare QMainWindow of the same
// size under the same style sheet. Each opening is built, shown and painted once. Counters: time
// per opening in ms for both and their ratio, the main window's first opening in the process,
// and resident memory of the process with each window open (the bare one first, before anything
// of the main window was loaded) and their ratio. startup_bench.sh measures the whole program
// from process start under a display.

#include "bench/GuiBenchMain.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "mainwindow/Marlune.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

template <typename Window>
double openOnce(QSize *size, double *rssOpen)
{
    QElapsedTimer clock;
    clock.start();
    auto *w = new Window;
    if (size && size->isValid() && !w->inherits("Marlune"))
        w->resize(*size);
    w->show();
    QCoreApplication::processEvents();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    w->render(&image);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (size && !size->isValid())
        *size = w->size();
    if (rssOpen)
        *rssOpen = residentMb();
    delete w;
    QCoreApplication::processEvents();
    return ms;
}

void BM_StartMainWindow(benchmark::State &state)
{
    InitDataModel();
    // The bare window first, at the main window's size (its form's), before anything of the main
    // window is loaded; checked against the size the main window really opens at.
    QSize size(1280, 720);
    double rssBare = 0, rssMain = 0;
    openOnce<QMainWindow>(&size, &rssBare);
    QSize mainSize;
    const double first = openOnce<Marlune>(&mainSize, &rssMain);
    if (mainSize != size) {
        state.SkipWithError("the main window opened at another size than its peer");
        return;
    }
    double window = 0, bare = 0;
    int runs = 0;
    for (auto _ : state) {
        const double w = openOnce<Marlune>(nullptr, nullptr);
        const double b = openOnce<QMainWindow>(&size, nullptr);
        state.SetIterationTime(w / 1000);
        window += w;
        bare += b;
        ++runs;
    }
    state.counters["first_ms"] = first;
    state.counters["window_ms"] = window / runs;
    state.counters["bare_ms"] = bare / runs;
    state.counters["ratio"] = window / bare;
    state.counters["rss_bare_mb"] = rssBare;
    state.counters["rss_window_mb"] = rssMain;
    state.counters["rss_ratio"] = rssBare > 0 ? rssMain / rssBare : 0;
}
BENCHMARK(BM_StartMainWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv, true);
}
