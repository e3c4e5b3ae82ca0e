// The whole-machine save (the read of the 210 stored-program records, then the file) and load
// (the bulk write of 257 frames, then the program name) through the file menu, against the
// simulator at the device's pace of one report per millisecond each way. Each is compared with
// its protocol floor: every report of every request and answer at one millisecond.

#include "tests/device/LinkHarness.h"

#include "services/FileDialogs.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "scenes/PresetFileBtn.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <atomic>

#include <benchmark/benchmark.h>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

int reports(int frameBytes)
{
    return (frameBytes + 63) / 64;
}

constexpr int frameOverhead = 16;
constexpr int loopPauseMs = 3; // the I/O loop's pause after each request

struct Floor
{
    int reportCount = 0;
    int requests = 0;
    void add(int count, int requestPayload, int answerPayload)
    {
        reportCount += count * (reports(frameOverhead + requestPayload) + reports(frameOverhead + answerPayload));
        requests += count;
    }
};

// 210 reads (8-byte payload) answered with whole records.
Floor saveFloor()
{
    Floor f;
    f.add(ProgramCount * InputCount, 8, int(sizeof(InputChannel)));
    f.add(ProgramCount * OutputCount, 8, int(sizeof(OutputChannel)));
    return f;
}

// Two brackets, system ids 2, 5, 10 (8 bytes) and 6 (48), the live program's and six stored
// programs' records and six names, then the live program's name; every write acknowledged
// with an empty answer.
Floor loadFloor()
{
    Floor f;
    f.add(2 + 3, 8, 0);
    f.add(1, 48, 0);
    f.add((1 + ProgramCount) * InputCount, int(sizeof(InputChannel)), 0);
    f.add((1 + ProgramCount) * OutputCount, int(sizeof(OutputChannel)), 0);
    f.add(ProgramCount + 1, 16, 0);
    return f;
}

struct Run
{
    LinkHarness link;
    PresetFileBtn button;
    QTemporaryDir folder;
    QString path;
    Clock::time_point messageAt;
    QString message;

    bool up()
    {
        LinkHarness::resetModel();
        if (!folder.isValid() || !link.startSim() || !link.connect())
            return false;
        QObject::connect(link.comm, &DataCommunication::readOutAllData, &button, &PresetFileBtn::SaveAllPresetFile);
        button.setLocked(false);
        path = folder.filePath(QStringLiteral("machine.jsah"));
        fileDialogTestRunner = [this](const FileDialogRequest &) { return path; };
        msgBoxTestRunner = [this](QMsgBox &box) {
            messageAt = Clock::now();
            message = box.findChild<QLabel *>(QStringLiteral("QMSG_content"))->text();
            return 0;
        };
        return link.waitUntil([&] { return link.dataOver > 0 || link.closed > 0; }, 10000) && link.dataOver == 1
            && idle();
    }

    bool idle()
    {
        return link.waitUntil([] {
            QMutexLocker lock(&dataLock);
            const RequestFlagData &f = RequestFlags;
            return PacketQueue.isEmpty() && !f.requestPending && !f.writeWholeMachine && !f.readAllPrograms
                && !f.writeProgramName;
        }, 20000);
    }
};

void report(benchmark::State &state, double total, int runs, const Floor &floor)
{
    state.counters["ms"] = total / runs;
    state.counters["floor_ms"] = floor.reportCount;
    state.counters["ratio"] = total / runs / floor.reportCount;
    state.counters["floor_with_pauses_ms"] = floor.reportCount + floor.requests * loopPauseMs;
    state.counters["ratio_with_pauses"] = total / runs / (floor.reportCount + floor.requests * loopPauseMs);
}

void BM_WholeMachineSave(benchmark::State &state)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        Run run;
        if (!run.up()) {
            state.SkipWithError("link did not come up");
            return;
        }
        const Clock::time_point start = Clock::now();
        run.button.saveMachineAction()->trigger();
        if (!run.link.waitUntil([&] { return !run.message.isEmpty(); }, 20000)
            || run.message != QStringLiteral("保存整机场景成功！")) {
            state.SkipWithError("the file was not written");
            return;
        }
        const double ms = msBetween(start, run.messageAt);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    report(state, total, runs, saveFloor());
}
BENCHMARK(BM_WholeMachineSave)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WholeMachineLoad(benchmark::State &state)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        Run run;
        if (!run.up()) {
            state.SkipWithError("link did not come up");
            return;
        }
        // The file to load: the machine as the link read it.
        if (!run.button.sceneFileInfo().save(run.path, false)) {
            state.SkipWithError("no file to load");
            return;
        }
        run.link.sim->clearReceived();
        std::atomic<int> writes{0};
        run.link.sim->setObserver([&writes](const DevSim::Received &r) {
            if (r.frame.kind == DevSim::Write)
                ++writes;
        });
        const Clock::time_point start = Clock::now();
        run.button.loadMachineAction()->trigger();
        // Done when the name, the last of 258 writes, has been answered and taken off the queue.
        const bool done = run.link.waitUntil([&writes] {
            QMutexLocker lock(&dataLock);
            return writes.load() >= 258 && PacketQueue.isEmpty();
        }, 20000);
        const Clock::time_point end = Clock::now();
        run.link.sim->setObserver(nullptr);
        if (!done || !run.message.isEmpty() || run.link.writes().size() != 258) {
            state.SkipWithError("the load did not write 257 frames and the name");
            return;
        }
        const double ms = msBetween(start, end);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    report(state, total, runs, loadFloor());
}
BENCHMARK(BM_WholeMachineLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitDataModel();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
