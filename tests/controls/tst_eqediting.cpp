// Editing on the EQ graph: markers and labels, drags written back into the model with link
// and bridge propagation, reset, bypass and the PEQ/GEQ switch. Pointer positions are in the
// host widget's coordinates (plot origin at 46, 10).

#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

const int W = 600; // plot size: 600 x 240 pixels, 200 pixels per decade
const int H = 240;
const QRect plot(46, 10, W, H);

QPoint centreOf(const QRectF &r)
{
    return QPoint((int(r.x()) + int(r.x() + r.width())) / 2, (int(r.y()) + int(r.y() + r.height())) / 2);
}

// Press at the marker's centre and drag it by the widget position p.
bool dragMarkerTo(EqGraphGeometry &view, int band, QPoint p)
{
    const QPoint c = centreOf(view.markerRect(band));
    view.setDragOrigin(c.x(), c.y(), band);
    return view.dragBand(p.x(), p.y(), band).changed;
}

void link(int *groups, std::initializer_list<int> channels, int group)
{
    for (int c : channels)
        groups[c] = group;
}

} // namespace

class TestEQEditing : public QObject
{
    Q_OBJECT

private slots:
    void init() { InitDataModel(); }

    void dragBandStoresGain_data();
    void dragBandStoresGain();
    void dragBandKeepsFrequencyInRange();
    void verticalDragKeepsFrequencies_data();
    void verticalDragKeepsFrequencies();
    void geqDragMovesGainOnly();
    void unchangedDragWritesNothing();
    void dragGainStep();
    void linkedGainsMoveByDifference_data();
    void linkedGainsMoveByDifference();
    void lastBandClearsAllPass();
    void bridgedOutputFollows();
    void bandwidthDrag_data();
    void bandwidthDrag();
    void bandwidthOfAllPassBand();
    void crossoverDragStopsAtOtherFilter();
    void crossoverLinkedClamp();
    void bypassAndRestore();
    void resetRulesPerSide();
    void geqSwitchWithReset();
    void editsReturnTheirChannels_data();
    void editsReturnTheirChannels();
    void labels_data();
    void labels();
    void markerGeometry();
    void crossoverHandleGeometry();
};

void TestEQEditing::dragBandStoresGain_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("code");
    QTest::newRow("top edge") << 10 << 720;
    QTest::newRow("above the plot") << -40 << 720;
    QTest::newRow("bottom edge") << 10 + H << 480;
    QTest::newRow("below the plot") << 10 + H + 60 << 480;
    QTest::newRow("0 dB line") << 10 + H / 2 << 595;
    QTest::newRow("+6 dB line") << 10 + H / 4 << 665;
}

void TestEQEditing::dragBandStoresGain()
{
    QFETCH(int, y);
    QFETCH(int, code);
    for (int side : {EQFilter::InputSide, EQFilter::OutputSide}) {
        InitDataModel();
        EQFilter m;
        EqGraphGeometry f(m);
        f.setView(plot, 2, side);
        const int band = side == EQFilter::InputSide ? 5 : 17; // both 1 kHz
        const QPoint c = centreOf(f.markerRect(band));
        QVERIFY(dragMarkerTo(f, band, QPoint(c.x(), y)));
        const EqBand &b = side == EQFilter::InputSide ? editImage.inputs[2].bands[band] : editImage.outputs[2].bands[band];
        QCOMPARE(int(b.gain), code);
        QCOMPARE(m.gain(band), code);
        QCOMPARE(int(b.freq), m.freq(band));
        QVERIFY(std::abs(int(b.freq) - 1000) < 40); // the centre of the marker stays on its column
    }
}

void TestEQEditing::dragBandKeepsFrequencyInRange()
{
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, EQFilter::OutputSide);
    QVERIFY(dragMarkerTo(f, 10, QPoint(-300, 100)));
    QCOMPARE(int(editImage.outputs[0].bands[10].freq), 20);
    QVERIFY(dragMarkerTo(f, 10, QPoint(2000, 100)));
    QCOMPARE(int(editImage.outputs[0].bands[10].freq), 20000);
    // A band at 20 Hz has its marker centred on the plot's left edge.
    QCOMPARE(f.markerRect(0).x(), 38.0);
}

void TestEQEditing::verticalDragKeepsFrequencies_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("freq");
    // Most frequencies are not what their marker's column maps back to (159 -> 157 Hz).
    const int freqs[] = {20, 159, 1000, 1589, 3150, 19999, 20000, 24000 /* a device's, out of range */};
    for (int side : {EQFilter::InputSide, EQFilter::OutputSide}) {
        const int band = side == EQFilter::InputSide ? 9 : 11;
        for (int f : freqs)
            QTest::addRow("%s %d Hz", side == EQFilter::InputSide ? "input" : "output", f) << side << band << f;
    }
}

// Grabbing a band and moving the pointer straight up or down, again and again, changes gains
// only: the band keeps its frequency and so do the EQ-linked channels' own bands.
void TestEQEditing::verticalDragKeepsFrequencies()
{
    QFETCH(int, side);
    QFETCH(int, band);
    QFETCH(int, freq);
    const bool input = side == EQFilter::InputSide;
    int *groups = input ? LinkTables.inputGroup : LinkTables.outputGroup;
    uint8_t *options = input ? LinkTables.inputOptions : LinkTables.outputOptions;
    link(groups, {0, 1}, 3);
    options[LinkEq] = 1;
    auto bandOf = [input, band](int ch) -> EqBand & {
        return input ? editImage.inputs[ch].bands[band] : editImage.outputs[ch].bands[band];
    };
    bandOf(0).freq = uint16_t(freq);
    bandOf(0).gain = 600;
    bandOf(1).freq = 1000;
    bandOf(1).gain = 620;

    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, side);
    const int y0 = centreOf(f.markerRect(band)).y();
    for (int grab = 0; grab < 10; ++grab) {
        const QPoint c = centreOf(f.markerRect(band));
        QVERIFY(dragMarkerTo(f, band, QPoint(c.x(), grab % 2 ? y0 + 30 : y0 - 30)));
        QCOMPARE(int(bandOf(0).freq), freq);
        QCOMPARE(m.freq(band), freq);
        QCOMPARE(int(bandOf(1).freq), 1000);
        QCOMPARE(int(bandOf(1).gain) - 620, int(bandOf(0).gain) - 600);
    }
    QVERIFY(bandOf(0).gain != 600);
    // Sideways, the frequency follows the pointer as before, on the linked channel too.
    const QPoint c = centreOf(f.markerRect(band));
    const int x = freq > 10000 ? c.x() - 40 : c.x() + 40;
    QVERIFY(dragMarkerTo(f, band, QPoint(x, c.y())));
    QVERIFY(int(bandOf(0).freq) != freq);
    QCOMPARE(int(bandOf(1).freq), int(bandOf(0).freq));
}

void TestEQEditing::geqDragMovesGainOnly()
{
    editImage.outputs[1].bands[17].gain = 660;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 1, EQFilter::OutputSide);
    m.setGEQMode(true, false);
    // Sideways only: the frequency stays and the gain stays within the half-dB step of the row.
    const QPoint c2 = centreOf(f.markerRect(17));
    f.setDragOrigin(c2.x(), c2.y(), 17);
    f.dragBand(c2.x() + 150, c2.y(), 17);
    QCOMPARE(int(editImage.outputs[1].bands[17].freq), 1000);
    QVERIFY(std::abs(int(editImage.outputs[1].bands[17].gain) - 660) <= 5);
    // Vertical: only the gain moves.
    QVERIFY(f.dragBand(c2.x() + 150, 10, 17).changed);
    QCOMPARE(int(editImage.outputs[1].bands[17].freq), 1000);
    QCOMPARE(int(editImage.outputs[1].bands[17].gain), 720);
}

void TestEQEditing::unchangedDragWritesNothing()
{
    // g is a whole number of dB (+6.5 dB from row 55 of 240 is 6.5, not whole): pick the row where
    // 12 - 24 y / H + 0.5 equals the old whole dB value: y = 65 gives 12 - 6.5 + 0.5 = 6.
    editImage.inputs[0].bands[5].gain = 660;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, EQFilter::InputSide);
    m.setGEQMode(true, false);
    f.setDragOrigin(0, 0, 5);
    f.setDragOffset(0, 0);
    editImage.inputs[0].bands[5].gain = 777; // a write would overwrite this
    QVERIFY(!f.dragBand(300, 65 + 10, 5).changed);
    QCOMPARE(int(editImage.inputs[0].bands[5].gain), 777);
    // At the very top (y' = 0) the drag writes even when the value is the same.
    editImage.inputs[0].bands[5].gain = 720;
    m.loadChannel();
    editImage.inputs[0].bands[5].gain = 777;
    QVERIFY(f.dragBand(300, 10, 5).changed);
    QCOMPARE(int(editImage.inputs[0].bands[5].gain), 720);
}

void TestEQEditing::dragGainStep()
{
    eqDragGainStep = 5;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, EQFilter::InputSide);
    f.setDragOffset(0, 0);
    QVERIFY(f.dragBand(300, 10 + 37, 0).changed); // 12 - 3.7 + 0.5 = 8.8 dB -> 688 -> 685
    QCOMPARE(int(editImage.inputs[0].bands[0].gain), 685);
    eqDragGainStep = 0; // a broken step must not divide by zero
    QVERIFY(f.dragBand(300, 10 + 36, 0).changed);
    QCOMPARE(int(editImage.inputs[0].bands[0].gain), 689);
}

void TestEQEditing::linkedGainsMoveByDifference_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("linkedGain");
    QTest::addColumn<int>("expected");
    QTest::newRow("input, clamped at +12") << int(EQFilter::InputSide) << true << 715 << 720;
    QTest::newRow("input, moved") << int(EQFilter::InputSide) << true << 500 << 510;
    QTest::newRow("input, option off") << int(EQFilter::InputSide) << false << 715 << 715;
    QTest::newRow("output, clamped at +12") << int(EQFilter::OutputSide) << true << 715 << 720;
    QTest::newRow("output, option off") << int(EQFilter::OutputSide) << false << 600 << 600;
}

void TestEQEditing::linkedGainsMoveByDifference()
{
    QFETCH(int, side);
    QFETCH(bool, option);
    QFETCH(int, linkedGain);
    QFETCH(int, expected);
    const bool input = side == EQFilter::InputSide;
    int *groups = input ? LinkTables.inputGroup : LinkTables.outputGroup;
    uint8_t *options = input ? LinkTables.inputOptions : LinkTables.outputOptions;
    link(groups, {3, 6}, 2);
    link(groups, {7}, 1);
    options[LinkEq] = option;
    auto bandOf = [input](int ch) -> EqBand & {
        return input ? editImage.inputs[ch].bands[2] : editImage.outputs[ch].bands[2];
    };
    bandOf(6).gain = uint16_t(linkedGain);
    bandOf(6).freq = 333;
    bandOf(7).gain = 650;

    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 3, side);
    m.setGEQMode(true, false);
    f.setDragOffset(0, 0);
    // 12 - 24 * 115 / 240 = 0.5 -> 1.0 dB: 600 -> 610
    QVERIFY(f.dragBand(0, 10 + 115, 2).changed);
    QCOMPARE(int(bandOf(3).gain), 610);
    QCOMPARE(int(bandOf(6).gain), expected);
    QCOMPARE(int(bandOf(6).freq), 333); // the frequency of a linked band stays
    QCOMPARE(int(bandOf(7).gain), 650); // another group
}

void TestEQEditing::lastBandClearsAllPass()
{
    LinkTables.outputGroup[0] = LinkTables.outputGroup[4] = 3;
    LinkTables.outputOptions[LinkEq] = 1;
    editImage.outputs[0].bands[30].bandType = BandAllPass;
    editImage.outputs[4].bands[30].bandType = BandAllPass;
    EQFilter outModel;
    EqGraphGeometry out(outModel);
    out.setView(plot, 0, EQFilter::OutputSide);
    out.setDragOffset(0, 0);
    QVERIFY(out.dragBand(500, 40, 30).changed);
    QCOMPARE(int(editImage.outputs[0].bands[30].bandType), 0);
    QCOMPARE(int(editImage.outputs[4].bands[30].bandType), 0);

    LinkTables.inputGroup[0] = LinkTables.inputGroup[4] = 3;
    LinkTables.inputOptions[LinkEq] = 1;
    editImage.inputs[0].bands[9].bandType = BandAllPass;
    editImage.inputs[4].bands[9].bandType = BandAllPass;
    EQFilter inModel;
    EqGraphGeometry in(inModel);
    in.setView(plot, 0, EQFilter::InputSide);
    in.setDragOffset(0, 0);
    QVERIFY(in.dragBand(500, 40, 9).changed);
    QCOMPARE(int(editImage.inputs[0].bands[9].bandType), 0);
    QCOMPARE(int(editImage.inputs[4].bands[9].bandType), int(BandAllPass));
}

void TestEQEditing::bridgedOutputFollows()
{
    SetOutputBridged(12, true);
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 12, EQFilter::OutputSide);
    f.setDragOffset(0, 0);
    QVERIFY(f.dragBand(300, 10, 8).changed);
    QCOMPARE(int(editImage.outputs[13].bands[8].gain), 720);
    f.setDragOrigin(0, 0, m.hIndex());
    f.setDragOffset(0, 0); // only x counts for H
    QVERIFY(f.dragCrossover(46 + 200, 0, 20000, m.hIndex()).changed); // one decade: 200 Hz
    QCOMPARE(int(editImage.outputs[13].crossover.hpFreq), 200);
    f.setBandwidthDrag(false, true);
    f.dragBandwidth(46 + 400, 0, 8);
    QCOMPARE(int(editImage.outputs[13].bands[8].bwIndex), int(editImage.outputs[12].bands[8].bwIndex));
    editImage.outputs[12].bands[3].gain = 660;
    f.setView(plot, 12, EQFilter::OutputSide);
    m.setAllBypass(false);
    QCOMPARE(int(editImage.outputs[13].bands[3].gain), 600);
    m.resetToDefaults();
    QVERIFY(std::memcmp(&editImage.outputs[12], &editImage.outputs[13], sizeof(OutputChannel)) == 0);

    // Without the bridge, the neighbour stays as it is.
    SetOutputBridged(12, false);
    editImage.outputs[13].bands[8].gain = 555;
    f.dragBand(300, 200, 8);
    QCOMPARE(int(editImage.outputs[13].bands[8].gain), 555);
}

void TestEQEditing::bandwidthDrag_data()
{
    QTest::addColumn<bool>("upper");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("index");
    // Band at 1000 Hz: 200 pixels per decade, 2 octaves = 120.4 pixels.
    const int x1000 = 46 + 200; // log10(1000 / 20) * 200 = 339.8
    Q_UNUSED(x1000)
    QTest::newRow("upper, two octaves above") << true << 46 + 460 << 295;
    QTest::newRow("upper, on the band") << true << 46 + 340 << 0;
    QTest::newRow("lower, two octaves below") << false << 46 + 219 << 295;
    QTest::newRow("lower, on the band") << false << 46 + 340 << 0;
    QTest::newRow("upper, one octave above") << true << 46 + 400 << 195;
}

void TestEQEditing::bandwidthDrag()
{
    QFETCH(bool, upper);
    QFETCH(int, x);
    QFETCH(int, index);
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, EQFilter::OutputSide);
    f.setBandwidthDrag(!upper, upper);
    QVERIFY(f.dragBandwidth(x, 0, 17).changed);
    const int stored = editImage.outputs[0].bands[17].bwIndex;
    if (index == 195) // about two octaves wide: log2 of the pixel's frequency decides the last steps
        QVERIFY2(std::abs(stored - index) <= 3, qPrintable(QString::number(stored)));
    else
        QCOMPARE(stored, index);
    QCOMPARE(m.bw(17), stored);

    // Neither flag: nothing happens, still reported as handled.
    f.setBandwidthDrag(false, false);
    editImage.outputs[0].bands[17].bwIndex = 77;
    QVERIFY(f.dragBandwidth(x + 50, 0, 17).changed);
    QCOMPARE(int(editImage.outputs[0].bands[17].bwIndex), 77);
}

void TestEQEditing::bandwidthOfAllPassBand()
{
    LinkTables.outputGroup[1] = LinkTables.outputGroup[2] = 1;
    LinkTables.outputOptions[LinkEq] = 1;
    editImage.outputs[1].bands[30].bandType = BandAllPass;
    editImage.outputs[1].bands[30].freq = 80;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 1, EQFilter::OutputSide);
    m.setBandwidth(30, 1.0);
    QCOMPARE(int(editImage.outputs[1].bands[30].bandType), 0);
    QCOMPARE(int(editImage.outputs[1].bands[30].freq), int(defaultsImage.outputs[1].bands[30].freq));
    QCOMPARE(int(editImage.outputs[1].bands[30].bwIndex), 95);
    // A changed bandwidth reaches the EQ-linked band, which leaves its all-pass state as well.
    QCOMPARE(int(editImage.outputs[2].bands[30].bwIndex), 95);
    QCOMPARE(int(editImage.outputs[2].bands[30].bandType), 0);
}

void TestEQEditing::crossoverDragStopsAtOtherFilter()
{
    Crossover &x = editImage.inputs[5].crossover;
    x.hpFreq = 100;
    x.hpSlope = 1;
    x.lpFreq = 2000;
    x.lpSlope = 1;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 5, EQFilter::InputSide);
    const QPoint h = centreOf(f.hRect());
    f.setDragOrigin(h.x(), h.y(), m.hIndex());
    // Far to the right of L: stops at the low-pass frequency.
    QVERIFY(f.dragCrossover(46 + 550, h.y(), x.lpFreq, m.hIndex()).changed);
    QCOMPARE(int(x.hpFreq), 2000);
    // The same place again changes nothing.
    QVERIFY(!f.dragCrossover(46 + 550, h.y(), x.lpFreq, m.hIndex()).changed || int(x.hpFreq) == 2000);
    const QPoint l = centreOf(f.lRect());
    f.setDragOrigin(l.x(), l.y(), m.lIndex());
    QVERIFY(f.dragCrossover(0, l.y(), x.hpFreq, m.lIndex()).changed);
    QCOMPARE(int(x.lpFreq), 2000);
    QVERIFY(!f.dragCrossover(0, 0, x.hpFreq, 5).changed); // not a handle
    QCOMPARE(m.labelText(m.hIndex()), QStringLiteral("2000Hz"));
}

void TestEQEditing::crossoverLinkedClamp()
{
    LinkTables.outputGroup[2] = LinkTables.outputGroup[8] = LinkTables.outputGroup[9] = 4;
    LinkTables.outputOptions[LinkCrossover] = 1;
    editImage.outputs[2].crossover.hpFreq = 100;
    editImage.outputs[2].crossover.lpFreq = 20000;
    editImage.outputs[8].crossover.hpFreq = 1000;
    editImage.outputs[8].crossover.lpFreq = 1500; // a shift of +900 would pass it
    editImage.outputs[9].crossover.hpFreq = 19500;
    editImage.outputs[9].crossover.lpFreq = 20000;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 2, EQFilter::OutputSide);
    m.setCrossoverFreq(true, 1000);
    QCOMPARE(int(editImage.outputs[2].crossover.hpFreq), 1000);
    QCOMPARE(int(editImage.outputs[8].crossover.hpFreq), 1500);
    QCOMPARE(int(editImage.outputs[9].crossover.hpFreq), 20000);

    // The low-pass side: limited to 20..20000 and to at least the own high-pass, on the shown
    // channel too (500 asked, its high pass is at 1000: -19000).
    m.setCrossoverFreq(false, 500);
    QCOMPARE(int(editImage.outputs[2].crossover.lpFreq), 1000);
    QCOMPARE(int(editImage.outputs[8].crossover.lpFreq), 1500); // max(20, own hp 1500)
    QCOMPARE(int(editImage.outputs[9].crossover.lpFreq), 20000); // at least its own hp 20000

    // Option off: nothing carried.
    LinkTables.outputOptions[LinkCrossover] = 0;
    m.setCrossoverFreq(true, 50);
    QCOMPARE(int(editImage.outputs[8].crossover.hpFreq), 1500);
}

void TestEQEditing::bypassAndRestore()
{
    for (int side : {EQFilter::InputSide, EQFilter::OutputSide}) {
        InitDataModel();
        EqBand &b = side == EQFilter::InputSide ? editImage.inputs[1].bands[5] : editImage.outputs[1].bands[5];
        const EqBand &off = side == EQFilter::InputSide ? switchOffImage.inputs[1].bands[5] : switchOffImage.outputs[1].bands[5];
        b.gain = 660;
        EQFilter m;
        EqGraphGeometry f(m);
        f.setView(plot, 1, side);
        m.setAllBypass(false);
        QCOMPARE(int(b.gain), 600);
        QCOMPARE(int(off.gain), 660);
        QCOMPARE(m.gain(5), 600);
        QCOMPARE(m.flatFlag(), 1);
        QCOMPARE(m.labelText(5), QStringLiteral("500Hz  1.007Q  0.0dB").replace("500", QString::number(m.freq(5))));
        m.setAllBypass(true);
        QCOMPARE(int(b.gain), 660);
        QCOMPARE(m.gain(5), 660);
        QCOMPARE(m.flatFlag(), 0);
    }
}

void TestEQEditing::resetRulesPerSide()
{
    // Output: every band back to its defaults, band types cleared, linked outputs too.
    LinkTables.outputGroup[0] = LinkTables.outputGroup[5] = 1;
    LinkTables.outputOptions[LinkEq] = 1;
    for (int ch : {0, 5, 6}) {
        EqBand &b = editImage.outputs[ch].bands[30];
        b.bandType = BandAllPass;
        b.gain = 700;
        b.freq = 90;
        b.bwIndex = 12;
        b.reserved = 7;
    }
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, EQFilter::OutputSide);
    m.resetToDefaults();
    for (int ch : {0, 5}) {
        const EqBand &b = editImage.outputs[ch].bands[30];
        QCOMPARE(int(b.bandType), 0);
        QCOMPARE(int(b.gain), 600);
        QCOMPARE(int(b.freq), int(defaultsImage.outputs[ch].bands[30].freq));
        QCOMPARE(int(b.bwIndex), 133);
        QCOMPARE(int(b.reserved), 7);
        QCOMPARE(int(switchOffImage.outputs[ch].bands[30].gain), 600);
    }
    QCOMPARE(int(editImage.outputs[6].bands[30].gain), 700); // not linked
    QCOMPARE(m.gain(30), 600);
    QCOMPARE(m.freq(30), int(defaultsImage.outputs[0].bands[30].freq));

    // Input: band types stay.
    editImage.inputs[2].bands[9].bandType = BandAllPass;
    editImage.inputs[2].bands[9].gain = 500;
    f.setView(plot, 2, EQFilter::InputSide);
    m.resetToDefaults();
    QCOMPARE(int(editImage.inputs[2].bands[9].bandType), int(BandAllPass));
    QCOMPARE(int(editImage.inputs[2].bands[9].gain), 600);
}

void TestEQEditing::geqSwitchWithReset()
{
    editImage.inputs[0].bands[1].gain = 650;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, EQFilter::InputSide);
    m.setGEQMode(true, false);
    QVERIFY(m.geqMode());
    QCOMPARE(int(editImage.inputs[0].bands[1].gain), 650);
    m.setGEQMode(false, true);
    QVERIFY(!m.geqMode());
    QCOMPARE(int(editImage.inputs[0].bands[1].gain), 600);
}

// Every edit returns the channels it wrote, as the link-group layer named them; an edit that
// writes nothing returns none. Outputs 6 and 2 are linked for EQ and crossover.
void TestEQEditing::editsReturnTheirChannels_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QList<int>>("touched");
    QTest::newRow("band drag") << "band" << true << QList<int>{6, 2};
    QTest::newRow("band kept at its value") << "still" << false << QList<int>{};
    QTest::newRow("bandwidth drag") << "bandwidth" << true << QList<int>{6, 2};
    QTest::newRow("H drag") << "high" << true << QList<int>{6, 2};
    QTest::newRow("H again to the same place") << "highAgain" << false << QList<int>{};
    QTest::newRow("reset") << "reset" << true << QList<int>{6, 2};
    QTest::newRow("GEQ, no reset") << "geq" << true << QList<int>{};
    QTest::newRow("bypass all: this channel only") << "bypass" << true << QList<int>{6};
}

void TestEQEditing::editsReturnTheirChannels()
{
    QFETCH(QString, edit);
    QFETCH(bool, changed);
    QFETCH(QList<int>, touched);
    link(LinkTables.outputGroup, {2, 6}, 1);
    editImage.outputs[2].linkGroup = editImage.outputs[6].linkGroup = 1;
    LinkTables.outputOptions[LinkEq] = LinkTables.outputOptions[LinkCrossover] = 1;
    editImage.outputs[6].bands[8].gain = editImage.outputs[2].bands[8].gain = 660;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 6, EQFilter::OutputSide);
    const QPoint band = centreOf(f.markerRect(8));
    const QPoint high = centreOf(f.hRect());
    f.setDragOrigin(band.x(), band.y(), 8);
    EqEdit result{true, {}};
    if (edit == "band") {
        result = f.dragBand(band.x(), band.y() + 30, 8);
    } else if (edit == "still") {
        // +6 dB is the row 65 of 240; in GEQ mode the column does not count.
        m.setGEQMode(true, false);
        f.setDragOffset(0, 0);
        result = f.dragBand(300, 65 + 10, 8);
    } else if (edit == "bandwidth") {
        f.setBandwidthDrag(false, true);
        result = f.dragBandwidth(f.bwRightRect(8).center().x() + 40, 0, 8);
    } else if (edit.startsWith("high")) {
        f.setDragOrigin(high.x(), high.y(), m.hIndex());
        result = f.dragCrossover(high.x() + 60, high.y(), m.lpFreq(), m.hIndex());
        if (edit == "highAgain")
            result = f.dragCrossover(high.x() + 60, high.y(), m.lpFreq(), m.hIndex());
    } else if (edit == "reset") {
        result.touched = m.resetToDefaults();
    } else if (edit == "geq") {
        result.touched = m.setGEQMode(true, false);
    } else {
        result.touched = m.setAllBypass(false);
    }
    QCOMPARE(result.changed, changed);
    QCOMPARE(result.touched, touched);

    // Unbound, nothing is written or named.
    EQFilter unbound;
    QVERIFY(unbound.resetToDefaults().isEmpty());
    QVERIFY(unbound.setAllBypass(false).isEmpty());
    QVERIFY(unbound.setCrossoverFreq(true, 500).isEmpty());
    QVERIFY(!unbound.setBandwidth(0, 1.0).changed);
}

void TestEQEditing::labels_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("geq");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("bwIndex");
    QTest::addColumn<QString>("text");
    const int in = EQFilter::InputSide;
    QTest::newRow("PEQ default") << in << false << false << 600 << 133 << "1000Hz  1.007Q  0.0dB";
    QTest::newRow("PEQ cut") << in << false << false << 565 << 0 << "1000Hz  28.852Q  -3.5dB";
    QTest::newRow("PEQ flat flag") << in << false << true << 690 << 295 << "1000Hz  0.404Q  0.0dB";
    QTest::newRow("GEQ boost") << in << true << false << 660 << 133 << "6.0dB";
    QTest::newRow("GEQ small cut") << in << true << false << 599 << 133 << "-0.1dB";
    QTest::newRow("index from the device beyond 295") << in << false << false << 600 << 999 << "1000Hz  0.404Q  0.0dB";
}

void TestEQEditing::labels()
{
    QFETCH(int, side);
    QFETCH(bool, geq);
    QFETCH(bool, flat);
    QFETCH(int, gain);
    QFETCH(int, bwIndex);
    QFETCH(QString, text);
    editImage.inputs[4].bands[5].gain = uint16_t(gain);
    editImage.inputs[4].bands[5].bwIndex = uint16_t(bwIndex);
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 4, side);
    m.setGEQMode(geq, false);
    m.setFlat(flat);
    QCOMPARE(m.labelText(5), text);
}

void TestEQEditing::markerGeometry()
{
    editImage.outputs[0].bands[17].gain = 720;
    editImage.outputs[0].bands[4].gain = 480;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 0, EQFilter::OutputSide);
    // 1 kHz at +12 dB: x = trunc(log10(50) * 200) = 339, top row.
    QCOMPARE(f.markerRect(17), QRectF(339 - 8 + 46, 0 + 10, 17, 17));
    QCOMPARE(f.markerRect(4).y(), double(H - 16 + 10)); // kept inside the plot at -12 dB
    // Bandwidth handles: 7 x 7, 10 pixels outside the band edges, below a boost and above a cut.
    QCOMPARE(f.bwRightRect(17).size(), QSize(7, 7));
    QCOMPARE(f.bwLeftRect(17).size(), QSize(7, 7));
    const double half = (133 * 0.01 + 0.05) / 2;
    QCOMPARE(f.bwRightRect(17).center().x(), FreqToPixel(int(1000 * std::pow(2, half)), W) + 56);
    QCOMPARE(f.bwLeftRect(17).center().x(), FreqToPixel(1000 / std::pow(2, half), W) + 36);
    QVERIFY(f.bwRightRect(17).center().y() > f.markerRect(17).center().y());
    QVERIFY(f.bwRightRect(4).center().y() < f.markerRect(4).center().y());
    // Label below a marker near the top, above one near the bottom; pinned at the right edge.
    QVERIFY(f.labelRect(17).top() > f.markerRect(17).bottom());
    QVERIFY(f.labelRect(4).bottom() < f.markerRect(4).top());
    QCOMPARE(f.labelRect(30).right(), double(W + 46));
    QCOMPARE(f.labelRect(0).left(), 46.0);
}

void TestEQEditing::crossoverHandleGeometry()
{
    Crossover &x = editImage.outputs[3].crossover;
    x.hpFreq = 80;
    x.hpSlope = 3;
    x.lpFreq = 20000;
    x.lpSlope = 8;
    EQFilter m;
    EqGraphGeometry f(m);
    f.setView(plot, 3, EQFilter::OutputSide);
    QCOMPARE(m.hIndex(), 31);
    QCOMPARE(m.lIndex(), 32);
    QCOMPARE(f.hRect(), f.markerRect(31));
    QCOMPARE(f.hRect().y(), double(GainToPixel(-6, H) + 10));
    QCOMPARE(f.lRect().y(), double(GainToPixel(-9, H) + 10));
    QCOMPARE(f.lRect().x(), double(W - 8 + 46)); // kept inside at the right edge
    QCOMPARE(m.labelText(31), QStringLiteral("80Hz"));
    QCOMPARE(m.labelText(32), QStringLiteral("关闭"));
    x.hpSlope = 8;
    QCOMPARE(m.labelText(31), QStringLiteral("关闭"));
    // The L label is pulled back inside the right edge.
    QCOMPARE(f.labelRect(32).right(), double(W + 46));
}

QUORVEL_GUILESS_TEST_MAIN(TestEQEditing)
#include "tst_eqediting.moc"
