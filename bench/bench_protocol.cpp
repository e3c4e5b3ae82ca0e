// Costs on the device link's hot paths: the change detector runs every 3 ms for the life of a
// link, frames are built for every edit, answers are assembled report by report.

#include "device/BufDataProce.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/LinkQueues.h"

#include <benchmark/benchmark.h>

#include <QMutexLocker>

#include <cstring>

namespace {

// Leaves the model as after a finished connect: the queues are empty and the sent copy of the
// system area equals the live one, so the detector finds no leftover difference there.
void linkedModel()
{
    InitDataModel();
    QMutexLocker lock(&dataLock);
    RequestFlags = RequestFlagData{};
    RequestFlags.ioEnabled = 1;
    sentSystemArea = SystemArea;
    ClearQueuesLocked();
    connectReadDone = true;
}

void BM_CheckChangesNothingChanged(benchmark::State &state)
{
    linkedModel();
    BufDataProce detector;
    for (auto _ : state)
        detector.checkChanges();
}
BENCHMARK(BM_CheckChangesNothingChanged);

// The last band of the last output: every comparison before it runs.
void BM_CheckChangesOutputBand(benchmark::State &state)
{
    linkedModel();
    BufDataProce detector;
    uint16_t gain = 600;
    for (auto _ : state) {
        {
            QMutexLocker lock(&dataLock);
            // Alternating values, 610 first, give every iteration a real change; a constant one
            // would differ only once.
            gain = gain == 600 ? 610 : 600;
            editImage.outputs[15].bands[30].gain = gain;
        }
        detector.checkChanges();
    }
    // The detector carries a change it finds into sentImage, so the last value written must have
    // arrived there.
    if (sentImage.outputs[15].bands[30].gain != gain)
        state.SkipWithError("change not found");
}
BENCHMARK(BM_CheckChangesOutputBand);

void BM_BuildWholeOutputFrame(benchmark::State &state)
{
    linkedModel();
    BufDataProce builder;
    QMutexLocker lock(&dataLock);
    // buildFrame() takes no arguments: the shared header tells it what to build, so it is filled
    // first, under the lock held through the loop.
    FrameHeader[OffKind] = WriteFrame;
    FrameHeader[OffAddress] = deviceAddress;
    FrameHeader[OffGroup] = 0;
    FrameHeader[OffDataType] = DataOutput;
    FrameHeader[OffChannel] = 7;
    FrameHeader[OffDataId] = 0;
    putLe16(FrameHeader + OffLength, uint16_t(sizeof(OutputChannel)));
    for (auto _ : state) {
        QByteArray frame = builder.buildFrame();
        benchmark::DoNotOptimize(frame.constData());
    }
}
BENCHMARK(BM_BuildWholeOutputFrame);

// A 312-byte output answer arriving in five reports.
void BM_AssembleOutputAnswer(benchmark::State &state)
{
    linkedModel();
    DataCommunication link;
    QByteArray frame("\x72\x72\x72\xEE\x53\x01\x00\x04\x03\x77\x00\x00\x28\x01", 14);
    for (int i = 0; i < 296; ++i)
        frame.append(char(i * 13 + 1));
    // XOR over all but the first four bytes, taken before the check byte and the closing 0xAA are
    // appended: 14 + 296 + 2 = 312 bytes.
    uint8_t check = 0;
    for (int i = 4; i < frame.size(); ++i)
        check ^= uint8_t(frame[i]);
    frame.append(char(check));
    frame.append(char(0xAA));
    // Frame data starts at index 1 of a report. Four reports carry 64 bytes, the fifth the
    // remaining 312 - 256 = 56, then zeros.
    uint8_t reports[5][ReportSize] = {};
    for (int r = 0; r < 5; ++r)
        std::memcpy(reports[r] + 1, frame.constData() + r * 64, size_t(qMin(64, frame.size() - r * 64)));

    bool answered = false;
    for (auto _ : state) {
        for (int r = 0; r < 5; ++r) {
            // Each report passes through the shared inReport; answered keeps the result of the
            // fifth, which completes the frame.
            std::memcpy(inReport, reports[r], ReportSize);
            answered = link.TakeReport();
        }
    }
    if (!answered)
        state.SkipWithError("answer not assembled");
}
BENCHMARK(BM_AssembleOutputAnswer);

} // namespace

BENCHMARK_MAIN();
