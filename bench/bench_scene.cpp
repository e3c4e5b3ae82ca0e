// Save and load of a whole-machine scene file (seven programs and the system block, about
// 48 000 numbers) through the file system.

#include "device/DataModel.h"
#include "scenes/PresetFileInfo.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

void fillModel()
{
    InitDataModel();
    // The fixed seed gives the same bytes in every run, so times and file sizes can be compared.
    std::mt19937 random(1);
    auto fill = [&](auto &record) {
        // sizeof on the reference gives the whole record's size, so one lambda fills both the
        // images and the system block.
        for (size_t i = 0; i < sizeof record; ++i)
            bytesOf(record)[i] = uint8_t(random());
    };
    fill(editImage);
    for (DeviceImage &p : presetImages)
        fill(p);
    fill(SystemBlock);
}

void BM_SaveWholeMachine(benchmark::State &state)
{
    fillModel();
    QTemporaryDir dir;
    // Every iteration uses this path, so from the second on a save meets the file left by the one
    // before.
    const QString path = dir.filePath(QStringLiteral("bench.jsah"));
    PresetFileInfo info;
    for (auto _ : state) {
        if (!info.save(path, false))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SaveWholeMachine)->Unit(benchmark::kMillisecond);

void BM_LoadWholeMachine(benchmark::State &state)
{
    fillModel();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.jsah"));
    PresetFileInfo info;
    // Written once outside the timed loop, so only loading is measured; after a failure here the
    // loop runs no iteration.
    if (!info.save(path, false))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        if (!info.load(path, false))
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadWholeMachine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
