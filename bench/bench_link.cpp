// The device link against the simulator at the device's own pace (one report per millisecond
// each way): how long a new link takes to read all settings, compared with the least the
// protocol allows, and how soon an edit of editImage is on the wire.

#include "tests/device/LinkHarness.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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

int reportsFor(int frameBytes)
{
    return (frameBytes + 63) / 64;
}

// The least time the connect read can take: every request's reports out and its answer's
// reports in at one millisecond each, plus the loop's 3 ms pause after each request.
double connectFloorMs()
{
    struct Request { int answerPayload; int count; };
    const Request requests[] = {
        {11, 1},   // identification
        {80, 1},   // system block
        {8, 1},    // program state
        {48, 1},   // device information
        {16, 7},   // program names 0..6
        {112, 19}, // input records
        {296, 16}, // output records
    };
    double ms = 0;
    for (const Request &r : requests)
        ms += r.count * (reportsFor(24) + reportsFor(16 + r.answerPayload) + 3);
    return ms;
}

void BM_ConnectToReady(benchmark::State &state)
{
    double total = 0;
    double openTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        LinkHarness::resetModel();
        LinkHarness link;
        if (!link.startSim()) {
            state.SkipWithError("simulator did not start");
            return;
        }
        const Clock::time_point beforeOpen = Clock::now();
        if (!link.openDevice()) {
            state.SkipWithError("device did not open");
            return;
        }
        const Clock::time_point opened = Clock::now();
        link.startLink();
        if (!link.waitUntil([&] { return link.dataOver > 0 || link.closed > 0; }, 10000) || link.dataOver != 1) {
            state.SkipWithError("connect read did not complete");
            return;
        }
        const double ms = msBetween(opened, link.dataOverAt);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        openTotal += msBetween(beforeOpen, opened);
        ++runs;
    }
    const double floor = connectFloorMs();
    state.counters["ready_ms"] = total / runs;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = total / runs / floor;
    state.counters["open_ms"] = openTotal / runs;
}
BENCHMARK(BM_ConnectToReady)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EditToWire(benchmark::State &state)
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
        // Wakes the GUI thread's event loop when the device sees a write, as any event would.
        std::atomic<int> writesSeen{0};
        link.sim->setObserver([&](const DevSim::Received &r) {
            if (r.frame.kind == DevSim::Write) {
                ++writesSeen;
                QMetaObject::invokeMethod(&link.context, [] {}, Qt::QueuedConnection);
            }
        });
        std::mt19937 rng(12345);
        std::vector<double> latencies;
        latencies.reserve(size_t(edits));
        for (int i = 0; i < edits; ++i) {
            // Let the edit fall anywhere in the loop's cycle, with the GUI thread serving its
            // events meanwhile as the main window's would.
            QEventLoop idle;
            QTimer::singleShot(int(1 + rng() % 10), Qt::PreciseTimer, &idle, &QEventLoop::quit);
            idle.exec();
            link.sim->clearReceived();
            const int seenBefore = writesSeen.load();
            const int channel = int(rng() % OutputCount);
            Clock::time_point edited;
            {
                QMutexLocker lock(&dataLock);
                editImage.outputs[channel].chGain = uint16_t(editImage.outputs[channel].chGain == 600 ? 601 : 600);
                edited = Clock::now();
            }
            QElapsedTimer guard;
            guard.start();
            while (writesSeen.load() == seenBefore && guard.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const QList<DevSim::Received> got = link.sim->received();
            auto write = std::find_if(got.begin(), got.end(), [](const DevSim::Received &r) { return r.frame.kind == DevSim::Write; });
            if (write == got.end()) {
                state.SkipWithError("an edit did not reach the device");
                return;
            }
            latencies.push_back(msBetween(edited, write->firstReport));
        }
        link.sim->setObserver(nullptr);
        std::sort(latencies.begin(), latencies.end());
        const double median = latencies[latencies.size() / 2];
        const double p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["max_ms"] = latencies.back();
    }
}
BENCHMARK(BM_EditToWire)->Arg(300)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
