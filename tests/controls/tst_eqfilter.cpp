// Response of the EQ display model, checked against a direct evaluation of the biquad
// formulas written out below, independent of the model's own tables and shortcuts.

#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const double kTwoPi = 6.2831852;
// Equals kTwoPi / 96000 rounded to seven digits, and is used for corner and centre frequencies,
// while gridAngle divides at full precision. The two differ by less than one part in ten million,
// but on a steep slope that already exceeds the 1e-8 dB tolerance, so they cannot be swapped or
// merged.
const double kCorner = 6.544985e-05;

// Converts grid point k to the angle at which a section is evaluated, for example 1000 Hz to about
// 0.06545 rad.
double gridAngle(int k) { return kTwoPi * freqGrid[k] / 96000; }

// Looks for an exact match, so f has to be written just as the grid stores it. A frequency between
// two grid points gives -1, which is no valid index into a curve; FreqToGridIndex is the call that
// accepts other frequencies.
int gridIndexOf(double f)
{
    for (int k = 0; k < FreqGridSize; ++k)
        if (freqGrid[k] == f)
            return k;
    return -1;
}

// Level in dB of one section a0..a2 / b0..b2 at angle w, exactly as the display model defines it.
double level(double a0, double a1, double a2, double b0, double b1, double b2, double w)
{
    // Keeps the divisions below finite when the leading coefficient is zero.
    if (a0 == 0)
        a0 = 1e-10;
    // Numerator and denominator are both multiplied by e^(jw), which has magnitude 1 and so leaves
    // their ratio alone. That makes the polynomial z + a1/a0 + (a2/a0) / z, whose real and
    // imaginary parts need just one sine and one cosine. First-order sections pass a2 = b2 = 0.
    const double c = std::cos(w), s = std::sin(w);
    const double dr = c + a1 / a0 + (a2 / a0) * c, di = s - (a2 / a0) * s;
    const double nr = (b0 / a0) * c + b1 / a0 + (b2 / a0) * c, ni = (b0 / a0) * s - (b2 / a0) * s;
    // The fraction is a power ratio, hence the square root before the 20 * log10. A numerator
    // equal to the denominator gives 0 dB.
    return 20 * std::log10(std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
}

// Level in dB at grid point k of one peaking band, given by its stored codes. The result is linear
// in neither gain nor width, so bands are combined by adding these levels, not their codes.
double refPeaking(int f, int gainCode, int bwIndex, int k)
{
    // The centre is first moved to the nearest grid point, as bandUsesNearestGridPoint expects of
    // the model. Using f directly would shift the reference for bands that lie between grid
    // points.
    const double w0 = freqGrid[FreqToGridIndex(f)] * kCorner;
    // Gain codes are tenths of a dB around 600, so 720 is +12 dB and 480 is -12 dB. Dividing by 40
    // gives the square root of the amplitude gain: 720 makes a = 1.995, and the numerator's a over
    // the denominator's 1 / a yields a * a = 3.98, which is 12 dB at the centre.
    const double a = std::pow(10.0, ((gainCode - 600) / 10.0) / 40);
    // Width in octaves: index 0 is 0.05, 133 is 1.38 and 295 is 3.0.
    const double n = bwIndex * 0.01 + 0.05;
    // The constant is ln(2) / 2, from the usual octave-bandwidth formula for a digital peaking
    // filter. The factor w0 / sin(w0) compensates for the frequency warping that grows towards the
    // top of the range.
    const double alpha = std::sin(w0) * std::sinh(0.34657359 * n * w0 / std::sin(w0));
    return level(1 + alpha / a, -2 * std::cos(w0), 1 - alpha / a, 1 + alpha * a, -2 * std::cos(w0), 1 - alpha * a,
                 gridAngle(k));
}

// Crossover rows: values per slot, and the Bessel divisor of the high-pass.
struct Row
{
    // Damping per section, equal to 1 / (2Q): 0.70422535 stands for Q 0.71 and 1.0 for Q 0.5. A
    // row holds slope / 2 + 1 values. For even slopes the first value belongs to a first-order
    // section, the others to second-order ones.
    std::vector<double> d;
    double divisor;
};

// Slope indexes the tables unchecked and has to be 0 to 7; both callers return early for 8 and
// above. Slope n means order n + 1, or 6 * (n + 1) dB per octave.
Row highPassRow(int type, int slope)
{
    static const std::vector<std::vector<double>> lr = {
        {1.0}, {1.0}, {1.0, 0.70422535211}, {0.70422535211, 0.70422535211}, {1.0, 0.62, 0.62}, {1.0, 0.5, 0.5},
        {1.0, 0.453134315, 0.92592592593, 0.453134315}, {0.92592592593, 0.373134315, 0.92592592593, 0.373134315}};
    static const std::vector<std::vector<double>> bwth = {
        {0.70422535}, {0.70422535}, {1.0, 0.5}, {0.92592593, 0.38167939}, {1.0, 0.8064616129, 0.3086417953},
        {0.96153846, 0.70422535211, 0.2590673575}, {1.0, 0.90909090909, 0.625, 0.2222222222},
        {0.98039216, 0.83333333, 0.55555556, 0.1953125}};
    static const std::vector<std::vector<double>> bes = {
        {0.70422535}, {0.70422535}, {0.756, 0.72463768}, {0.96153846, 0.61728395},
        {0.6656, 0.8928571428, 0.54347826}, {0.980392156, 0.819672131, 0.490196},
        {0.5937, 0.943396226415, 0.757575757576, 0.4424778761}, {0.98039216, 0.89285714, 0.70422535, 0.40650406}};
    static const double div[8] = {1.2683112435, 1.2683112435, 1.2854981442, 1.5006420029,
                                  1.3854981442, 1.5554981442, 1.5554981442, 1.679120141};
    // Type 0 and type 1 keep the corner where it is set, so their divisor is 1.
    if (type == 0)
        return {lr[slope], 1.0};
    if (type == 1)
        return {bwth[slope], 1.0};
    // Any type other than 0 or 1 ends here. The low-pass reference has its own Bessel
    // coefficients, so these rows serve the high-pass alone.
    return {bes[slope], div[slope]};
}

double refHighPass(int f, int type, int slope, int k)
{
    // A high-pass at 20 Hz counts as off whatever its slope, and so does slope 8 or more at any
    // frequency. This also protects the table lookup below.
    if (f == 20 || slope >= 8)
        return 0;
    const Row row = highPassRow(type, slope);
    // The Bessel divisor lowers the corner the sections are built for: 1000 Hz at slope 1 is
    // computed at 1000 / 1.2683, about 788 Hz.
    const double w0 = f / row.divisor * kCorner;
    const double c = std::cos(w0), s = std::sin(w0), t = std::tan(w0 / 2);
    double sum = 0;
    for (size_t i = 0; i < row.d.size(); ++i) {
        const double d = row.d[i];
        // An even slope has odd order and needs one first-order section. Slope 4, for instance, is
        // order 5: one first-order section and two second-order ones. Odd slopes use second-order
        // sections throughout.
        if (i == 0 && slope % 2 == 0)
            sum += level(1 + d * t, d * t - 1, 0, 1, -1, 0, gridAngle(k));
        else
            sum += level(1 + d * s, -2 * c, 1 - d * s, (1 + c) / 2, -(1 + c), (1 + c) / 2, gridAngle(k));
    }
    return sum;
}

double refLowPass(int f, int type, int slope, int k)
{
    // Mirror of the high-pass rule: 20000 Hz or slope 8 and above is off.
    if (f == 20000 || slope >= 8)
        return 0;
    // Bessel low-passes from slope 1 up are built from p and q pairs instead of a damping value.
    // Slope 0 falls through to the common path, which is why the first row is empty.
    if (type == 2 && slope > 0) {
        struct Bessel { double divisor; std::vector<std::pair<double, double>> pq; };
        static const Bessel rows[8] = {
            {1, {}},
            {1.3616541287, {{1.0, 0.3333333333}}},
            {1.75567236868, {{0.5693712514, 0.154812441}, {0.430628846, 0}}},
            {2.1139176749, {{0.369, 0.087858766}, {0.6278294896, 0.109408}}},
            {1, {{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}}},
            {1, {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}}},
            {1, {{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}},
            {3.17961723751,
             {{0.117235677, 0.02064747}, {0.226516664, 0.0259273886}, {0.3067559, 0.0294683265},
              {0.3494916166, 0.031272257}}}};
        // Pre-warped corner after scaling by the row's divisor. With a divisor of 1 the scaling is
        // already contained in p and q.
        const double kk = std::tan(f / rows[slope].divisor * kCorner / 2);
        double sum = 0;
        for (const auto &pq : rows[slope].pq) {
            // Each pair is the analog section 1 / (q s^2 + p s + 1), turned into a digital one by
            // the bilinear transform. Where q is 0 it shrinks to first order, and the extra factor
            // cancels between numerator and denominator; this is how slopes 2, 4 and 6 reach their
            // odd order.
            const double p = pq.first, q = pq.second;
            sum += level(p * kk + kk * kk + q, 2 * kk * kk - 2 * q, kk * kk - p * kk + q, kk * kk, 2 * kk * kk,
                         kk * kk, gridAngle(k));
        }
        return sum;
    }
    // At slope 0 the low-pass uses damping 1 for each type, whereas the high-pass takes it from
    // the table. So a BW low-pass is 3.01 dB down at its corner and a BW high-pass just 1.75 dB.
    const std::vector<double> d = slope == 0 ? std::vector<double>{1.0} : highPassRow(type, slope).d;
    // No divisor here, since Bessel rows with one have already returned above.
    const double w0 = f * kCorner;
    const double c = std::cos(w0), s = std::sin(w0), t = std::tan(w0 / 2);
    double sum = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i == 0 && slope % 2 == 0)
            sum += level(d[0] + t, t - d[0], 0, t, t, 0, gridAngle(k));
        else
            sum += level(1 + d[i] * s, -2 * c, 1 - d[i] * s, (1 - c) / 2, 1 - c, (1 - c) / 2, gridAngle(k));
    }
    return sum;
}

// Both filters are given as frequency, type, slope, high-pass first. The values are narrowed to
// the record's field widths, so a slope such as 200 still arrives as it is.
void setCrossover(Crossover &x, int hp, int hpType, int hpSlope, int lp, int lpType, int lpSlope)
{
    x.hpFreq = uint16_t(hp);
    x.hpType = uint8_t(hpType);
    x.hpSlope = uint8_t(hpSlope);
    x.lpFreq = uint16_t(lp);
    x.lpType = uint8_t(lpType);
    x.lpSlope = uint8_t(lpSlope);
}

const QRect outputPlot(46, 10, 700, 240);

} // namespace

// The tests write their case into the global editImage, bind a filter to that channel and compare
// its curves with the reference functions above. The record has to be filled before bind or
// setView, because that is when the model loads it.
class TestEQFilter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so the values one case writes
    // into the global images do not reach the next.
    void init() { InitDataModel(); }

    void peakingBand_data();
    void peakingBand();
    void flatBandIsExactlyZero_data();
    void flatBandIsExactlyZero();
    void bandUsesNearestGridPoint();
    void crossoverAtCorner_data();
    void crossoverAtCorner();
    void crossoverOff_data();
    void crossoverOff();
    void allPassBandFrequency();
    void factoryOutputChannel();
    void editedInputChannel();
    void wholeChannel_data();
    void wholeChannel();
    void outlineGeometry();
    void nonFiniteSumStaysOnZeroLine();
    void unboundModel();
};

void TestEQFilter::peakingBand_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("bwIndex");
    QTest::addColumn<double>("probe");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("+12 dB at centre") << 1000 << 720 << 133 << 1000.0 << 12.0 << 0.01;
    QTest::newRow("+12 dB octave below") << 1000 << 720 << 133 << 500.0 << 3.9 << 0.05;
    QTest::newRow("+12 dB octave above") << 1000 << 720 << 133 << 2000.0 << 3.9 << 0.05;
    QTest::newRow("-12 dB at centre") << 1000 << 480 << 133 << 1000.0 << -12.0 << 0.01;
    QTest::newRow("-12 dB octave below") << 1000 << 480 << 133 << 500.0 << -3.9 << 0.05;
    QTest::newRow("-12 dB octave above") << 1000 << 480 << 133 << 2000.0 << -3.9 << 0.05;
    // The band is set to 20 Hz but probed at 20.3. With a width of 0.05 octave, the level there
    // would be well below 5 dB if the centre had not moved to the grid.
    QTest::newRow("narrowest, low") << 20 << 650 << 0 << 20.3 << 5.0 << 0.2;
    QTest::newRow("widest, top") << 20000 << 700 << 295 << 20000.0 << 10.0 << 0.01;
}

void TestEQFilter::peakingBand()
{
    QFETCH(int, freq);
    QFETCH(int, gain);
    QFETCH(int, bwIndex);
    QFETCH(double, probe);
    QFETCH(double, expected);
    QFETCH(double, tolerance);

    EqBand &band = editImage.inputs[4].bands[3];
    band.freq = uint16_t(freq);
    band.gain = uint16_t(gain);
    band.bwIndex = uint16_t(bwIndex);
    EQFilter filter;
    filter.bind(4, EQFilter::InputSide);
    filter.computeBand(3);

    // The probe has to be a grid frequency; the check stops the test before a -1 is used as an
    // index.
    const int k = gridIndexOf(probe);
    QVERIFY(k >= 0);
    QVERIFY2(std::abs(filter.bandCurve(3)[k] - expected) <= tolerance,
             qPrintable(QString::number(filter.bandCurve(3)[k], 'f', 4)));
    // Every grid point against the direct evaluation.
    for (int j = 0; j < FreqGridSize; ++j)
        QVERIFY2(std::abs(filter.bandCurve(3)[j] - refPeaking(freq, gain, bwIndex, j)) < 1e-9, qPrintable(QString::number(j)));
}

void TestEQFilter::flatBandIsExactlyZero_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("bwIndex");
    QTest::newRow("20 Hz narrowest") << 20 << 0;
    QTest::newRow("1 kHz default") << 1000 << 133;
    QTest::newRow("20 kHz widest") << 20000 << 295;
    QTest::newRow("device index above range") << 5000 << 400;
}

void TestEQFilter::flatBandIsExactlyZero()
{
    QFETCH(int, freq);
    QFETCH(int, bwIndex);
    for (EqBand &band : editImage.outputs[2].bands) {
        band.freq = uint16_t(freq);
        band.bwIndex = uint16_t(bwIndex);
    }
    // Both filters are given a real slope and are off through their frequencies alone, so the
    // total curve checked at the end holds nothing but the bands.
    setCrossover(editImage.outputs[2].crossover, 20, 0, 3, 20000, 0, 3);
    EQFilter filter;
    filter.bind(2, EQFilter::OutputSide);
    for (int i = 0; i < OutputBandCount; ++i) {
        filter.computeBand(i);
        for (int k = 0; k < FreqGridSize; ++k)
            QCOMPARE(filter.bandCurve(i)[k], 0.0);
    }
    // QCOMPARE on doubles allows a relative error, which leaves no room at all when the expected
    // value is 0. These comparisons are therefore exact.
    for (int k = 0; k < FreqGridSize; ++k)
        QCOMPARE(filter.totalCurve()[k], 0.0);
}

void TestEQFilter::bandUsesNearestGridPoint()
{
    // 1000 and 1010 Hz share their nearest grid point. The gain of +9 dB matters: with flat bands
    // the curves would agree wherever the centres were.
    editImage.inputs[0].bands[0].freq = 1000;
    editImage.inputs[0].bands[0].gain = 690;
    editImage.inputs[1].bands[0].freq = 1010;
    editImage.inputs[1].bands[0].gain = 690;
    EQFilter a, b;
    a.bind(0, EQFilter::InputSide);
    b.bind(1, EQFilter::InputSide);
    a.computeBand(0);
    b.computeBand(0);
    for (int k = 0; k < FreqGridSize; ++k)
        QCOMPARE(a.bandCurve(0)[k], b.bandCurve(0)[k]);
}

void TestEQFilter::crossoverAtCorner_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<double>("expected"); // NaN: only the direct evaluation is checked

    const char *types[3] = {"LR", "BW", "Bessel"};
    for (int hp = 1; hp >= 0; --hp)
        for (int type = 0; type < 3; ++type)
            for (int slope = 0; slope < 8; ++slope) {
                // Rows left at NaN have no simple corner level to state and rely on the reference
                // curve.
                double expected = qQNaN();
                // Q 0.5 gives 20 * log10(0.5) = -6.02 dB at the corner.
                if (hp && type == 0 && slope == 1)
                    expected = -6.02;
                if (hp && type == 1 && slope == 1)
                    expected = -2.975; // Q 0.71 at its own corner
                if (hp && type == 0 && slope == 0)
                    expected = -3.01;
                // The first-order section has damping 0.704 here: 1 / sqrt(1 + 0.704 * 0.704) is
                // -1.75 dB.
                if (hp && type == 1 && slope == 0)
                    expected = -1.75;
                if (!hp && slope == 0)
                    expected = -3.01;
                if (!hp && type == 2 && (slope == 1 || slope == 2 || slope == 5 || slope == 7))
                    expected = -3.01;
                QTest::addRow("%s %s %d dB/oct", hp ? "HP" : "LP", types[type], 6 * (slope + 1))
                    << bool(hp) << type << slope << expected;
            }
}

void TestEQFilter::crossoverAtCorner()
{
    QFETCH(bool, highPass);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(double, expected);

    Crossover &x = editImage.outputs[5].crossover;
    // The opposite filter is switched off by slope 8, so its curve must be zero and the total must
    // equal the curve under test.
    if (highPass)
        setCrossover(x, 1000, type, slope, 20000, 0, 8);
    else
        setCrossover(x, 20, 0, 8, 1000, type, slope);
    EQFilter filter;
    filter.bind(5, EQFilter::OutputSide);
    filter.computeHighPass();
    filter.computeLowPass();

    const double *curve = highPass ? filter.hpCurve() : filter.lpCurve();
    const double *other = highPass ? filter.lpCurve() : filter.hpCurve();
    const int k1000 = gridIndexOf(1000);
    if (!std::isnan(expected))
        QVERIFY2(std::abs(curve[k1000] - expected) <= 0.01, qPrintable(QString::number(curve[k1000], 'f', 4)));
    for (int k = 0; k < FreqGridSize; ++k) {
        const double ref = highPass ? refHighPass(1000, type, slope, k) : refLowPass(1000, type, slope, k);
        QVERIFY2(std::abs(curve[k] - ref) < 1e-8,
                 qPrintable(QStringLiteral("k=%1 got %2 want %3").arg(k).arg(curve[k]).arg(ref)));
        QCOMPARE(other[k], 0.0);
        QCOMPARE(filter.totalCurve()[k], curve[k]);
    }
    // Every filter of this kind cuts: below the pass band it is well under the corner level.
    const int far = highPass ? FreqToGridIndex(100) : FreqToGridIndex(10000);
    QVERIFY(curve[far] < curve[k1000]);
}

void TestEQFilter::crossoverOff_data()
{
    QTest::addColumn<int>("hp");
    QTest::addColumn<int>("hpSlope");
    QTest::addColumn<int>("lp");
    QTest::addColumn<int>("lpSlope");
    // The first row switches off by frequency with a valid slope, the second by slope with an
    // ordinary frequency, so neither rule can hide behind the other.
    QTest::newRow("hp at 20 Hz, lp at 20 kHz") << 20 << 3 << 20000 << 3;
    QTest::newRow("slope 8 anywhere") << 1000 << 8 << 1000 << 8;
    QTest::newRow("slope beyond 8 from the device") << 500 << 200 << 500 << 9;
}

void TestEQFilter::crossoverOff()
{
    QFETCH(int, hp);
    QFETCH(int, hpSlope);
    QFETCH(int, lp);
    QFETCH(int, lpSlope);
    setCrossover(editImage.inputs[7].crossover, hp, 2, hpSlope, lp, 2, lpSlope);
    EQFilter filter;
    filter.bind(7, EQFilter::InputSide);
    filter.computeHighPass();
    filter.computeLowPass();
    for (int k = 0; k < FreqGridSize; ++k) {
        QCOMPARE(filter.hpCurve()[k], 0.0);
        QCOMPARE(filter.lpCurve()[k], 0.0);
    }
}

void TestEQFilter::allPassBandFrequency()
{
    // Output: drawn at the frequency of the defaults image.
    EqBand &out = editImage.outputs[3].bands[30];
    out.bandType = BandAllPass;
    out.freq = 80;
    out.gain = 700;
    // Set far away from the 80 Hz in the edit image, so that a curve drawn at the wrong one of the
    // two frequencies cannot pass.
    defaultsImage.outputs[3].bands[30].freq = 20000;
    EQFilter filter;
    filter.bind(3, EQFilter::OutputSide);
    QCOMPARE(filter.freq(30), 20000);
    filter.computeBand(30);
    for (int k = 0; k < FreqGridSize; ++k)
        QVERIFY(std::abs(filter.bandCurve(30)[k] - refPeaking(20000, 700, 133, k)) < 1e-9);

    // Input: the band type changes nothing.
    EqBand &in = editImage.inputs[3].bands[9];
    in.bandType = BandAllPass;
    in.freq = 80;
    defaultsImage.inputs[3].bands[9].freq = 20000;
    // Binding the same object again replaces its output channel with an input; the frequency now
    // comes from the edit image despite the band type.
    filter.bind(3, EQFilter::InputSide);
    QCOMPARE(filter.freq(9), 80);
}

void TestEQFilter::factoryOutputChannel()
{
    for (int ch = 0; ch < OutputCount; ++ch) {
        const OutputChannel &rec = editImage.outputs[ch];
        const Crossover &x = rec.crossover;
        EQFilter filter;
        filter.bind(ch, EQFilter::OutputSide);
        QCOMPARE(filter.bandCount(), 31);
        for (int k = 0; k < FreqGridSize; ++k) {
            double ref = 0;
            // Flat bands are left out of the reference, as they add exactly 0 dB.
            for (const EqBand &b : rec.bands)
                if (b.gain != 600)
                    ref += refPeaking(b.freq, b.gain, b.bwIndex, k);
            ref += refHighPass(x.hpFreq, x.hpType, x.hpSlope, k) + refLowPass(x.lpFreq, x.lpType, x.lpSlope, k);
            QVERIFY2(std::abs(filter.totalCurve()[k] - ref) < 1e-8, qPrintable(QStringLiteral("ch %1 k %2").arg(ch).arg(k)));
        }
    }
}

void TestEQFilter::editedInputChannel()
{
    // Ten bands in use with both filters: the sum of every contribution.
    InputChannel &rec = editImage.inputs[9];
    // The fifth band is flat at 600, so a band without a contribution sits among the boosts and
    // cuts. Widths run from index 0 to 270, and the frequencies stay at their initial values.
    const int gains[10] = {720, 480, 650, 560, 600, 700, 530, 610, 590, 690};
    for (int i = 0; i < 10; ++i) {
        rec.bands[i].gain = uint16_t(gains[i]);
        rec.bands[i].bwIndex = uint16_t(30 * i);
    }
    setCrossover(rec.crossover, 80, 2, 5, 12000, 1, 6);
    EQFilter filter;
    filter.bind(9, EQFilter::InputSide);
    QCOMPARE(filter.bandCount(), 10);
    for (int k = 0; k < FreqGridSize; ++k) {
        double ref = refHighPass(80, 2, 5, k) + refLowPass(12000, 1, 6, k);
        for (int i = 0; i < 10; ++i)
            ref += gains[i] == 600 ? 0 : refPeaking(rec.bands[i].freq, gains[i], 30 * i, k);
        QVERIFY(std::abs(filter.totalCurve()[k] - ref) < 1e-8);
    }
}

void TestEQFilter::wholeChannel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    // With -1 the codes climb from 540 (-6 dB) at band 0 through 600 at band 15 to 660 (+6 dB) at
    // band 30.
    QTest::addColumn<int>("gain");      // code of every band, -1: 540 + 4 * band
    QTest::addColumn<int>("loudBands"); // this many bands from the ninth on at 1 kHz, far above the range

    // Every filter kind on both sides at once, with every band of the channel boosted or cut.
    const char *types[3] = {"LR", "BW", "Bessel"};
    for (int type = 0; type < 3; ++type)
        for (int slope = 0; slope < 8; ++slope)
            QTest::addRow("%s %d dB/oct, all bands", types[type], 6 * (slope + 1)) << type << slope << -1 << 0;
    // Device values far out of range: the levels add up to thousands of dB, far beyond what a
    // product of power gains holds in a double, and still have to come out as their sum.
    QTest::newRow("every band +280 dB") << 0 << 8 << 3400 << 0;
    QTest::newRow("seven bands +540 dB among +280 dB") << 0 << 8 << 3400 << 7;
    // Seven times 540 dB is 3780 dB at 1 kHz, a power gain of 10^378, while a double ends near 1.8
    // * 10^308. Adding levels in dB stays far inside the range.
    QTest::newRow("seven bands +540 dB, both filters") << 2 << 7 << 600 << 7;
    QTest::newRow("every band at the lowest code, both filters") << 1 << 7 << 0 << 0;
}

void TestEQFilter::wholeChannel()
{
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(int, gain);
    QFETCH(int, loudBands);

    OutputChannel &rec = editImage.outputs[1];
    setCrossover(rec.crossover, 80, type, slope, 8000, type, slope);
    for (int i = 0; i < OutputBandCount; ++i)
        rec.bands[i].gain = uint16_t(gain >= 0 ? gain : 540 + 4 * i);
    // Runs after the loop above because it overwrites bands 8 to 14.
    for (int i = 8; i < 8 + loudBands; ++i) {
        rec.bands[i].gain = 6000;
        rec.bands[i].freq = 1000; // all on top of each other
    }
    EQFilter filter;
    filter.bind(1, EQFilter::OutputSide);
    for (int k = 0; k < FreqGridSize; ++k) {
        double ref = refHighPass(80, type, slope, k) + refLowPass(8000, type, slope, k);
        for (const EqBand &b : rec.bands)
            if (b.gain != 600)
                ref += refPeaking(b.freq, b.gain, b.bwIndex, k);
        // Checked separately so that an overflow in the reference itself is not mistaken for a
        // deviation of the model.
        QVERIFY2(std::isfinite(ref), qPrintable(QString::number(k)));
        QVERIFY2(std::abs(filter.totalCurve()[k] - ref) < 1e-8,
                 qPrintable(QStringLiteral("k=%1 got %2 want %3").arg(k).arg(filter.totalCurve()[k], 0, 'g', 17).arg(ref, 0, 'g', 17)));
    }
}

void TestEQFilter::outlineGeometry()
{
    editImage.outputs[0].bands[17].gain = 720; // 1 kHz
    // Both filters are off, so they cannot pull the +12 dB peak away from the top row.
    setCrossover(editImage.outputs[0].crossover, 20, 0, 8, 20000, 0, 8);
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    // Setting the view also binds the filter to the channel, which is why there is no bind call
    // here.
    geometry.setView(QRect(46, 10, 700, 240), 0, EQFilter::OutputSide);
    // Being an int, w gives w / 3 * 3 = 699 in the last curve check, so the curve ends at 745
    // while the closing corner of the outline is at 746.
    const int w = 700, h = 240;
    QCOMPARE(geometry.plotWidth(), w);
    QCOMPARE(geometry.plotHeight(), h);
    const int y0 = GainToPixel(0, h);
    QCOMPARE(geometry.zeroLineY(), y0 + 10);
    // Points 0 and 242 close the outline on the zero line, so grid point k is found at k + 1.
    // totalPlot is relative to the plot; fillPolygon and curvePolygon include the origin at 46,
    // 10.
    QCOMPARE(geometry.totalPlot()[0], QPointF(0, y0));
    QCOMPARE(geometry.totalPlot()[242], QPointF(w, y0));
    QCOMPARE(geometry.fillPolygon()[0], QPointF(46, y0 + 10));
    QCOMPARE(geometry.fillPolygon()[242], QPointF(w + 46, y0 + 10));
    QCOMPARE(geometry.curvePolygon().size(), FreqGridSize);
    for (int k = 0; k < FreqGridSize; ++k) {
        const int x = FreqToPixel(freqGrid[k], w);
        QCOMPARE(geometry.totalPlot()[k + 1].x(), double(x));
        QCOMPARE(geometry.fillPolygon()[k + 1].x(), double(x + 46));
        // Kept as a float because the stored points are computed in float; a double here would
        // differ in the last digits and fail the comparisons.
        const float y = GainToPixelF(filter.totalCurve()[k], h);
        QCOMPARE(geometry.totalPlot()[k + 1].y(), double(y));
        QCOMPARE(geometry.fillPolygon()[k + 1].y(), double(y + 10));
        // The curve keeps fractions of a pixel in x, unlike the two outlines with their
        // whole-pixel columns.
        QVERIFY(std::abs(geometry.curvePolygon()[k].x() - (FreqToPixelF(freqGrid[k], w) + 46)) < 1e-3);
        QCOMPARE(geometry.curvePolygon()[k].y(), double(y + 10));
    }
    // The 1 kHz peak reaches the top row of the plot.
    QVERIFY(std::abs(geometry.curvePolygon()[gridIndexOf(1000)].y() - 10) < 1e-3);
    // The curve ends exactly at 20 kHz, the right edge.
    QVERIFY(std::abs(geometry.curvePolygon().last().x() - (w / 3 * 3 + 46)) < 1e-3);

    // A second recompute gives the same list, not a longer one.
    filter.recompute();
    geometry.layoutCurve();
    QCOMPARE(geometry.curvePolygon().size(), FreqGridSize);
}

void TestEQFilter::nonFiniteSumStaysOnZeroLine()
{
    // A gain code far out of range from the device overflows the response to infinity.
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    geometry.setView(outputPlot, 6, EQFilter::OutputSide);
    // Copied before the second setView, since the loop below needs the y values from the first
    // layout.
    QPointF before[EqGraphGeometry::OutlinePoints];
    std::copy(geometry.totalPlot(), geometry.totalPlot() + EqGraphGeometry::OutlinePoints, before);

    // The code means 6493.5 dB, so a is about 10^162 and squaring it in the power sum leaves the
    // range of a double.
    editImage.outputs[6].bands[17].gain = 65535;
    geometry.setView(outputPlot, 6, EQFilter::OutputSide);
    int nonFinite = 0;
    for (int k = 0; k < FreqGridSize; ++k) {
        if (std::isfinite(filter.totalCurve()[k]))
            continue;
        ++nonFinite;
        QCOMPARE(geometry.curvePolygon()[k].y(), double(geometry.zeroLineY()));
        QCOMPARE(geometry.fillPolygon()[k + 1].y(), double(geometry.zeroLineY()));
        // The polygons fall back to the zero line, but totalPlot keeps the y it had before the bad
        // value arrived.
        QCOMPARE(geometry.totalPlot()[k + 1].y(), before[k + 1].y());
    }
    // Without this the test would pass even if no point had overflowed and the loop had checked
    // nothing.
    QVERIFY(nonFinite > 0);
}

void TestEQFilter::unboundModel()
{
    EQFilter filter;
    EqGraphGeometry geometry(filter);
    QCOMPARE(geometry.dragIndex(), -1);
    QCOMPARE(EqGraphGeometry::MarkerSize, 16);
    QCOMPARE(EqGraphGeometry::HandleSize, 6);
    QCOMPARE(filter.offText(), QStringLiteral("关闭"));
    // An unknown side or channel loads nothing and writes nothing.
    geometry.setView(outputPlot, 2, 7);
    QCOMPARE(filter.bandCount(), 0);
    geometry.setView(outputPlot, 99, EQFilter::OutputSide);
    QCOMPARE(filter.bandCount(), 0);
    // Taken after both rejected views, so the comparison covers the three edits that follow:
    // reset, bypass and drag must leave the edit image untouched byte for byte.
    const DeviceImage before = editImage;
    filter.resetToDefaults();
    filter.setAllBypass(false);
    QVERIFY(!geometry.dragBand(100, 100, 0).changed);
    QVERIFY(std::memcmp(&before, &editImage, sizeof before) == 0);
}

QUORVEL_GUILESS_TEST_MAIN(TestEQFilter)
#include "tst_eqfilter.moc"
