// A firmware upgrade of a whole DSP image (0x3FFFF bytes) against the simulator's loader at
// the device's own pace (one report per millisecond each way), with the program's real waits,
// compared with its floor: the connect burst, the restart pause after the start command, and
// one report each way for every command frame.

#include "tests/device/UpgradeHarness.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

double msBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_DspUpgrade(benchmark::State &state)
{
    const QByteArray image = TestSupport::randomBytes(FirmwareDspSize, 1);
    const UpgradeTimings waits; // the program's own
    const int dataFrames = FirmwareDspDataFrames + 1;
    const int frames = 2 + dataFrames + 1; // start, erase, data, end
    const double floor = waits.burstMs + waits.restartPauseMs + frames * 2.0;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        InitDataModel();
        UpgradeHarness run;
        if (!run.startSim()) {
            state.SkipWithError("simulator did not start");
            return;
        }
        {
            QMutexLocker lock(&dataLock);
            UpgradeState = UpgradeStateData();
            UpgradeState.connectBurst = true;
            UpgradeState.dspImage = image;
            UpgradeState.packetTotal = FirmwareDspDataFrames + 6;
        }
        if (!run.start(waits)) {
            state.SkipWithError("device did not open");
            return;
        }
        if (!run.waitUntil([&] { return run.finished(); }, 120000) || !run.completed) {
            state.SkipWithError("upgrade did not complete");
            return;
        }
        if (run.sim->loaderState().dsp != image) {
            state.SkipWithError("the device's copy differs");
            return;
        }
        const double ms = msBetween(run.startedAt, run.endedAt);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    state.counters["upgrade_ms"] = total / runs;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = total / runs / floor;
}
BENCHMARK(BM_DspUpgrade)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
