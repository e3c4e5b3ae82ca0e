// The whole-machine save (the read of the 210 stored-program records, then the file) and load
// (the bulk write of 257 frames, then the program name) through the file menu, against the
// simulator at the device's pace of one report per millisecond each way. Each is compared with
// its protocol floor: every report of every request and answer at one millisecond. The time
// beyond the floor is split by the reports on the wire into the program's part before the
// first request (head), after the last answer (tail) and between each answer and the next
// request beyond the loop's pause (turnaround, per request).

#include "tests/device/LinkHarness.h"

#include "services/FileDialogs.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "scenes/PresetFileBtn.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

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

// Waits for done as the program's own GUI thread waits during a save or load: asleep in its
// event loop, looked at once a millisecond. The harness's wait looks every 200 us, and on the
// two cores the benchmark is pinned to those wake-ups (and their takes of the model's lock)
// compete with the I/O thread and the simulator, which the program's idle GUI thread does not.
// The end is seen up to a millisecond late.
bool waitIdly(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    if (done())
        return true;
    poll.start();
    loop.exec();
    return done();
}

// The reports on the wire as the device saw them, in order, with the split of the time beyond
// the floor that they show.
struct Wire
{
    std::mutex lock;
    std::vector<std::pair<bool, Clock::time_point>> reports; // from the host?, when

    void watch(DevSim::Server *sim)
    {
        sim->setReportObserver([this](const DevSim::RawReport &r) {
            std::lock_guard<std::mutex> g(lock);
            reports.emplace_back(r.fromHost, r.at);
        });
    }

    // head: start to the first request report; tail: last answer report to end; turnaround:
    // each answer's last report to the next request's first, less the pause, summed.
    void split(Clock::time_point start, Clock::time_point end, double *head, double *tail, double *turnaround,
               int *gaps)
    {
        std::lock_guard<std::mutex> g(lock);
        *head = *tail = *turnaround = 0;
        *gaps = 0;
        if (reports.empty())
            return;
        auto firstHost = std::find_if(reports.begin(), reports.end(), [](const auto &r) { return r.first; });
        if (firstHost != reports.end())
            *head = msBetween(start, firstHost->second);
        auto lastDevice = std::find_if(reports.rbegin(), reports.rend(), [](const auto &r) { return !r.first; });
        if (lastDevice != reports.rend())
            *tail = msBetween(lastDevice->second, end);
        for (size_t i = 1; i < reports.size(); ++i) {
            if (reports[i].first && !reports[i - 1].first) {
                *turnaround += msBetween(reports[i - 1].second, reports[i].second) - loopPauseMs;
                ++*gaps;
            }
        }
    }
};

struct Split
{
    double head = 0, tail = 0, turnaround = 0;
    int gaps = 0;
    void add(Wire &wire, Clock::time_point start, Clock::time_point end)
    {
        double h, t, a;
        int g;
        wire.split(start, end, &h, &t, &a, &g);
        head += h;
        tail += t;
        turnaround += a;
        gaps += g;
    }
};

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

void report(benchmark::State &state, double total, int runs, const Floor &floor, const Split &split)
{
    state.counters["head_ms"] = split.head / runs;
    state.counters["tail_ms"] = split.tail / runs;
    state.counters["turnaround_ms"] = split.turnaround / runs;
    state.counters["turnaround_us_per_request"] = split.gaps ? split.turnaround * 1000 / split.gaps : 0;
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
    Split split;
    for (auto _ : state) {
        Run run;
        if (!run.up()) {
            state.SkipWithError("link did not come up");
            return;
        }
        Wire wire;
        wire.watch(run.link.sim);
        const Clock::time_point start = Clock::now();
        run.button.saveMachineAction()->trigger();
        if (!waitIdly([&] { return !run.message.isEmpty(); }, 20000)
            || run.message != QStringLiteral("保存整机场景成功！")) {
            state.SkipWithError("the file was not written");
            return;
        }
        run.link.sim->setReportObserver(nullptr);
        split.add(wire, start, run.messageAt);
        const double ms = msBetween(start, run.messageAt);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    report(state, total, runs, saveFloor(), split);
}
BENCHMARK(BM_WholeMachineSave)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WholeMachineLoad(benchmark::State &state)
{
    double total = 0;
    int runs = 0;
    Split split;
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
        Wire wire;
        wire.watch(run.link.sim);
        const Clock::time_point start = Clock::now();
        run.button.loadMachineAction()->trigger();
        // Done when the name, the last of 258 writes, has been answered and taken off the queue.
        const bool done = waitIdly([&writes] {
            QMutexLocker lock(&dataLock);
            return writes.load() >= 258 && PacketQueue.isEmpty();
        }, 20000);
        const Clock::time_point end = Clock::now();
        run.link.sim->setObserver(nullptr);
        run.link.sim->setReportObserver(nullptr);
        split.add(wire, start, end);
        if (!done || !run.message.isEmpty() || run.link.writes().size() != 258) {
            state.SkipWithError("the load did not write 257 frames and the name");
            return;
        }
        const double ms = msBetween(start, end);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    report(state, total, runs, loadFloor(), split);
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
