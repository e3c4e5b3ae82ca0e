#include "controls/EqResponse.h"

// Every copy rounds as the plain scalar code does: no fused multiply-adds where the processor
// offers them, so the level does not depend on which copy the processor picks.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/ValueHelpers.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace EqResponse {
namespace {

static_assert(GridPoints == FreqGridSize, "the response uses the display grid");

// Angle per Hz at the device's 96 kHz sample rate, as the device's own design tables use it.
constexpr double CornerScale = 6.544985e-05;
constexpr double GridTwoPi = 6.2831852;
constexpr double SampleRate = 96000.0;
constexpr double TenOverLn10 = 4.342944819032518; // 10 / ln(10): power ratio to dB

constexpr int MaxSlope = SlopeMax;
constexpr int MaxType = FilterTypeMax;
constexpr int MaxBwIndex = BwIndexMax;
constexpr int MaxSections = 31 + 4 + 4;

// The grid rounded up to whole groups of eight; the extra points repeat the last one so that
// they never meet a zero of a filter.
constexpr int PaddedPoints = (GridPoints + 7) / 8 * 8;

// cos and sin of each grid point's angle, and log10(f / 20) for the x axis: fixed for the run.
struct GridTables
{
    double cosW[PaddedPoints];
    double sinW[PaddedPoints];
    double decades[GridPoints];
};

const GridTables &gridTables()
{
    static const GridTables tables = [] {
        GridTables t;
        for (int k = 0; k < PaddedPoints; ++k) {
            const double w = GridTwoPi * freqGrid[std::min(k, GridPoints - 1)] / SampleRate;
            t.cosW[k] = std::cos(w);
            t.sinW[k] = std::sin(w);
        }
        for (int k = 0; k < GridPoints; ++k)
            t.decades[k] = std::log10(freqGrid[k] / 20.0);
        return t;
    }();
    return tables;
}

// One biquad, normalised by a0, in the form its level is evaluated in:
// denominator c*(1 + a2) + a1 + j*s*(1 - a2), numerator c*(b0 + b2) + b1 + j*s*(b0 - b2).
struct Section
{
    double nb0, nb1, nb2, na1, na2;
};

Section makeSection(double a0, double a1, double a2, double b0, double b1, double b2)
{
    if (a0 == 0.0)
        a0 = 1e-10;
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Multiplies ratio[k] by the section's power gain at every grid point.
void accumulateSection(const Section &sec, double *ratio)
{
    const GridTables &g = gridTables();
    for (int k = 0; k < GridPoints; ++k) {
        const double c = g.cosW[k];
        const double s = g.sinW[k];
        const double dr = c + sec.na1 + sec.na2 * c;
        const double di = s - sec.na2 * s;
        const double nr = sec.nb0 * c + sec.nb1 + sec.nb2 * c;
        const double ni = sec.nb0 * s - sec.nb2 * s;
        ratio[k] *= (nr * nr + ni * ni) / (dr * dr + di * di);
    }
}

// Power ratio to dB at every grid point with the library logarithm: the plain path's conversion.
void plainRatioToDb(const double *ratio, double *out)
{
    for (int k = 0; k < GridPoints; ++k)
        out[k] = TenOverLn10 * std::log(ratio[k]);
}

// Every factor of the fast cascade stays within 2^-120 .. 2^120, so seven of them multiplied onto
// a mantissa in [1, 2) can neither overflow nor lose precision to subnormals.
constexpr double FactorLow = 7.52316384526264e-37;  // 2^-120
constexpr double FactorHigh = 1.329227995784916e36; // 2^120
constexpr int FactorsPerSplit = 7;

// Level of sections in cascade, plain scalar code: the products of the numerators' and the
// denominators' squared magnitudes, one division and one library logarithm per grid point.
// Returns false, leaving out unspecified, where a product leaves the range of normal doubles.
bool plainCascade(const Section *sec, int count, double *out)
{
    const GridTables &g = gridTables();
    for (int k = 0; k < GridPoints; ++k) {
        const double c = g.cosW[k];
        const double s = g.sinW[k];
        double pn = 1.0;
        double pd = 1.0;
        for (int i = 0; i < count; ++i) {
            const Section &q = sec[i];
            const double dr = c + q.na1 + q.na2 * c;
            const double di = s - q.na2 * s;
            const double nr = q.nb0 * c + q.nb1 + q.nb2 * c;
            const double ni = q.nb0 * s - q.nb2 * s;
            pn *= nr * nr + ni * ni;
            pd *= dr * dr + di * di;
        }
        if (!(pn >= DBL_MIN && pn <= DBL_MAX && pd >= DBL_MIN && pd <= DBL_MAX))
            return false;
        out[k] = TenOverLn10 * std::log(pn / pd);
    }
    return true;
}

#if defined(__GNUC__) && !defined(__clang__)
#define QV_VECTOR_LOG 1

// Vectors of two, four and eight grid points: one register of SSE2, AVX2 and AVX-512 each. Every
// copy works on the width its instruction set holds in one register; a wider vector would be
// taken apart lane by lane.
typedef double Double2 __attribute__((vector_size(16)));
typedef long long Int2 __attribute__((vector_size(16)));
typedef unsigned long long Uint2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
typedef long long Int4 __attribute__((vector_size(32)));
typedef unsigned long long Uint4 __attribute__((vector_size(32)));
typedef double Double8 __attribute__((vector_size(64)));
typedef long long Int8 __attribute__((vector_size(64)));
typedef unsigned long long Uint8 __attribute__((vector_size(64)));

static_assert(PaddedPoints % 8 == 0, "whole vectors of every width");

// The natural logarithm is computed a vector at a time without branches or calls:
// ln x = e ln 2 + 2 atanh((m - 1) / (m + 1)) with m in [sqrt(1/2), sqrt(2)); the series is cut
// where its error is below 1e-14, and ln 1 is exactly 0.
// x (positive, normal) becomes its mantissa in [1, 2); its exponent is added to e.
#define QV_SPLIT(D, U, x, e)                                                                             \
    do {                                                                                                 \
        U bits_;                                                                                         \
        std::memcpy(&bits_, &(x), sizeof bits_);                                                         \
        (x) = reinterpret_cast<D>((bits_ & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);             \
        (e) += reinterpret_cast<D>((bits_ >> 52) | 0x4330000000000000ull) - (4503599627370496.0 + 1023.0); \
    } while (0)

// dB of 2^e * m for m in [1, 2).
#define QV_DB(D, I, m, e, out)                                                                           \
    do {                                                                                                 \
        const D one_ = (m) * 0.0 + 1.0;                                                                  \
        const I high_ = (m) > 1.4142135623730951;                                                        \
        const D h_ = reinterpret_cast<D>(high_ & reinterpret_cast<I>(one_));                             \
        (m) *= one_ - 0.5 * h_;                                                                          \
        (e) += h_;                                                                                       \
        const D s_ = ((m) - 1.0) / ((m) + 1.0);                                                          \
        const D z_ = s_ * s_;                                                                            \
        const D series_ = 1.0 + z_ * (1.0 / 3 + z_ * (1.0 / 5 + z_ * (1.0 / 7 + z_ * (1.0 / 9 + z_ * (1.0 / 11 + z_ * (1.0 / 13 + z_ / 15)))))); \
        (out) = TenOverLn10 * ((e) * 0.6931471805599453 + 2.0 * s_ * series_);                           \
    } while (0)

// The bodies below are inlined into one function per instruction set, and compiled there for it.
#define QV_INLINE inline __attribute__((always_inline))

// Power ratio to dB at every grid point.
template <typename D, typename I, typename U>
QV_INLINE void vectorRatioToDb(const double *ratio, double *out)
{
    constexpr int Lanes = int(sizeof(D) / sizeof(double));
    int k = 0;
    for (; k + Lanes <= GridPoints; k += Lanes) {
        D m;
        std::memcpy(&m, ratio + k, sizeof m);
        D e = m * 0.0;
        QV_SPLIT(D, U, m, e);
        D db;
        QV_DB(D, I, m, e, db);
        std::memcpy(out + k, &db, sizeof db);
    }
    for (; k < GridPoints; ++k)
        out[k] = TenOverLn10 * std::log(ratio[k]);
    // Zero, subnormal, infinite or NaN ratios (device values far out of range) take the library's path.
    for (k = 0; k < GridPoints; ++k)
        if (!(ratio[k] >= DBL_MIN && ratio[k] <= DBL_MAX))
            out[k] = TenOverLn10 * std::log(ratio[k]);
}

// Level of sections in cascade: the products of the numerators' and the denominators' squared
// magnitudes, kept as mantissa and exponent, one division and one logarithm per grid point.
// Returns false, leaving out unspecified, if a factor is out of the range above or there are
// more sections than a whole channel has.
template <typename D, typename I, typename U>
QV_INLINE bool vectorCascade(const Section *sec, int count, double *out)
{
    if (count > MaxSections)
        return false;
    constexpr int Lanes = int(sizeof(D) / sizeof(double));
    const GridTables &g = gridTables();
    const D zero = {};
    const D one = zero + 1.0;
    D low = one;
    D high = one;
    I nan = {};
    // Every coefficient spread over a vector once, not once per group of points.
    struct Coefficients
    {
        D nb0, nb1, nb2, na1, na2;
    };
    Coefficients coef[MaxSections];
    for (int i = 0; i < count; ++i)
        coef[i] = {zero + sec[i].nb0, zero + sec[i].nb1, zero + sec[i].nb2, zero + sec[i].na1, zero + sec[i].na2};
    // The last group runs into the padding, which repeats the last point.
    for (int k = 0; k < GridPoints; k += Lanes) {
        D c, s;
        std::memcpy(&c, g.cosW + k, sizeof c);
        std::memcpy(&s, g.sinW + k, sizeof s);
        D pn = one, pd = one, en = zero, ed = zero;
        for (int first = 0; first < count; first += FactorsPerSplit) {
            const int end = std::min(count, first + FactorsPerSplit);
            for (int i = first; i < end; ++i) {
                const Coefficients &q = coef[i];
                const D dr = c + q.na1 + q.na2 * c;
                const D di = s - q.na2 * s;
                const D nr = q.nb0 * c + q.nb1 + q.nb2 * c;
                const D ni = q.nb0 * s - q.nb2 * s;
                const D num = nr * nr + ni * ni;
                const D den = dr * dr + di * di;
                low = low < num ? low : num;
                low = low < den ? low : den;
                high = high > num ? high : num;
                high = high > den ? high : den;
                pn *= num;
                pd *= den;
            }
            // A split turns NaN into a number: look for it first.
            nan |= (pn != pn) | (pd != pd);
            QV_SPLIT(D, U, pn, en);
            QV_SPLIT(D, U, pd, ed);
        }
        D r = pn / pd;
        D e = en - ed;
        nan |= r != r;
        QV_SPLIT(D, U, r, e);
        D db;
        QV_DB(D, I, r, e, db);
        std::memcpy(out + k, &db, sizeof(double) * std::min(Lanes, GridPoints - k));
    }
    for (int lane = 0; lane < Lanes; ++lane)
        if (nan[lane] || !(low[lane] >= FactorLow) || !(high[lane] <= FactorHigh))
            return false;
    return true;
}

// The baseline copy: SSE2 on every x86-64 processor, the base vector unit elsewhere.
bool baselineCascade(const Section *sec, int count, double *out)
{
    return vectorCascade<Double2, Int2, Uint2>(sec, count, out);
}
void baselineRatioToDb(const double *ratio, double *out) { vectorRatioToDb<Double2, Int2, Uint2>(ratio, out); }

#if defined(__x86_64__)
#define QV_X86_COPIES 1
__attribute__((target("avx2"))) bool avx2Cascade(const Section *sec, int count, double *out)
{
    return vectorCascade<Double4, Int4, Uint4>(sec, count, out);
}
__attribute__((target("avx2"))) void avx2RatioToDb(const double *ratio, double *out)
{
    vectorRatioToDb<Double4, Int4, Uint4>(ratio, out);
}
__attribute__((target("avx512f"))) bool avx512Cascade(const Section *sec, int count, double *out)
{
    return vectorCascade<Double8, Int8, Uint8>(sec, count, out);
}
__attribute__((target("avx512f"))) void avx512RatioToDb(const double *ratio, double *out)
{
    vectorRatioToDb<Double8, Int8, Uint8>(ratio, out);
}
#endif
#else
// Without the compiler's vector extensions the baseline is the plain code.
bool baselineCascade(const Section *sec, int count, double *out) { return plainCascade(sec, count, out); }
void baselineRatioToDb(const double *ratio, double *out) { plainRatioToDb(ratio, out); }
#endif

// The two functions of one path: the cascade, and the conversion of the reference form below.
struct PathFunctions
{
    bool (*cascade)(const Section *, int, double *);
    void (*ratioToDb)(const double *, double *);
};

PathFunctions functionsOf(Path path)
{
    switch (path) {
    case Path::Plain:
        return {plainCascade, plainRatioToDb};
#ifdef QV_X86_COPIES
    case Path::Avx2:
        return {avx2Cascade, avx2RatioToDb};
    case Path::Avx512:
        return {avx512Cascade, avx512RatioToDb};
#endif
    default:
        return {baselineCascade, baselineRatioToDb};
    }
}

// The path in use; the best one the processor runs until a benchmark or test picks another.
std::atomic<int> &selectedPath()
{
    static std::atomic<int> path{int(bestPath())};
    return path;
}

PathFunctions activeFunctions() { return functionsOf(Path(selectedPath().load(std::memory_order_relaxed))); }

// Level of sections in cascade, one division per section: the reference form, kept for values
// the cascades above do not take.
void exactCascade(const Section *sections, int count, double *out)
{
    double ratio[GridPoints];
    std::fill(ratio, ratio + GridPoints, 1.0);
    for (int i = 0; i < count; ++i)
        accumulateSection(sections[i], ratio);
    activeFunctions().ratioToDb(ratio, out);
}

// Level of sections in cascade by the fast path; false where it does not take them.
bool tryFastCascade(const Section *sections, int count, double *out)
{
    if (count == 0) {
        std::fill(out, out + GridPoints, 0.0);
        return true;
    }
    return activeFunctions().cascade(sections, count, out);
}

void cascade(const Section *sections, int count, double *out)
{
    if (!tryFastCascade(sections, count, out))
        exactCascade(sections, count, out);
}

// Crossover design tables, by type (Linkwitz-Riley, Butterworth, Bessel) and slope 0..7.
// Odd orders (slopes 0, 2, 4, 6) have a first-order section in slot 0. The values are the
// device's own and are kept exactly, including the two near-identical 0.70422535 values.
const double crossoverTable[3][8][4] = {
    {
        {1.0, 0, 0, 0},
        {1.0, 0, 0, 0},
        {1.0, 0.70422535211, 0, 0},
        {0.70422535211, 0.70422535211, 0, 0},
        {1.0, 0.62, 0.62, 0},
        {1.0, 0.5, 0.5, 0},
        {1.0, 0.453134315, 0.92592592593, 0.453134315},
        {0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
    },
    {
        {0.70422535, 0, 0, 0},
        {0.70422535, 0, 0, 0},
        {1.0, 0.5, 0, 0},
        {0.92592593, 0.38167939, 0, 0},
        {1.0, 0.8064616129, 0.3086417953, 0},
        {0.96153846, 0.70422535211, 0.2590673575, 0},
        {1.0, 0.90909090909, 0.625, 0.2222222222},
        {0.98039216, 0.83333333, 0.55555556, 0.1953125},
    },
    {
        {0.70422535, 0, 0, 0},
        {0.70422535, 0, 0, 0},
        {0.756, 0.72463768, 0, 0},
        {0.96153846, 0.61728395, 0, 0},
        {0.6656, 0.8928571428, 0.54347826, 0},
        {0.980392156, 0.819672131, 0.490196, 0},
        {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
        {0.98039216, 0.89285714, 0.70422535, 0.40650406},
    },
};

const double besselHighPassDivisor[8] = {1.2683112435, 1.2683112435, 1.2854981442, 1.5006420029,
                                         1.3854981442, 1.5554981442, 1.5554981442, 1.679120141};

// Bessel low-pass, slopes 1..7: analog prototype pairs (p, q) of 1 / (q s^2 + p s + 1);
// a divisor of 0 means the corner is used as set.
struct BesselLowPass
{
    double divisor;
    double pq[4][2];
};

const BesselLowPass besselLowPass[8] = {
    {0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, // slope 0 uses the common first-order section
    {1.3616541287, {{1.0, 0.3333333333}, {0, 0}, {0, 0}, {0, 0}}},
    {1.75567236868, {{0.5693712514, 0.154812441}, {0.430628846, 0}, {0, 0}, {0, 0}}},
    {2.1139176749, {{0.369, 0.087858766}, {0.6278294896, 0.109408}, {0, 0}, {0, 0}}},
    {0, {{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}, {0, 0}}},
    {0, {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}, {0, 0}}},
    {0, {{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}},
    {3.17961723751,
     {{0.117235677, 0.02064747}, {0.226516664, 0.0259273886}, {0.3067559, 0.0294683265},
      {0.3494916166, 0.031272257}}},
};

bool isOddOrder(int slope) { return (slope & 1) == 0; }

// The section of one band; none for a band at 0 dB, whose numerator and denominator are equal.
int bandSections(const Band &band, Section *out)
{
    if (band.gain == 600)
        return 0;
    const double w0 = freqGrid[FreqToGridIndex(band.freq)] * CornerScale;
    const double g = (band.gain - 600) / 10.0;
    const double a = std::pow(10.0, g / 40.0);
    const double n = bounded(band.bwIndex, 0, MaxBwIndex) * 0.01 + 0.05;
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 * std::sinh(0.34657359 * n * w0 / sinW0);
    const double cosW0 = std::cos(w0);
    out[0] = makeSection(1 + alpha / a, -2 * cosW0, 1 - alpha / a, 1 + alpha * a, -2 * cosW0, 1 - alpha * a);
    return 1;
}

int highPassSections(const Crossover &filter, Section *out)
{
    const int slope = bounded(filter.slope, 0, MaxSlope);
    if (filter.freq == 20 || slope == MaxSlope)
        return 0;
    const int type = bounded(filter.type, 0, MaxType);
    const double *d = crossoverTable[type][slope];
    double f = filter.freq;
    if (type == FilterBessel)
        f /= besselHighPassDivisor[slope];
    const double w0 = f * CornerScale;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double t = std::tan(w0 / 2);

    int count = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (d[slot] == 0)
            continue;
        if (slot == 0 && isOddOrder(slope))
            out[count++] = makeSection(1 + d[0] * t, d[0] * t - 1, 0, 1, -1, 0);
        else
            out[count++] = makeSection(1 + d[slot] * s, -2 * c, 1 - d[slot] * s, (1 + c) / 2, -(1 + c), (1 + c) / 2);
    }
    return count;
}

int lowPassSections(const Crossover &filter, Section *out)
{
    const int slope = bounded(filter.slope, 0, MaxSlope);
    if (filter.freq == 20000 || slope == MaxSlope)
        return 0;
    const int type = bounded(filter.type, 0, MaxType);
    const bool bessel = type == FilterBessel && slope > 0;
    double f = filter.freq;
    if (bessel && besselLowPass[slope].divisor != 0)
        f /= besselLowPass[slope].divisor;
    const double w0 = f * CornerScale;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double t = std::tan(w0 / 2);

    int count = 0;
    if (bessel) {
        const double k = t;
        const double k2 = k * k;
        for (const auto &pq : besselLowPass[slope].pq) {
            const double p = pq[0];
            const double q = pq[1];
            if (p == 0)
                continue;
            out[count++] = makeSection(p * k + k2 + q, 2 * k2 - 2 * q, k2 - p * k + q, k2, 2 * k2, k2);
        }
        return count;
    }
    // Slope 0 is the same first-order section for every type.
    const double *d = slope == 0 ? crossoverTable[FilterLinkwitzRiley][0] : crossoverTable[type][slope];
    for (int slot = 0; slot < 4; ++slot) {
        if (d[slot] == 0)
            continue;
        if (slot == 0 && isOddOrder(slope))
            out[count++] = makeSection(d[0] + t, t - d[0], 0, t, t, 0);
        else
            out[count++] = makeSection(1 + d[slot] * s, -2 * c, 1 - d[slot] * s, (1 - c) / 2, 1 - c, (1 - c) / 2);
    }
    return count;
}

} // namespace

void bandLevel(const Band &band, double *out)
{
    Section sections[1];
    cascade(sections, bandSections(band, sections), out);
}

void highPassLevel(const Crossover &filter, double *out)
{
    Section sections[4];
    cascade(sections, highPassSections(filter, sections), out);
}

void lowPassLevel(const Crossover &filter, double *out)
{
    Section sections[4];
    cascade(sections, lowPassSections(filter, sections), out);
}

void totalLevel(const Band *bands, int bandCount, const Crossover &highPass, const Crossover &lowPass,
                double *out)
{
    bandCount = bounded(bandCount, 0, 31);
    Section sections[MaxSections];
    int count = highPassSections(highPass, sections);
    count += lowPassSections(lowPass, sections + count);
    for (int i = 0; i < bandCount; ++i)
        count += bandSections(bands[i], sections + count);
    if (tryFastCascade(sections, count, out))
        return;

    // A factor out of range (device values far out of range): the sum of every part's own level,
    // each of which may be infinite or NaN on its own.
    double part[GridPoints];
    std::fill(out, out + GridPoints, 0.0);
    for (int i = 0; i < bandCount; ++i) {
        bandLevel(bands[i], part);
        for (int k = 0; k < GridPoints; ++k)
            out[k] += part[k];
    }
    highPassLevel(highPass, part);
    for (int k = 0; k < GridPoints; ++k)
        out[k] += part[k];
    lowPassLevel(lowPass, part);
    for (int k = 0; k < GridPoints; ++k)
        out[k] += part[k];
}

const double *gridDecades() { return gridTables().decades; }

bool pathRuns(Path path)
{
#ifdef QV_X86_COPIES
    // Also when called from another file's static initialisation.
    __builtin_cpu_init();
#endif
    switch (path) {
    case Path::Plain:
    case Path::Baseline:
        return true;
    case Path::Avx2:
#ifdef QV_X86_COPIES
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    case Path::Avx512:
#ifdef QV_X86_COPIES
        return __builtin_cpu_supports("avx512f");
#else
        return false;
#endif
    }
    return false;
}

Path bestPath()
{
    for (Path path : {Path::Avx512, Path::Avx2})
        if (pathRuns(path))
            return path;
    return Path::Baseline;
}

Path activePath() { return Path(selectedPath().load(std::memory_order_relaxed)); }

bool usePath(Path path)
{
    if (!pathRuns(path))
        return false;
    selectedPath().store(int(path), std::memory_order_relaxed);
    return true;
}

const char *pathName(Path path)
{
    switch (path) {
    case Path::Plain:
        return "plain";
    case Path::Baseline:
        return "baseline";
    case Path::Avx2:
        return "avx2";
    case Path::Avx512:
        return "avx512";
    }
    return "";
}

} // namespace EqResponse
