// The EQ response's curves over whole channels, device values far out of range included: the
// channel's level is the sum of its parts' levels, and no curve is written past the grid.

#include "controls/EqResponse.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(EqResponse::Crossover)

namespace {

// One channel as the response functions take it.
struct Channel
{
    std::vector<EqResponse::Band> bands;
    EqResponse::Crossover highPass;
    EqResponse::Crossover lowPass;
};

// Bands spread over the range, each with its own bandwidth; gain code -1 gives every band its
// own boost or cut (540 + 4 * band).
Channel spreadBands(int count, int gain, EqResponse::Crossover highPass, EqResponse::Crossover lowPass)
{
    Channel ch{{}, highPass, lowPass};
    for (int i = 0; i < count; ++i)
        ch.bands.push_back({int(20 * std::pow(1000.0, i / 30.0)), (i * 37) % 134, gain >= 0 ? gain : 540 + 4 * i});
    return ch;
}

constexpr int Tail = 16;
constexpr double Untouched = -12345.678;

// One curve, written into a buffer longer than the grid whose tail must stay as it was.
template <typename Compute>
std::vector<double> curve(Compute compute, bool *overrun)
{
    std::vector<double> buffer(EqResponse::GridPoints + Tail, Untouched);
    compute(buffer.data());
    for (int k = EqResponse::GridPoints; k < int(buffer.size()); ++k)
        *overrun |= buffer[k] != Untouched;
    buffer.resize(EqResponse::GridPoints);
    return buffer;
}

// Equal to rounding, or non-finite alike.
bool close(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return (std::isnan(a) && std::isnan(b)) || a == b;
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

} // namespace

class TestEqResponse : public QObject
{
    Q_OBJECT

private slots:
    void totalIsTheSumOfItsParts_data();
    void totalIsTheSumOfItsParts();
};

void TestEqResponse::totalIsTheSumOfItsParts_data()
{
    QTest::addColumn<int>("bandCount");
    QTest::addColumn<int>("gain");      // code of every band, -1: 540 + 4 * band
    QTest::addColumn<int>("loudBands"); // this many bands from the ninth on at 1 kHz, code 6000
    QTest::addColumn<EqResponse::Crossover>("highPass");
    QTest::addColumn<EqResponse::Crossover>("lowPass");

    const EqResponse::Crossover off20{20, 0, 3}, off20k{20000, 0, 3};
    QTest::newRow("31 bands, Linkwitz-Riley 48 dB/oct") << 31 << -1 << 0 << EqResponse::Crossover{80, 0, 7}
                                                        << EqResponse::Crossover{8000, 0, 7};
    QTest::newRow("31 bands, Bessel 36 dB/oct") << 31 << -1 << 0 << EqResponse::Crossover{80, 2, 5}
                                                << EqResponse::Crossover{8000, 2, 5};
    QTest::newRow("10 bands, Butterworth 18 and 30 dB/oct") << 10 << -1 << 0 << EqResponse::Crossover{60, 1, 2}
                                                            << EqResponse::Crossover{15000, 1, 4};
    QTest::newRow("one band, Bessel 6 and 48 dB/oct") << 1 << 720 << 0 << EqResponse::Crossover{200, 2, 0}
                                                      << EqResponse::Crossover{3000, 2, 7};
    QTest::newRow("two bands, no filters") << 2 << 480 << 0 << off20 << off20k;
    QTest::newRow("flat") << 31 << 600 << 0 << off20 << off20k;
    // Device values far out of range: products of power gains beyond a double's range.
    QTest::newRow("every band +280 dB") << 31 << 3400 << 0 << off20 << off20k;
    QTest::newRow("seven bands +540 dB among +280 dB") << 31 << 3400 << 7 << off20 << off20k;
    QTest::newRow("every band at the lowest code, both filters") << 31 << 0 << 0 << EqResponse::Crossover{80, 1, 7}
                                                                 << EqResponse::Crossover{8000, 1, 7};
    QTest::newRow("one band at the highest code") << 3 << 65535 << 0 << EqResponse::Crossover{80, 0, 3} << off20k;
    QTest::newRow("filters above half the sample rate") << 5 << -1 << 0 << EqResponse::Crossover{48000, 0, 7}
                                                        << EqResponse::Crossover{65535, 1, 6};
}

void TestEqResponse::totalIsTheSumOfItsParts()
{
    QFETCH(int, bandCount);
    QFETCH(int, gain);
    QFETCH(int, loudBands);
    QFETCH(EqResponse::Crossover, highPass);
    QFETCH(EqResponse::Crossover, lowPass);

    Channel ch = spreadBands(bandCount, gain, highPass, lowPass);
    for (int i = 8; i < 8 + loudBands; ++i)
        ch.bands[i] = {1000, 40, 6000};

    bool overrun = false;
    const std::vector<double> total = curve(
        [&](double *out) {
            EqResponse::totalLevel(ch.bands.data(), int(ch.bands.size()), ch.highPass, ch.lowPass, out);
        },
        &overrun);
    std::vector<double> sum = curve([&](double *out) { EqResponse::highPassLevel(ch.highPass, out); }, &overrun);
    const std::vector<double> lowPassCurve =
        curve([&](double *out) { EqResponse::lowPassLevel(ch.lowPass, out); }, &overrun);
    for (int k = 0; k < EqResponse::GridPoints; ++k)
        sum[k] += lowPassCurve[k];
    for (const EqResponse::Band &band : ch.bands) {
        const std::vector<double> part = curve([&](double *out) { EqResponse::bandLevel(band, out); }, &overrun);
        for (int k = 0; k < EqResponse::GridPoints; ++k)
            sum[k] += part[k];
    }
    QVERIFY(!overrun);
    for (int k = 0; k < EqResponse::GridPoints; ++k)
        QVERIFY2(close(total[k], sum[k]), qPrintable(QStringLiteral("point %1: %2, want %3")
                                                         .arg(k)
                                                         .arg(total[k], 0, 'g', 17)
                                                         .arg(sum[k], 0, 'g', 17)));
}

QUORVEL_GUILESS_TEST_MAIN(TestEqResponse)
#include "tst_eqresponse.moc"
