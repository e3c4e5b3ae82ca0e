// The EQ graph, the strip's EQ button and the marker pulse, driven by real mouse events on
// an offscreen display.

#include "controls/CCFStatic.h"
#include "controls/Circlewidget.h"
#include "controls/EQButton.h"
#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"
#include "tests/support/GuiTest.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

namespace {

const QSize graphSize(1161, 278); // the input EQ dialog's graph

QPoint centreOf(const QRectF &r) { return r.center().toPoint(); }

using GuiTest::moveTo;
using GuiTest::press;
using GuiTest::release;

// Point, press, drag to `to` with the left button, release.
void dragFrom(QWidget *w, QPoint from, QPoint to)
{
    moveTo(w, from, Qt::NoButton);
    press(w, from);
    moveTo(w, to, Qt::LeftButton);
    release(w, to);
}

// Point at a band's marker, which selects it and draws its bandwidth handles.
void selectByPointing(CCFStatic *g, int band)
{
    moveTo(g, centreOf(g->plotGeometry().markerRect(band)), Qt::NoButton);
    QCOMPARE(g->currentBand(), band);
}

QImage grab(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    w->render(&image);
    return image;
}

bool isGreen(QRgb c) { return qGreen(c) > qRed(c) + 30 && qGreen(c) > qBlue(c) + 30; }

} // namespace

class TestEQGraph : public QObject
{
    Q_OBJECT

private:
    CCFStatic *makeGraph(int mode, int channel)
    {
        auto *graph = new CCFStatic;
        graph->resize(graphSize);
        graph->setMouseTracking(true);
        graph->setFocusPolicy(Qt::NoFocus);
        graph->initPlot(QRect(QPoint(3, 70), graphSize), mode, channel);
        graph->setGEQMode(false, false);
        graph->setCurrentBand(-1);
        return graph;
    }

private slots:
    void init() { InitDataModel(); }

    void initPlotBindsChannel();
    void pressBeforeHoverDoesNothing();
    void hoverPressDragWritesEditImage_data();
    void hoverPressDragWritesEditImage();
    void dragNamesTheChannelsItWrote_data();
    void dragNamesTheChannelsItWrote();
    void bulkCommandNamesItsChannelsOnce_data();
    void bulkCommandNamesItsChannelsOnce();
    void bandwidthHandleOfSelectedBand();
    void undrawnHandleIsNeverGrabbed_data();
    void undrawnHandleIsNeverGrabbed();
    void handleOverAnotherMarker_data();
    void handleOverAnotherMarker();
    void crossoverMarkerOverDrawnHandle();
    void bandOutsideAxisSitsAtPlotEdge_data();
    void bandOutsideAxisSitsAtPlotEdge();
    void bandwidthAfterOtherHandleDoesNotCollapse();
    void crossoverNeedsLeftButton();
    void releaseEndsDrag();
    void pointingSetsCursor();
    void dialogOperations();
    void splineEndsOnLastPoint();
    void paintsCurveAndMarkers();

    void buttonFlatChannelIsOneLine();
    void buttonColourFollowsEnabled();
    void buttonFollowsEdits();
    void buttonRightClick();
    void buttonBypass();

    void pulseCycle();
    void pulseStopsWhenCollapsed();
    void pulseCursor();
};

void TestEQGraph::initPlotBindsChannel()
{
    QScopedPointer<CCFStatic> g(makeGraph(3, 4));
    QCOMPARE(g->bandCount(), 10);
    QCOMPARE(g->hIndex(), 10);
    QCOMPARE(g->lIndex(), 11);
    QCOMPARE(g->plotRect(), QRect(QPoint(46, 10), QPoint(1161 - 25, 278 - 30)));
    QCOMPARE(g->plotGeometry().plotWidth(), 1161 - 70);
    QCOMPARE(g->plotGeometry().plotHeight(), 278 - 39);
    QCOMPARE(g->gridX(0), 46);
    QCOMPARE(g->gridX(26), FreqToPixel(10000, 1091) + 46);
    g->initPlot(QRect(0, 0, 900, 300), 4, 2);
    QCOMPARE(g->bandCount(), 31);
    QCOMPARE(g->lIndex(), 32);
    g->initPlot(QRect(0, 0, 900, 300), 9, 2); // unknown side: counts stay
    QCOMPARE(g->bandCount(), 31);
    QVERIFY(g->eqView());
    QVERIFY(g->crossoverView());
}

void TestEQGraph::pressBeforeHoverDoesNothing()
{
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    QSignalSpy spy(g.data(), &CCFStatic::eqChanged);
    const DeviceImage before = editImage;
    const QPoint marker = centreOf(g->plotGeometry().markerRect(17));
    press(g.data(), marker);
    moveTo(g.data(), marker + QPoint(0, -60), Qt::LeftButton);
    release(g.data(), marker);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(g->plotGeometry().dragIndex(), -1);
    QVERIFY(std::memcmp(&before, &editImage, sizeof before) == 0);

    // setCurrentBand(-1) forgets the hover as well.
    moveTo(g.data(), marker, Qt::NoButton);
    QCOMPARE(g->hoverIndex(), 17);
    g->setCurrentBand(-1);
    press(g.data(), marker);
    QCOMPARE(spy.count(), 0);
}

void TestEQGraph::hoverPressDragWritesEditImage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("code");
    QTest::newRow("output band to the top") << 4 << 17 << -400 << 720;
    QTest::newRow("output band to the bottom") << 4 << 17 << 400 << 480;
    QTest::newRow("input band to the bottom") << 3 << 5 << 400 << 480;
}

void TestEQGraph::hoverPressDragWritesEditImage()
{
    QFETCH(int, mode);
    QFETCH(int, band);
    QFETCH(int, dy);
    QFETCH(int, code);
    QScopedPointer<CCFStatic> g(makeGraph(mode, 1));
    QSignalSpy spy(g.data(), &CCFStatic::eqChanged);
    const QPoint marker = centreOf(g->plotGeometry().markerRect(band));
    moveTo(g.data(), marker, Qt::NoButton);
    QCOMPARE(g->hoverIndex(), band);
    QCOMPARE(g->currentBand(), band);
    press(g.data(), marker);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), band);
    QCOMPARE(g->plotGeometry().dragIndex(), band);
    moveTo(g.data(), marker + QPoint(0, dy), Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), band);
    const EqBand &b = mode == 3 ? editImage.inputs[1].bands[band] : editImage.outputs[1].bands[band];
    QCOMPARE(int(b.gain), code);
    QVERIFY(qAbs(int(b.freq) - 1000) < 40);
    release(g.data(), marker + QPoint(0, dy));
    QCOMPARE(g->plotGeometry().dragIndex(), -1);
}

// The host refreshes what a drag wrote: the dragged channel first, then the EQ-linked ones in
// ascending order, a bridged second output right after its first.
void TestEQGraph::dragNamesTheChannelsItWrote_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("bridged");
    QTest::addColumn<QList<int>>("touched");
    QTest::newRow("output, EQ option on") << 4 << 9 << true << false << QList<int>{9, 2, 12};
    QTest::newRow("output, EQ option off") << 4 << 9 << false << false << QList<int>{9};
    QTest::newRow("output, linked pair bridged") << 4 << 9 << true << true << QList<int>{9, 2, 12, 13};
    QTest::newRow("input, EQ option on") << 3 << 9 << true << false << QList<int>{9, 2, 12};
}

void TestEQGraph::dragNamesTheChannelsItWrote()
{
    QFETCH(int, mode);
    QFETCH(int, channel);
    QFETCH(bool, option);
    QFETCH(bool, bridged);
    QFETCH(QList<int>, touched);
    const bool input = mode == 3;
    int *groups = input ? LinkTables.inputGroup : LinkTables.outputGroup;
    for (int ch : {2, 9, 12}) {
        groups[ch] = 2;
        (input ? editImage.inputs[ch].linkGroup : editImage.outputs[ch].linkGroup) = 2;
    }
    (input ? LinkTables.inputOptions : LinkTables.outputOptions)[LinkEq] = option;
    if (bridged) {
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    QScopedPointer<CCFStatic> g(makeGraph(mode, channel));
    QSignalSpy spy(g.data(), &CCFStatic::channelsEdited);
    const QPoint marker = centreOf(g->plotGeometry().markerRect(3));
    dragFrom(g.data(), marker, marker + QPoint(0, -40));
    QVERIFY(!spy.isEmpty());
    for (const QList<QVariant> &call : spy)
        QCOMPARE(call.at(0).value<QList<int>>(), touched);

    // A press without a move writes nothing and names nothing.
    spy.clear();
    const QPoint moved = centreOf(g->plotGeometry().markerRect(3));
    moveTo(g.data(), moved, Qt::NoButton);
    press(g.data(), moved);
    release(g.data(), moved);
    QCOMPARE(spy.count(), 0);
}

// A whole-EQ command names what it wrote to its caller; the next drag names only what the drag
// wrote, never the command's channels again.
void TestEQGraph::bulkCommandNamesItsChannelsOnce_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("reset") << 0;
    QTest::newRow("GEQ with reset") << 1;
    QTest::newRow("PEQ with reset") << 2;
}

void TestEQGraph::bulkCommandNamesItsChannelsOnce()
{
    QFETCH(int, command);
    LinkTables.outputGroup[0] = LinkTables.outputGroup[1] = 1;
    editImage.outputs[0].linkGroup = editImage.outputs[1].linkGroup = 1;
    LinkTables.outputOptions[LinkEq] = 1;
    LinkTables.outputOptions[LinkCrossover] = 0;
    editImage.outputs[1].bands[4].gain = 700;
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    QSignalSpy spy(g.data(), &CCFStatic::channelsEdited);

    const TouchedChannels touched = command == 0 ? g->resetEQ() : g->setGEQMode(command == 1, true);
    QCOMPARE(touched, (TouchedChannels{0, 1}));
    QCOMPARE(int(editImage.outputs[1].bands[4].gain), 600);
    QCOMPARE(spy.count(), 0); // the caller announces it

    // H alone moves, and the crossover is not linked: the drag wrote output 0 only.
    const QPoint h = centreOf(g->plotGeometry().hRect());
    dragFrom(g.data(), h, h + QPoint(100, 0));
    QVERIFY(!spy.isEmpty());
    for (const QList<QVariant> &call : spy)
        QCOMPARE(call.at(0).value<QList<int>>(), QList<int>{0});
}

void TestEQGraph::bandwidthHandleOfSelectedBand()
{
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    selectByPointing(g.data(), 17);
    QSignalSpy spy(g.data(), &CCFStatic::eqChanged);
    const QRect handle = g->plotGeometry().bwRightRect(17);
    moveTo(g.data(), handle.center(), Qt::NoButton);
    QCOMPARE(g->hoverIndex(), 17);
    QCOMPARE(g->cursor().shape(), Qt::SizeHorCursor);
    press(g.data(), handle.center());
    QVERIFY(g->plotGeometry().bwRightDrag());
    QVERIFY(!g->plotGeometry().bwLeftDrag());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 17);
    // Two octaves further right: the widest bandwidth; frequency and gain stay.
    moveTo(g.data(), handle.center() + QPoint(g->plotGeometry().plotWidth() / 3 * 0.602, 0), Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QVERIFY(int(editImage.outputs[0].bands[17].bwIndex) > 250);
    QCOMPARE(int(editImage.outputs[0].bands[17].freq), 1000);
    QCOMPARE(int(editImage.outputs[0].bands[17].gain), 600);
}

// Only the selected band's handles are drawn, in PEQ mode, and only inside the plot: where a
// handle is not drawn, pointing and pressing find nothing to grab.
void TestEQGraph::undrawnHandleIsNeverGrabbed_data()
{
    QTest::addColumn<int>("band");     // whose handle is pressed
    QTest::addColumn<int>("selected"); // -1 none
    QTest::addColumn<bool>("geq");
    QTest::addColumn<bool>("lower");
    QTest::newRow("GEQ mode, the selected band") << 17 << 17 << true << false;
    QTest::newRow("another band selected") << 17 << 12 << false << false;
    QTest::newRow("H selected") << 17 << 31 << false << true;
    QTest::newRow("20 Hz band, lower handle in the margin") << 0 << 0 << false << true;
}

void TestEQGraph::undrawnHandleIsNeverGrabbed()
{
    QFETCH(int, band);
    QFETCH(int, selected);
    QFETCH(bool, geq);
    QFETCH(bool, lower);
    editImage.outputs[0].bands[0].freq = 20;
    editImage.outputs[0].bands[0].bwIndex = 30; // the lower handle in the margin, clear of the marker
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    g->setGEQMode(geq, false);
    g->setCurrentBand(selected);
    const QRect handle = lower ? g->plotGeometry().bwLeftRect(band) : g->plotGeometry().bwRightRect(band);
    const QPoint at = handle.center();
    QVERIFY(!g->plotGeometry().markerRect(band).contains(at));
    const DeviceImage before = editImage;
    QSignalSpy spy(g.data(), &CCFStatic::eqChanged);

    moveTo(g.data(), at, Qt::NoButton);
    QCOMPARE(g->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(g->currentBand(), selected);
    press(g.data(), at);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(g->plotGeometry().dragIndex(), -1);
    QVERIFY(!g->plotGeometry().bwLeftDrag() && !g->plotGeometry().bwRightDrag());
    moveTo(g.data(), at + QPoint(lower ? -60 : 60, 0), Qt::LeftButton);
    release(g.data(), at + QPoint(lower ? -60 : 60, 0));
    QVERIFY(std::memcmp(&before, &editImage, sizeof before) == 0);
}

// Band 10 at 1000 Hz and 0 dB, band 11 at 1512 Hz and -1.5 dB, outputs 0 and 1 EQ-linked: band
// 10's upper handle lies over band 11's marker and band 11's lower handle over band 10's marker.
// What the press lands on, as drawn, is what it takes; a drawn handle keeps its place in the
// order (bands in turn, each band's handles before its marker).
void TestEQGraph::handleOverAnotherMarker_data()
{
    QTest::addColumn<bool>("overBand11");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("geq");
    QTest::addColumn<int>("taken");
    QTest::addColumn<bool>("bandwidth");
    QTest::newRow("band 11's marker, nothing selected") << true << -1 << false << 10 << false;
    QTest::newRow("band 11's marker, band 11 selected") << true << 10 << false << 10 << false;
    QTest::newRow("band 11's marker, band 12 selected") << true << 11 << false << 10 << false;
    QTest::newRow("band 11's marker, band 10 selected in GEQ") << true << 9 << true << 10 << false;
    QTest::newRow("band 10's drawn handle comes first") << true << 9 << false << 9 << true;
    QTest::newRow("band 10's marker, nothing selected") << false << -1 << false << 9 << false;
    QTest::newRow("band 10's marker comes before band 11's drawn handle") << false << 10 << false << 9 << false;
}

void TestEQGraph::handleOverAnotherMarker()
{
    QFETCH(bool, overBand11);
    QFETCH(int, selected);
    QFETCH(bool, geq);
    QFETCH(int, taken);
    QFETCH(bool, bandwidth);
    LinkTables.outputGroup[0] = LinkTables.outputGroup[1] = 1;
    editImage.outputs[0].linkGroup = editImage.outputs[1].linkGroup = 1;
    LinkTables.outputOptions[LinkEq] = 1;
    auto band = [](int output, int i) -> EqBand & { return editImage.outputs[output].bands[i]; };
    band(0, 9).freq = band(1, 9).freq = 1000;
    band(0, 10).freq = band(1, 10).freq = 1512;
    band(0, 9).gain = band(1, 9).gain = 600;
    band(0, 10).gain = band(1, 10).gain = 585;
    band(0, 9).bwIndex = band(0, 10).bwIndex = 100;
    band(1, 9).bwIndex = band(1, 10).bwIndex = 125;
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    g->resize(1158, 285); // the output EQ dialog's graph
    g->initPlot(g->rect(), 4, 0);
    g->setGEQMode(geq, false);
    g->setCurrentBand(selected);
    const EqGraphGeometry &view = g->plotGeometry();
    const QRect overlap = overBand11 ? view.bwRightRect(9) & view.markerRect(10).toAlignedRect()
                                     : view.bwLeftRect(10) & view.markerRect(9).toAlignedRect();
    QVERIFY2(!overlap.isEmpty(), "the fixture's handle and marker do not overlap");
    const QPoint at = overlap.center();
    QVERIFY(view.markerRect(overBand11 ? 10 : 9).contains(QPointF(at)));
    const DeviceImage before = editImage;
    QSignalSpy spy(g.data(), &CCFStatic::eqChanged);

    moveTo(g.data(), at, Qt::NoButton);
    QCOMPARE(g->hoverIndex(), taken);
    press(g.data(), at);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), taken);
    QCOMPARE(view.dragIndex(), taken);
    QCOMPARE(view.bwLeftDrag() || view.bwRightDrag(), bandwidth);
    // Straight up, as in a gain drag.
    moveTo(g.data(), at + QPoint(0, -20), Qt::LeftButton);
    release(g.data(), at + QPoint(0, -20));

    const int other = taken == 9 ? 10 : 9;
    for (int output : {0, 1}) {
        QCOMPARE(int(band(output, other).gain), int(before.outputs[output].bands[other].gain));
        QCOMPARE(int(band(output, other).bwIndex), int(before.outputs[output].bands[other].bwIndex));
        QCOMPARE(int(band(output, taken).freq), int(before.outputs[output].bands[taken].freq));
    }
    if (bandwidth) {
        QVERIFY(band(0, taken).bwIndex != 100);
        QCOMPARE(int(band(0, taken).gain), int(before.outputs[0].bands[taken].gain));
        return;
    }
    // The marker's band rose, its linked twin by the same difference; no bandwidth moved.
    const int raised = int(band(0, taken).gain) - int(before.outputs[0].bands[taken].gain);
    QVERIFY(raised > 0);
    QCOMPARE(int(band(1, taken).gain) - int(before.outputs[1].bands[taken].gain), raised);
    QCOMPARE(int(band(0, taken).bwIndex), 100);
    QCOMPARE(int(band(1, taken).bwIndex), 125);
}

// H is tested after every band: over the selected band's drawn handle it is H that the press
// takes and the drag moves, and no bandwidth changes.
void TestEQGraph::crossoverMarkerOverDrawnHandle()
{
    EqBand &b = editImage.outputs[0].bands[17];
    b.freq = 1000;
    b.bwIndex = 100;
    b.gain = 519; // a cut: the handles sit above the marker, level with H
    Crossover &x = editImage.outputs[0].crossover;
    x.hpFreq = 1512;
    x.hpSlope = 3;
    x.lpFreq = 20000;
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    g->resize(1158, 285); // the output EQ dialog's graph
    g->initPlot(g->rect(), 4, 0);
    g->setCurrentBand(17);
    const EqGraphGeometry &view = g->plotGeometry();
    const QRect overlap = view.bwRightRect(17) & view.hRect().toAlignedRect();
    QVERIFY2(!overlap.isEmpty(), "the fixture's handle and H do not overlap");
    const QPoint at = overlap.center();

    moveTo(g.data(), at, Qt::NoButton);
    QCOMPARE(g->currentBand(), 31);
    press(g.data(), at);
    QCOMPARE(view.dragIndex(), 31);
    QVERIFY(!view.bwLeftDrag() && !view.bwRightDrag());
    moveTo(g.data(), at + QPoint(-100, 0), Qt::LeftButton);
    release(g.data(), at + QPoint(-100, 0));
    QVERIFY(int(x.hpFreq) < 1512);
    QCOMPARE(int(b.bwIndex), 100);
}

// A band stored outside 20 Hz..20 kHz (a device may hold 24000 Hz) has its marker at the plot's
// edge, drawn there and grabbed there; a straight vertical drag keeps the stored frequency.
void TestEQGraph::bandOutsideAxisSitsAtPlotEdge_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("freq");
    QTest::addColumn<bool>("right");
    QTest::newRow("input, 24000 Hz") << 3 << 24000 << true;
    QTest::newRow("output, 24000 Hz") << 4 << 24000 << true;
    QTest::newRow("output, 65535 Hz") << 4 << 65535 << true;
    QTest::newRow("input, 10 Hz") << 3 << 10 << false;
    QTest::newRow("output, 0 Hz") << 4 << 0 << false;
}

void TestEQGraph::bandOutsideAxisSitsAtPlotEdge()
{
    QFETCH(int, mode);
    QFETCH(int, freq);
    QFETCH(bool, right);
    const int b = !right ? 0 : mode == 3 ? 9 : 30; // the band nearest that edge
    EqBand &stored = mode == 3 ? editImage.inputs[0].bands[b] : editImage.outputs[0].bands[b];
    stored.freq = uint16_t(freq);
    stored.gain = 600;
    QScopedPointer<CCFStatic> g(makeGraph(mode, 0));
    g->setStyleSheet(QStringLiteral("CCFStatic{background:#000;}"));
    const QRect plot = g->plotRect();
    const QRectF marker = g->plotGeometry().markerRect(b);
    // Centred on the frame's edge line, as the crossover handles are at 20 Hz and 20 kHz.
    const double edge = right ? plot.left() + plot.width() : plot.left();
    QCOMPARE(marker.center().x(), edge + 0.5);
    QVERIFY(g->rect().contains(marker.toAlignedRect()));
    const QImage img = grab(g.data());
    const QRgb disc = img.pixel(centreOf(marker) + QPoint(0, -6)); // above the number
    QVERIFY(qAbs(qRed(disc) - 0x57) < 10 && qAbs(qGreen(disc) - 0x55) < 10);

    const QPoint at = centreOf(marker) + QPoint(right ? 6 : -6, 0);
    QSignalSpy spy(g.data(), &CCFStatic::eqChanged);
    dragFrom(g.data(), at, at + QPoint(0, -40));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), b);
    QVERIFY(int(stored.gain) > 600);
    QCOMPARE(int(stored.freq), freq);
    // Sideways, it takes the frequency of the column it is dropped on.
    const QPoint now = centreOf(g->plotGeometry().markerRect(b));
    dragFrom(g.data(), now, now + QPoint(right ? -100 : 100, 0));
    QVERIFY(stored.freq > 20 && stored.freq < 20000);
}

void TestEQGraph::bandwidthAfterOtherHandleDoesNotCollapse()
{
    // An upper-handle press followed by a lower-handle press of band 0: the second drag must
    // widen band 0, not collapse it (a flag of the first press must not survive).
    editImage.inputs[0].bands[0].freq = 200;
    QScopedPointer<CCFStatic> g(makeGraph(3, 0));
    selectByPointing(g.data(), 4);
    const QRect upper = g->plotGeometry().bwRightRect(4);
    dragFrom(g.data(), upper.center(), upper.center() + QPoint(30, 0));
    QVERIFY(int(editImage.inputs[0].bands[4].bwIndex) > 133);

    selectByPointing(g.data(), 0);
    const QRect lower = g->plotGeometry().bwLeftRect(0);
    moveTo(g.data(), lower.center(), Qt::NoButton);
    QCOMPARE(g->hoverIndex(), 0);
    press(g.data(), lower.center());
    QVERIFY(g->plotGeometry().bwLeftDrag());
    QVERIFY(!g->plotGeometry().bwRightDrag());
    moveTo(g.data(), lower.center() + QPoint(-20, 0), Qt::LeftButton);
    release(g.data(), lower.center() + QPoint(-20, 0));
    QVERIFY2(int(editImage.inputs[0].bands[0].bwIndex) > 133,
             qPrintable(QString::number(int(editImage.inputs[0].bands[0].bwIndex))));
}

void TestEQGraph::crossoverNeedsLeftButton()
{
    Crossover &x = editImage.outputs[2].crossover;
    x.hpFreq = 100;
    x.hpSlope = 3;
    x.lpFreq = 5000;
    x.lpSlope = 3;
    QScopedPointer<CCFStatic> g(makeGraph(4, 2));
    QSignalSpy spy(g.data(), &CCFStatic::eqChanged);
    const QPoint h = centreOf(g->plotGeometry().hRect());
    moveTo(g.data(), h, Qt::NoButton);
    QCOMPARE(g->hoverIndex(), 31);
    // A right-button press selects and emits, but the move without the left button only points.
    press(g.data(), h, Qt::RightButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 31);
    moveTo(g.data(), h + QPoint(100, 0), Qt::RightButton);
    QCOMPARE(int(x.hpFreq), 100);
    release(g.data(), h + QPoint(100, 0), Qt::RightButton);

    // The left button drags H, and it stops at L.
    dragFrom(g.data(), h, h + QPoint(900, 0));
    QCOMPARE(int(x.hpFreq), 5000);
    QVERIFY(spy.count() >= 3);
    const QPoint l = centreOf(g->plotGeometry().lRect());
    dragFrom(g.data(), l, QPoint(0, l.y()));
    QCOMPARE(int(x.lpFreq), 5000);
}

void TestEQGraph::releaseEndsDrag()
{
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    const QPoint m = centreOf(g->plotGeometry().markerRect(10));
    dragFrom(g.data(), m, m + QPoint(0, -30));
    const int gain = editImage.outputs[0].bands[10].gain;
    QVERIFY(gain > 600);
    // After the release, moving with the button held (no press on a marker) edits nothing.
    moveTo(g.data(), m + QPoint(0, 60), Qt::LeftButton);
    QCOMPARE(int(editImage.outputs[0].bands[10].gain), gain);
}

void TestEQGraph::pointingSetsCursor()
{
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    moveTo(g.data(), centreOf(g->plotGeometry().markerRect(12)), Qt::NoButton);
    QCOMPARE(g->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(g->circle()->cursor().shape(), Qt::SizeAllCursor);
    moveTo(g.data(), centreOf(g->plotGeometry().lRect()), Qt::NoButton);
    QCOMPARE(g->currentBand(), 32);
    QCOMPARE(g->cursor().shape(), Qt::SizeHorCursor);
    // Leaving every marker keeps the selection.
    moveTo(g.data(), QPoint(600, 40), Qt::NoButton);
    QCOMPARE(g->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(g->currentBand(), 32);
    g->setGEQMode(true, false);
    moveTo(g.data(), centreOf(g->plotGeometry().markerRect(12)), Qt::NoButton);
    QCOMPARE(g->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(g->circle()->cursor().shape(), Qt::SizeVerCursor);
}

void TestEQGraph::dialogOperations()
{
    LinkTables.outputGroup[0] = LinkTables.outputGroup[1] = 1;
    LinkTables.outputOptions[LinkEq] = 1;
    editImage.outputs[0].bands[4].gain = 660;
    editImage.outputs[1].bands[4].gain = 500;
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    g->setCurrentBand(4);
    g->setAllBypass(false);
    QCOMPARE(int(editImage.outputs[0].bands[4].gain), 600);
    QCOMPARE(g->filter()->labelText(4).right(5), QStringLiteral("0.0dB"));
    QCOMPARE(g->currentBand(), 4);
    g->setAllBypass(true);
    QCOMPARE(int(editImage.outputs[0].bands[4].gain), 660);
    g->filter()->computeBand(4);
    QVERIFY(g->filter()->bandCurve(4)[FreqToGridIndex(50)] > 5);
    g->setBypass(true);
    QCOMPARE(g->filter()->flatFlag(), 1);
    g->setBypass(false);
    g->resetEQ();
    QCOMPARE(int(editImage.outputs[0].bands[4].gain), 600);
    QCOMPARE(int(editImage.outputs[1].bands[4].gain), 600);
    g->filter()->computeBand(4);
    QCOMPARE(g->filter()->bandCurve(4)[FreqToGridIndex(50)], 0.0);
    editImage.outputs[0].bands[4].gain = 700;
    g->setGEQMode(true, true);
    QVERIFY(g->filter()->geqMode());
    QCOMPARE(int(editImage.outputs[0].bands[4].gain), 600);
}

void TestEQGraph::splineEndsOnLastPoint()
{
    const QPolygonF pts({QPointF(0, 0), QPointF(10, 10), QPointF(20, 0), QPointF(30, 10)});
    const QPainterPath path = CCFStatic::cardinalSpline(pts);
    // Start, then middle and end of each pair (a repeated point adds no length to a path).
    QCOMPARE(path.elementCount(), 1 + 3 * 2);
    QCOMPARE(QPointF(path.elementAt(0)), pts[0]);
    QCOMPARE(path.currentPosition(), pts.last());
    // Middle of the first pair: tangents 0.5 * (p1 - p0) = (5, 5) and 0.5 * (p2 - p0) = (10, 0).
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(5 + 0.625 - 1.25, 5 + 0.625));
    QCOMPARE(QPointF(path.elementAt(2)), pts[1]);
    // Middle of the last pair: tangents (10, 0) and 0.5 * (p3 - p2) = (5, 5).
    QCOMPARE(QPointF(path.elementAt(5)), QPointF(25 + 1.25 - 0.625, 5 - 0.625));

    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    g->grab();
    QCOMPARE(g->curvePath().currentPosition(), g->plotGeometry().curvePolygon().last());
    QVERIFY(qAbs(g->curvePath().currentPosition().x() - (g->plotGeometry().plotWidth() / 3 * 3 + 46)) < 1e-3);
    QVERIFY(CCFStatic::cardinalSpline(QPolygonF()).isEmpty());
}

void TestEQGraph::paintsCurveAndMarkers()
{
    editImage.outputs[0].bands[17].gain = 720;
    editImage.outputs[0].crossover.hpSlope = 8;
    editImage.outputs[0].crossover.lpSlope = 8;
    QScopedPointer<CCFStatic> g(makeGraph(4, 0));
    g->setStyleSheet(QStringLiteral("CCFStatic{background:#000;}"));
    QImage img = grab(g.data());
    // The curve on the shoulder of the +12 dB peak, an octave above it (about +3.9 dB), and the
    // translucent fill between it and the 0 dB line.
    const QPointF shoulder = g->plotGeometry().curvePolygon()[FreqToGridIndex(2000)];
    bool onCurve = false;
    for (int dy = -2; dy <= 2; ++dy)
        onCurve = onCurve || isGreen(img.pixel(qRound(shoulder.x()), qRound(shoulder.y()) + dy));
    QVERIFY(onCurve);
    const QRgb fill = img.pixel(qRound(shoulder.x()) + 3, (qRound(shoulder.y()) + g->plotGeometry().zeroLineY()) / 2); // off the grid line
    QVERIFY(isGreen(fill));
    QVERIFY(qGreen(fill) < 0x80); // translucent, not the curve's full green
    const QRgb above = img.pixel(qRound(shoulder.x()) + 3, qRound(shoulder.y()) - 8);
    QVERIFY(!isGreen(above));
    // Unselected markers are grey discs.
    const QPoint m = centreOf(g->plotGeometry().markerRect(3));
    const QRgb grey = img.pixel(m + QPoint(-5, 0));
    QVERIFY(qAbs(qRed(grey) - 0x57) < 10 && qAbs(qGreen(grey) - 0x55) < 10);
    QVERIFY(g->circle()->geometry().isEmpty());
    // The 20 Hz marker is centred on the plot's left edge and its left half, in the margin, is drawn.
    const QRgb margin = img.pixel(41, centreOf(g->plotGeometry().markerRect(0)).y());
    QVERIFY(qAbs(qRed(margin) - 0x57) < 10 && qAbs(qBlue(margin) - 0x56) < 10);

    // Selecting a marker places the pulse over it, 41 x 41, with the marker's text.
    g->setCurrentBand(31);
    g->grab();
    const QRectF h = g->plotGeometry().hRect();
    QCOMPARE(g->circle()->geometry(), QRect(int(h.x() - 12), int(h.y() - 12), 41, 41));
    QCOMPARE(g->circle()->text, QStringLiteral("H"));
    QVERIFY(g->circle()->timer->isActive());
    g->setCurrentBand(-1);
    g->grab();
    QVERIFY(g->circle()->geometry().isEmpty());
}

void TestEQGraph::buttonFlatChannelIsOneLine()
{
    editImage.inputs[5].crossover.hpFreq = 20;
    editImage.inputs[5].crossover.lpFreq = 20000;
    EQButton button;
    button.setStyleSheet(QStringLiteral("EQButton{background:#000;border:none;}"));
    button.resize(46, 22);
    button.setChannel(3, 5, 0);
    const QImage img = grab(&button);
    QCOMPARE(button.plotGeometry().plotWidth(), 46);
    QCOMPARE(button.plotGeometry().plotHeight(), 22);
    int greenRows = 0;
    for (int y = 0; y < 22; ++y) {
        bool green = false;
        for (int xx = 5; xx < 40; ++xx)
            green = green || isGreen(img.pixel(xx, y));
        greenRows += green;
        if (green)
            QVERIFY2(qAbs(y - 11) <= 1, qPrintable(QString::number(y)));
    }
    QVERIFY(greenRows >= 1);
}

void TestEQGraph::buttonColourFollowsEnabled()
{
    editImage.outputs[3].bands[10].gain = 720; // 200 Hz
    editImage.outputs[3].crossover.hpSlope = 8;
    editImage.outputs[3].crossover.lpSlope = 8;
    EQButton button;
    button.setStyleSheet(QStringLiteral("EQButton{background:#000;border:none;}"));
    button.resize(46, 22);
    button.setChannel(4, 3, 0);
    const int x = FreqToPixel(200, 46);
    QVERIFY(isGreen(grab(&button).pixel(x, 6)));
    button.setEnabled(false);
    const QRgb c = grab(&button).pixel(x, 6);
    QVERIFY(!isGreen(c));
    QVERIFY(qRed(c) > 10 && qAbs(qRed(c) - qGreen(c)) < 4 && qAbs(qGreen(c) - qBlue(c)) < 4); // grey
}

void TestEQGraph::buttonFollowsEdits()
{
    EQButton button;
    button.resize(46, 22);
    button.setChannel(4, 7, 0);
    button.grab();
    const double before = button.filter->totalCurve()[FreqToGridIndex(1000)];
    editImage.outputs[7].bands[17].gain = 480;
    button.grab();
    QVERIFY(button.filter->totalCurve()[FreqToGridIndex(1000)] < before - 11);
}

void TestEQGraph::buttonRightClick()
{
    EQButton button;
    button.resize(46, 22);
    QSignalSpy spy(&button, &EQButton::rightButtonClicked);
    button.CustomRightButtonClicked(QPoint(3, 4));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), button.mapToGlobal(QPoint(3, 4)));
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(button.isFlat());
}

void TestEQGraph::buttonBypass()
{
    editImage.outputs[9].bands[5].gain = 660;
    EQButton button;
    button.resize(46, 22);
    button.setChannel(4, 9, 0);
    button.setBypass(false); // before any paint
    QCOMPARE(int(editImage.outputs[9].bands[5].gain), 600);
    QCOMPARE(int(switchOffImage.outputs[9].bands[5].gain), 660);
    button.setBypass(true);
    QCOMPARE(int(editImage.outputs[9].bands[5].gain), 660);
}

void TestEQGraph::pulseCycle()
{
    Circlewidget pulse;
    pulse.setGeometry(0, 0, 41, 41);
    QCOMPARE(pulse.radius, 5);
    QCOMPARE(pulse.opacityStep, 7);
    QList<QPair<int, int>> steps;
    for (int i = 0; i < 16; ++i) {
        pulse.nextAnimationFrame();
        steps.append({pulse.radius, pulse.opacityStep});
    }
    // Radius 6..20 one pixel per step, opacity 0.7 up to radius 13, then down to 0 at 20.
    for (int i = 0; i < 15; ++i) {
        QCOMPARE(steps[i].first, 6 + i);
        QCOMPARE(steps[i].second, steps[i].first <= 13 ? 7 : 7 - (steps[i].first - 13));
    }
    QCOMPARE(steps[15], qMakePair(5, 7));
    pulse.setText(QStringLiteral("12"));
    QImage img(41, 41, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    pulse.render(&img);
    QVERIFY(isGreen(img.pixel(20, 13))); // the solid 16 x 16 disc
}

void TestEQGraph::pulseStopsWhenCollapsed()
{
    Circlewidget pulse;
    pulse.setGeometry(QRect());
    pulse.setAnimating(true);
    QVERIFY(pulse.timer->isActive());
    QCOMPARE(pulse.timer->interval(), 60);
    pulse.nextAnimationFrame();
    QVERIFY(!pulse.timer->isActive());
    pulse.setGeometry(0, 0, 41, 41);
    pulse.setAnimating(true);
    QVERIFY(pulse.timer->isActive());
    QTRY_VERIFY(pulse.radius > 5);
    pulse.setAnimating(false);
    QVERIFY(!pulse.timer->isActive());
}

void TestEQGraph::pulseCursor()
{
    Circlewidget pulse;
    pulse.setCursorShape(3);
    QCOMPARE(pulse.cursor().shape(), Qt::SizeVerCursor);
    pulse.setCursorShape(0);
    QCOMPARE(pulse.cursor().shape(), Qt::SizeVerCursor);
    pulse.setCursorShape(1);
    QCOMPARE(pulse.cursor().shape(), Qt::SizeHorCursor);
    pulse.setCursorShape(2);
    QCOMPARE(pulse.cursor().shape(), Qt::SizeAllCursor);
}

QUORVEL_TEST_MAIN(TestEQGraph)
#include "tst_eqgraph.moc"
