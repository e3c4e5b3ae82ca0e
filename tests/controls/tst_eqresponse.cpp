// The EQ response's copies for each instruction set: every one the processor runs gives the same
// levels, to the bit, as the baseline copy, and the plain scalar code's levels to rounding; the
// program starts on the best copy the processor runs.

#include "controls/EqResponse.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

using EqResponse::Path;

Q_DECLARE_METATYPE(EqResponse::Path)
Q_DECLARE_METATYPE(EqResponse::Crossover)

namespace {

// One channel as the response functions take it.
struct Channel
{
    std::vector<EqResponse::Band> bands;
    EqResponse::Crossover highPass;
    EqResponse::Crossover lowPass;
};

// Thirty-one bands spread over the range, each with its own bandwidth; gain code -1 gives every
// band its own boost or cut (540 + 4 * band).
Channel spreadBands(int count, int gain, EqResponse::Crossover highPass, EqResponse::Crossover lowPass)
{
    Channel ch{{}, highPass, lowPass};
    for (int i = 0; i < count; ++i)
        ch.bands.push_back({int(20 * std::pow(1000.0, i / 30.0)), (i * 37) % 134, gain >= 0 ? gain : 540 + 4 * i});
    return ch;
}

// Every level a channel's display uses, computed on one path. Each curve is written into a
// buffer longer than the grid, whose tail must stay as it was.
struct Levels
{
    std::vector<std::vector<double>> curves;
    bool overrun = false;
};

constexpr int Tail = 16;
constexpr double Untouched = -12345.678;

Levels levelsOn(Path path, const Channel &ch)
{
    EqResponse::usePath(path);
    Levels levels;
    auto add = [&levels](auto compute) {
        std::vector<double> buffer(EqResponse::GridPoints + Tail, Untouched);
        compute(buffer.data());
        for (int k = EqResponse::GridPoints; k < int(buffer.size()); ++k)
            levels.overrun |= buffer[k] != Untouched;
        buffer.resize(EqResponse::GridPoints);
        levels.curves.push_back(buffer);
    };
    add([&](double *out) { EqResponse::totalLevel(ch.bands.data(), int(ch.bands.size()), ch.highPass, ch.lowPass, out); });
    add([&](double *out) { EqResponse::highPassLevel(ch.highPass, out); });
    add([&](double *out) { EqResponse::lowPassLevel(ch.lowPass, out); });
    for (const EqResponse::Band &band : ch.bands)
        add([&](double *out) { EqResponse::bandLevel(band, out); });
    return levels;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Equal to rounding, or non-finite alike.
bool close(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return (std::isnan(a) && std::isnan(b)) || a == b;
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

QString where(size_t curve, int k, double got, double want)
{
    return QStringLiteral("curve %1 (0 total, 1 high-pass, 2 low-pass, then the bands) point %2: %3, want %4")
        .arg(curve)
        .arg(k)
        .arg(got, 0, 'g', 17)
        .arg(want, 0, 'g', 17);
}

} // namespace

class TestEqResponse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_startPath = EqResponse::activePath(); }
    void cleanup() { EqResponse::usePath(EqResponse::bestPath()); }

    void startsOnTheBestPath();
    void everyPathGivesTheSameLevels_data();
    void everyPathGivesTheSameLevels();

private:
    Path m_startPath = Path::Plain;
};

void TestEqResponse::startsOnTheBestPath()
{
    QCOMPARE(m_startPath, EqResponse::bestPath());
    QVERIFY(EqResponse::pathRuns(EqResponse::bestPath()));
    // Nothing wider than the best path runs.
    for (Path wider = EqResponse::bestPath(); wider != Path::Avx512;) {
        wider = Path(int(wider) + 1);
        QVERIFY2(!EqResponse::pathRuns(wider), EqResponse::pathName(wider));
    }
    // A path the processor lacks is refused and leaves the current one in place.
    for (Path path : {Path::Avx2, Path::Avx512}) {
        if (EqResponse::pathRuns(path))
            continue;
        QVERIFY(!EqResponse::usePath(path));
        QCOMPARE(EqResponse::activePath(), EqResponse::bestPath());
    }
}

void TestEqResponse::everyPathGivesTheSameLevels_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<int>("bandCount");
    QTest::addColumn<int>("gain"); // code of every band, -1: 540 + 4 * band
    QTest::addColumn<int>("loudBands"); // this many bands from the ninth on at 1 kHz, code 6000
    QTest::addColumn<EqResponse::Crossover>("highPass");
    QTest::addColumn<EqResponse::Crossover>("lowPass");

    const EqResponse::Crossover off20{20, 0, 3}, off20k{20000, 0, 3};
    struct Case
    {
        const char *name;
        int bandCount, gain, loudBands;
        EqResponse::Crossover highPass, lowPass;
    };
    const Case cases[] = {
        {"31 bands, Linkwitz-Riley 48 dB/oct", 31, -1, 0, {80, 0, 7}, {8000, 0, 7}},
        {"31 bands, Bessel 36 dB/oct", 31, -1, 0, {80, 2, 5}, {8000, 2, 5}},
        {"10 bands, Butterworth 18 and 30 dB/oct", 10, -1, 0, {60, 1, 2}, {15000, 1, 4}},
        {"one band, Bessel 6 and 48 dB/oct", 1, 720, 0, {200, 2, 0}, {3000, 2, 7}},
        {"two bands, no filters", 2, 480, 0, off20, off20k},
        {"flat", 31, 600, 0, off20, off20k},
        {"every band +280 dB", 31, 3400, 0, off20, off20k},
        {"seven bands +540 dB among +280 dB", 31, 3400, 7, off20, off20k},
        {"every band at the lowest code, both filters", 31, 0, 0, {80, 1, 7}, {8000, 1, 7}},
        {"one band at the highest code", 3, 65535, 0, {80, 0, 3}, off20k},
    };
    for (Path path : {Path::Baseline, Path::Avx2, Path::Avx512})
        for (const Case &c : cases)
            QTest::addRow("%s: %s", EqResponse::pathName(path), c.name)
                << path << c.bandCount << c.gain << c.loudBands << c.highPass << c.lowPass;
}

void TestEqResponse::everyPathGivesTheSameLevels()
{
    QFETCH(Path, path);
    QFETCH(int, bandCount);
    QFETCH(int, gain);
    QFETCH(int, loudBands);
    QFETCH(EqResponse::Crossover, highPass);
    QFETCH(EqResponse::Crossover, lowPass);
    if (!EqResponse::pathRuns(path))
        QSKIP("the processor does not run this path");

    Channel ch = spreadBands(bandCount, gain, highPass, lowPass);
    for (int i = 8; i < 8 + loudBands; ++i)
        ch.bands[i] = {1000, 40, 6000};

    const Levels got = levelsOn(path, ch);
    const Levels baseline = levelsOn(Path::Baseline, ch);
    const Levels plain = levelsOn(Path::Plain, ch);
    QVERIFY(!got.overrun);
    QVERIFY(!plain.overrun);
    for (size_t c = 0; c < got.curves.size(); ++c) {
        for (int k = 0; k < EqResponse::GridPoints; ++k) {
            const double v = got.curves[c][k];
            QVERIFY2(sameBits(v, baseline.curves[c][k]), qPrintable(where(c, k, v, baseline.curves[c][k])));
            QVERIFY2(close(v, plain.curves[c][k]), qPrintable(where(c, k, v, plain.curves[c][k])));
        }
    }
}

QUORVEL_GUILESS_TEST_MAIN(TestEqResponse)
#include "tst_eqresponse.moc"
