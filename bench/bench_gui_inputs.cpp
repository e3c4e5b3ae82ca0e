// The input side as the user feels it: a full refresh of the 19 input strips (as after every
// device read or scene load), opening one input EQ dialog up to its first paint, and how soon
// a gain edit typed into a strip is on the wire to the simulated device.

#include "base/ThemeLoader.h"
#include "controls/GuiTimings.h"
#include "controls/NumSpin.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "tests/device/LinkHarness.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The 19 strips in one area, as the main window lays them out.
struct StripArea
{
    QWidget area;
    InputDlg *strips[InputCount];

    StripArea()
    {
        area.resize(520, 950);
        for (int c = 0; c < InputCount; ++c) {
            strips[c] = new InputDlg(&area);
            strips[c]->SetChannel(c);
            strips[c]->setGeometry(0, 50 * c, 520, 40);
        }
        area.show();
    }
};

void varyInputs()
{
    QMutexLocker lock(&dataLock);
    for (int c = 0; c < InputCount; ++c) {
        InputChannel &in = editImage.inputs[c];
        in.chGain = uint16_t(300 + 17 * c);
        in.bands[c % InputBandCount].gain = uint16_t(540 + 5 * c);
        in.crossover.hpSlope = 3;
        in.linkGroup = uint8_t(c % 3);
        LinkTables.inputGroup[c] = c % 3;
    }
}

void BM_RefreshInputStrips(benchmark::State &state)
{
    InitDataModel();
    varyInputs();
    guiTimings.inputStripGuardMs = 0; // the guard timers fire at the next event pass instead of piling up
    StripArea area;
    for (auto _ : state) {
        for (InputDlg *strip : area.strips)
            strip->UpdateFromData();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshInputStrips)->Unit(benchmark::kMicrosecond);

// The refresh and the repaint it causes, as the user sees it.
void BM_RefreshAndPaintInputStrips(benchmark::State &state)
{
    InitDataModel();
    varyInputs();
    guiTimings.inputStripGuardMs = 0;
    StripArea area;
    QImage image(area.area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (InputDlg *strip : area.strips)
            strip->UpdateFromData();
        area.area.render(&image);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshAndPaintInputStrips)->Unit(benchmark::kMillisecond);

// Creation, binding, the full refresh and the first paint of one dialog.
void BM_OpenInputEQDialog(benchmark::State &state)
{
    InitDataModel();
    varyInputs();
    QImage image(1159, 670, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto *dialog = new InputEQDlg;
        dialog->SetChannel(3);
        dialog->UpdateFromData();
        dialog->show();
        dialog->render(&image);
        state.PauseTiming();
        delete dialog;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenInputEQDialog)->Unit(benchmark::kMillisecond);

// A gain typed into a strip (input 5, linked with 6 and 7 under the gain option) until the
// first of its frames arrives at the simulated device.
void BM_StripGainEditToWire(benchmark::State &state)
{
    const int edits = int(state.range(0));
    for (auto _ : state) {
        LinkHarness::resetModel();
        LinkHarness link;
        if (!link.startSim() || !link.connect()
            || !link.waitUntil([&] { return link.dataOver > 0 || link.closed > 0; }, 10000) || link.dataOver != 1) {
            state.SkipWithError("link did not come up");
            return;
        }
        {
            QMutexLocker lock(&dataLock);
            for (int c : {5, 6, 7}) {
                editImage.inputs[c].linkGroup = 2;
                LinkTables.inputGroup[c] = 2;
            }
            LinkTables.inputOptions[LinkGain] = 1;
        }
        StripArea area;
        NumSpin *gain = area.strips[5]->form().QCHGain;
        QLineEdit *editor = gain->findChild<QLineEdit *>();
        std::atomic<int> writesSeen{0};
        link.sim->setObserver([&](const DevSim::Received &r) {
            if (r.frame.kind == DevSim::Write) {
                ++writesSeen;
                QMetaObject::invokeMethod(&link.context, [] {}, Qt::QueuedConnection);
            }
        });
        // The group's own link bytes go out first.
        link.waitUntil([&] { return false; }, 300);
        std::mt19937 rng(4711);
        std::vector<double> latencies;
        for (int i = 0; i < edits; ++i) {
            QEventLoop idle;
            QTimer::singleShot(int(1 + rng() % 10), Qt::PreciseTimer, &idle, &QEventLoop::quit);
            idle.exec();
            link.sim->clearReceived();
            const int seenBefore = writesSeen.load();
            gain->setFocus();
            editor->selectAll();
            const QString text = QString::number(i % 2 ? -10 : -12);
            editor->setText(text);
            emit editor->textEdited(text);
            const Clock::time_point edited = Clock::now();
            gain->commitText();
            QElapsedTimer guard;
            guard.start();
            // The edited input and its two linked inputs: all three frames before the next edit.
            while (writesSeen.load() < seenBefore + 3 && guard.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const QList<DevSim::Received> got = link.sim->received();
            auto write = std::find_if(got.begin(), got.end(), [](const DevSim::Received &r) {
                return r.frame.kind == DevSim::Write && r.frame.channel == 5;
            });
            if (write == got.end()) {
                state.SkipWithError("an edit did not reach the device");
                return;
            }
            latencies.push_back(msBetween(edited, write->firstReport));
        }
        link.sim->setObserver(nullptr);
        std::sort(latencies.begin(), latencies.end());
        const double median = latencies[latencies.size() / 2];
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        state.counters["max_ms"] = latencies.back();
    }
}
BENCHMARK(BM_StripGainEditToWire)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home; // the strips never write settings; nothing of the user's is touched
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
