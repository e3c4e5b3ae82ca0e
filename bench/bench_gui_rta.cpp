// The analyser's cost to the GUI thread: the main window linked to the simulated device at the
// device's own pace, the link polling the meters whenever it is idle, the analyser shown and
// repainting the bars its meter answers and falls change, once per frame of the screen.
// Measured: CPU time of the GUI thread per second of wall time, meter answers per second, and
// repaints of one bar per second; for the embedded analyser, the large one, and (for
// comparison) with the analyser hidden.

#include "bench/GuiBenchMain.h"
#include "analysis/AnalysisState.h"
#include "analysis/RTADlg.h"
#include "controls/RTA_ProgressBar.h"
#include "controls/myPushButton.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "mainwindow/Marlune.h"
#include "tests/support/SimBus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        runEvents(5);
    return cond();
}

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

enum Form { Embedded, Large, Hidden };

void BM_AnalyserGuiThread(benchmark::State &state)
{
    const Form form = Form(state.range(0));
    // QUORVEL_RTA_SECONDS lengthens the measuring window (a minute gives steadier figures on a
    // loaded machine); the hidden analyser is the peer of the other two in the same run.
    const int seconds = qEnvironmentVariableIntValue("QUORVEL_RTA_SECONDS");
    const int windowMs = seconds > 0 ? seconds * 1000 : 3000;
    InitDataModel();
    devicePath.clear(); // each run has a bus of its own
    SimBus bus;
    if (!bus.start()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    rtaBigWindow = form == Large;
    Marlune window;
    window.RefreshAll();
    window.show();
    if (!waitFor([&window] { return window.analyserWindow() != nullptr; }, 2000)) {
        state.SkipWithError("no analyser");
        return;
    }
    window.findChild<myPushButton *>(QStringLiteral("QBtn_USB_Connect"))->click();
    DataCommunication *comm = window.deviceLink()->comm();
    int reads = 0, meters = 0;
    if (comm) {
        QObject::connect(comm, &DataCommunication::reDataOver, &window, [&reads] { ++reads; }, Qt::QueuedConnection);
        QObject::connect(comm, &DataCommunication::reLampDataOver, &window, [&meters] { ++meters; }, Qt::QueuedConnection);
    }
    if (!comm || !waitFor([&reads] { return reads > 0; }, 5000)) {
        state.SkipWithError("link did not come up");
        return;
    }
    runEvents(500); // layouts and the loading veil settle
    RTADlg *rta = window.analyserWindow();
    if (form == Hidden)
        rta->hide();
    PaintCounter counter;
    rta->bar(15)->installEventFilter(&counter);

    double cpu = 0, wall = 0;
    int meterCount = 0, paintCount = 0;
    for (auto _ : state) {
        meters = 0;
        counter.paints = 0;
        const double cpu0 = threadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        runEvents(windowMs);
        wall += clock.nsecsElapsed() / 1e9;
        cpu += threadCpuSeconds() - cpu0;
        meterCount += meters;
        paintCount += counter.paints;
    }
    state.counters["gui_cpu_per_s"] = cpu / wall;
    state.counters["meters_per_s"] = meterCount / wall;
    state.counters["bar_paints_per_s"] = paintCount / wall;
    rtaBigWindow = false;
}
BENCHMARK(BM_AnalyserGuiThread)->Arg(Embedded)->Arg(Large)->Arg(Hidden)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv, false);
}
