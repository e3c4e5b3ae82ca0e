// Cost of one full recompute of the EQ display model (it runs on every drag step and every
// paint of a strip's EQ button, with nothing cached between calls).
//
// The recomputes run once per way of computing the response that this processor runs, named
// after it (".../avx2"); ".../plain", scalar code with one library logarithm per point, is their
// peer in the same run. The other benchmarks use the path the program picks.

#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "controls/EqResponse.h"
#include "device/DataModel.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace {

void setCrossover(Crossover &x, int hp, int hpType, int hpSlope, int lp, int lpType, int lpSlope)
{
    x.hpFreq = uint16_t(hp);
    x.hpType = uint8_t(hpType);
    x.hpSlope = uint8_t(hpSlope);
    x.lpFreq = uint16_t(lp);
    x.lpType = uint8_t(lpType);
    x.lpSlope = uint8_t(lpSlope);
}

// The recompute on one path, the program's own choice again afterwards.
class PathScope
{
public:
    explicit PathScope(EqResponse::Path path) { EqResponse::usePath(path); }
    ~PathScope() { EqResponse::usePath(EqResponse::bestPath()); }
    PathScope(const PathScope &) = delete;
    PathScope &operator=(const PathScope &) = delete;
};

// Output 0 with both filters on; every band boosted or cut when allBands is set.
void prepareOutput(bool allBands)
{
    InitDataModel();
    OutputChannel &out = editImage.outputs[0];
    setCrossover(out.crossover, 80, 2, 7, 8000, 0, 7);
    for (int i = 0; i < OutputBandCount; ++i)
        out.bands[i].gain = uint16_t(allBands ? 540 + 4 * i : (i % 5 == 0 ? 660 : 600));
}

void BM_RecomputeOutput31AllBandsActive(benchmark::State &state, EqResponse::Path path)
{
    PathScope scope(path);
    prepareOutput(true);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    geometry.setView(QRect(46, 10, 760, 260), 0, EQFilter::OutputSide);
    for (auto _ : state) {
        filter.recompute();
        geometry.layoutCurve();
        benchmark::DoNotOptimize(filter.totalCurve()[120]);
    }
}

void BM_RecomputeOutput31SevenBandsActive(benchmark::State &state, EqResponse::Path path)
{
    PathScope scope(path);
    prepareOutput(false);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    geometry.setView(QRect(46, 10, 760, 260), 0, EQFilter::OutputSide);
    for (auto _ : state) {
        filter.recompute();
        geometry.layoutCurve();
        benchmark::DoNotOptimize(filter.totalCurve()[120]);
    }
}

void BM_RecomputeInput10(benchmark::State &state, EqResponse::Path path)
{
    PathScope scope(path);
    InitDataModel();
    InputChannel &in = editImage.inputs[3];
    setCrossover(in.crossover, 60, 1, 3, 15000, 2, 3);
    for (int i = 0; i < InputBandCount; ++i)
        in.bands[i].gain = uint16_t(560 + 9 * i);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    geometry.setView(QRect(46, 10, 600, 240), 3, EQFilter::InputSide);
    for (auto _ : state) {
        filter.recompute();
        geometry.layoutCurve();
        benchmark::DoNotOptimize(filter.totalCurve()[120]);
    }
}

// Peer of the recompute above, same channel: every part's own level (one logarithm per point
// per band and filter) and their sum, the way the curve was built before it became one cascade.
void BM_PartLevelsOutput31AllBandsActive(benchmark::State &state)
{
    prepareOutput(true);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    geometry.setView(QRect(46, 10, 760, 260), 0, EQFilter::OutputSide);
    double sum[EQFilter::GridPoints];
    for (auto _ : state) {
        filter.computeHighPass();
        filter.computeLowPass();
        for (int i = 0; i < filter.bandCount(); ++i)
            filter.computeBand(i);
        for (int k = 0; k < EQFilter::GridPoints; ++k) {
            double s = 0.0;
            for (int i = 0; i < filter.bandCount(); ++i)
                s += filter.bandCurve(i)[k];
            sum[k] = s + filter.hpCurve()[k] + filter.lpCurve()[k];
        }
        benchmark::DoNotOptimize(sum[120]);
    }
}
BENCHMARK(BM_PartLevelsOutput31AllBandsActive);

// What a strip's button does on every paint: reload the channel, place the markers, recompute.
void BM_SetViewOutput31(benchmark::State &state)
{
    prepareOutput(true);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    for (auto _ : state) {
        geometry.setView(QRect(0, 0, 46, 22), 0, EQFilter::OutputSide);
        benchmark::DoNotOptimize(geometry.totalPlot()[100]);
    }
}
BENCHMARK(BM_SetViewOutput31);

} // namespace

int main(int argc, char **argv)
{
    using EqResponse::Path;
    using Recompute = void (*)(benchmark::State &, Path);
    const std::pair<const char *, Recompute> recomputes[] = {
        {"BM_RecomputeOutput31AllBandsActive", BM_RecomputeOutput31AllBandsActive},
        {"BM_RecomputeOutput31SevenBandsActive", BM_RecomputeOutput31SevenBandsActive},
        {"BM_RecomputeInput10", BM_RecomputeInput10},
    };
    for (const auto &recompute : recomputes)
        for (Path path : {Path::Plain, Path::Baseline, Path::Avx2, Path::Avx512})
            if (EqResponse::pathRuns(path))
                benchmark::RegisterBenchmark((std::string(recompute.first) + "/" + EqResponse::pathName(path)).c_str(),
                                             recompute.second, path);
    benchmark::AddCustomContext("eq_path_of_the_program", EqResponse::pathName(EqResponse::bestPath()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
