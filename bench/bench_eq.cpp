// Cost of the EQ display model's response: one recompute of a channel's curve, as every drag step
// and every paint of a strip's EQ button runs it with nothing cached between calls.
//
// Each recompute has a peer in the same run, BM_Peer/<channel>: the plain code a competent
// engineer writes for the same job on the same channel and grid, built the same way. It designs
// one biquad per active band and per crossover section, multiplies each section's power gain,
// evaluated in real arithmetic from cos w and cos 2w, into a per-point product (points in the
// inner loop), and takes one logarithm per point.

#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

// The channels measured.
enum class Setup
{
    Output31AllBandsActive, // output 0, both filters 48 dB/oct, every band boosted or cut
    Output31SevenBandsActive, // the same with every fifth band at +6 dB, the others flat
    Input10, // input 3, both filters 24 dB/oct, every band boosted
};

struct ChannelView
{
    int channel;
    int side;
    QRect plot;
};

ChannelView prepare(Setup setup)
{
    InitDataModel();
    if (setup == Setup::Input10) {
        InputChannel &in = editImage.inputs[3];
        setCrossover(in.crossover, 60, 1, 3, 15000, 2, 3);
        for (int i = 0; i < InputBandCount; ++i)
            in.bands[i].gain = uint16_t(560 + 9 * i);
        return {3, EQFilter::InputSide, QRect(46, 10, 600, 240)};
    }
    const bool allBands = setup == Setup::Output31AllBandsActive;
    OutputChannel &out = editImage.outputs[0];
    setCrossover(out.crossover, 80, 2, 7, 8000, 0, 7);
    for (int i = 0; i < OutputBandCount; ++i)
        out.bands[i].gain = uint16_t(allBands ? 540 + 4 * i : (i % 5 == 0 ? 660 : 600));
    return {0, EQFilter::OutputSide, QRect(46, 10, 760, 260)};
}

// The program: the channel's whole curve.
void BM_Recompute(benchmark::State &state, Setup setup)
{
    const ChannelView view = prepare(setup);
    EQFilter filter;
    filter.bind(view.channel, view.side);
    for (auto _ : state) {
        filter.recompute();
        benchmark::DoNotOptimize(filter.totalCurve()[120]);
        benchmark::ClobberMemory();
    }
}

// --- The peer ---

struct Biquad
{
    double b0, b1, b2, a0, a1, a2;
};

constexpr double SampleRate = 96000.0;
constexpr double Pi = 3.14159265358979323846;

// Peaking band, the device's bandwidth in octaves.
Biquad peaking(double f, double octaves, double dB)
{
    const double a = std::pow(10.0, dB / 40);
    const double w0 = 2 * Pi * f / SampleRate;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * octaves * w0 / std::sin(w0));
    const double c = std::cos(w0);
    return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
}

Biquad highPass(double f, double q)
{
    const double w0 = 2 * Pi * f / SampleRate;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
}

Biquad lowPass(double f, double q)
{
    const double w0 = 2 * Pi * f / SampleRate;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
}

// A crossover filter of slope 6 * (slope + 1) dB/oct as Butterworth biquads, one per pole pair
// (an odd order's real pole in a biquad of its own); none while it is off.
int crossover(bool high, double f, int slope, Biquad *out)
{
    if (slope >= 8)
        return 0;
    const int order = slope + 1;
    const int count = (order + 1) / 2;
    for (int k = 0; k < count; ++k) {
        const double q = 1 / (2 * std::sin((2 * k + 1) * Pi / (2 * order)));
        out[k] = high ? highPass(f, q) : lowPass(f, q);
    }
    return count;
}

// cos w and cos 2w of every grid point, computed once.
struct PeerGrid
{
    double cosW[FreqGridSize];
    double cos2W[FreqGridSize];
    PeerGrid()
    {
        for (int k = 0; k < FreqGridSize; ++k) {
            const double w = 2 * Pi * freqGrid[k] / SampleRate;
            cosW[k] = std::cos(w);
            cos2W[k] = std::cos(2 * w);
        }
    }
};

void peerLevel(const Biquad *sections, int count, double *out)
{
    static const PeerGrid grid;
    double product[FreqGridSize];
    for (int k = 0; k < FreqGridSize; ++k)
        product[k] = 1.0;
    for (int i = 0; i < count; ++i) {
        const Biquad &s = sections[i];
        const double n0 = s.b0 * s.b0 + s.b1 * s.b1 + s.b2 * s.b2, n1 = 2 * (s.b0 * s.b1 + s.b1 * s.b2),
                     n2 = 2 * s.b0 * s.b2;
        const double d0 = s.a0 * s.a0 + s.a1 * s.a1 + s.a2 * s.a2, d1 = 2 * (s.a0 * s.a1 + s.a1 * s.a2),
                     d2 = 2 * s.a0 * s.a2;
        for (int k = 0; k < FreqGridSize; ++k)
            product[k] *= (n0 + n1 * grid.cosW[k] + n2 * grid.cos2W[k]) / (d0 + d1 * grid.cosW[k] + d2 * grid.cos2W[k]);
    }
    for (int k = 0; k < FreqGridSize; ++k)
        out[k] = 10 * std::log10(product[k]);
}

// The same job from the same channel record: its active bands and both filters.
void peerChannel(const EqBand *bands, int bandCount, const Crossover &x, double *out)
{
    Biquad sections[31 + 8];
    int count = crossover(true, x.hpFreq, x.hpSlope, sections);
    count += crossover(false, x.lpFreq, x.lpSlope, sections + count);
    for (int i = 0; i < bandCount; ++i)
        if (bands[i].gain != 600)
            sections[count++] = peaking(bands[i].freq, (bands[i].bwIndex + 5) / 100.0, (bands[i].gain - 600) / 10.0);
    peerLevel(sections, count, out);
}

void BM_Peer(benchmark::State &state, Setup setup)
{
    const ChannelView view = prepare(setup);
    const bool output = view.side == EQFilter::OutputSide;
    const EqBand *bands = output ? editImage.outputs[view.channel].bands : editImage.inputs[view.channel].bands;
    const Crossover &x = output ? editImage.outputs[view.channel].crossover : editImage.inputs[view.channel].crossover;
    const int bandCount = output ? OutputBandCount : InputBandCount;
    double curve[FreqGridSize];
    for (auto _ : state) {
        peerChannel(bands, bandCount, x, curve);
        benchmark::DoNotOptimize(curve[120]);
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(BM_Recompute, Output31AllBandsActive, Setup::Output31AllBandsActive);
BENCHMARK_CAPTURE(BM_Peer, Output31AllBandsActive, Setup::Output31AllBandsActive);
BENCHMARK_CAPTURE(BM_Recompute, Output31SevenBandsActive, Setup::Output31SevenBandsActive);
BENCHMARK_CAPTURE(BM_Peer, Output31SevenBandsActive, Setup::Output31SevenBandsActive);
BENCHMARK_CAPTURE(BM_Recompute, Input10, Setup::Input10);
BENCHMARK_CAPTURE(BM_Peer, Input10, Setup::Input10);

// A graph's drag step: the recompute and the curve's pixel layout.
void BM_RecomputeAndLayoutOutput31(benchmark::State &state)
{
    const ChannelView view = prepare(Setup::Output31AllBandsActive);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    geometry.setView(view.plot, view.channel, view.side);
    for (auto _ : state) {
        filter.recompute();
        geometry.layoutCurve();
        benchmark::DoNotOptimize(filter.totalCurve()[120]);
    }
}
BENCHMARK(BM_RecomputeAndLayoutOutput31);

// What a strip's button does on every paint: reload the channel, place the markers, recompute.
void BM_SetViewOutput31(benchmark::State &state)
{
    prepare(Setup::Output31AllBandsActive);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    for (auto _ : state) {
        geometry.setView(QRect(0, 0, 46, 22), 0, EQFilter::OutputSide);
        benchmark::DoNotOptimize(geometry.totalPlot()[100]);
    }
}
BENCHMARK(BM_SetViewOutput31);

} // namespace

BENCHMARK_MAIN();
