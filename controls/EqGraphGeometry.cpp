/*
 * Turns the EQ model's frequencies, gains and curve into the rectangles and polygons of the graph,
 * and turns pointer positions back into edits of that model. setView comes first: it binds the
 * model and fixes the plot size, the zero line and the horizontal grid positions that later calls
 * rely on. A drag then starts with setDragOrigin or setBandwidthDrag, and each drag method
 * converts the pointer, lets the model store the value and lays out again what moved. Most results
 * are in widget coordinates, while m_totalPlot is relative to the plot area.
 */
#include "controls/EqGraphGeometry.h"

#include "controls/EQFilter.h"
#include "controls/EqResponse.h"

#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/ValueHelpers.h"

#include <algorithm>
#include <cmath>

// The loops here walk the model's curve and band arrays with this class's own constants, so a
// difference between the two would read past an array's end.
static_assert(EqGraphGeometry::GridPoints == EQFilter::GridPoints, "one point per grid point");
static_assert(EqGraphGeometry::MaxBands == EQFilter::MaxBands, "one marker per band");
static_assert(EqGraphGeometry::MarkerCount == EQFilter::MarkerCount, "bands, H and L");

namespace {

constexpr int MaxBwIndex = BwIndexMax;

} // namespace

EqGraphGeometry::EqGraphGeometry(EQFilter &filter)
    : m_filter(filter)
{
    m_curvePolygon.reserve(GridPoints);
}

void EqGraphGeometry::setView(const QRect &plotArea, int channel, int side)
{
    m_plotWidth = plotArea.width();
    m_plotHeight = plotArea.height();
    // Binding comes before any layout, because the markers need the channel's band count and
    // values and layoutCurve needs its total curve.
    m_filter.bind(channel, side);
    for (int i = 0; i < m_filter.bandCount(); ++i)
        updateBandMarker(i);
    updateCrossoverHandles();

    const int y0 = GainToPixel(0, m_plotHeight);
    // The first and last outline points sit on the 0 dB line and close the filled shape, so grid
    // point k is stored at k + 1.
    m_totalPlot[0] = QPointF(0, y0);
    m_totalPlot[OutlinePoints - 1] = QPointF(m_plotWidth, y0);
    m_zeroLineY = y0 + PlotTop;
    m_fillPolygon[0] = QPointF(PlotLeft, m_zeroLineY);
    m_fillPolygon[OutlinePoints - 1] = QPointF(m_plotWidth + PlotLeft, m_zeroLineY);
    // Horizontal positions depend only on the plot width and are set once per view; layoutCurve
    // afterwards changes just the heights of these two outlines.
    for (int k = 0; k < GridPoints; ++k) {
        const int x = FreqToPixel(freqGrid[k], m_plotWidth);
        m_totalPlot[k + 1].setX(x);
        m_fillPolygon[k + 1].setX(x + PlotLeft);
    }
    layoutCurve();
}

void EqGraphGeometry::layoutCurve()
{
    const double *total = m_filter.totalCurve();
    const double *decades = EqResponse::gridDecades();
    // A plot 800 pixels wide gives 266 pixels per decade, not 266.67. A fractional value here
    // would shift the curve against the markers and the axis.
    const double pixelsPerDecade = m_plotWidth / 3; // whole pixels per decade, as the axis helpers use
    m_curvePolygon.resize(GridPoints);
    QPointF *curve = m_curvePolygon.data();
    for (int k = 0; k < GridPoints; ++k) {
        const float y = GainToPixelF(total[k], m_plotHeight);
        // The helper clamps an infinite level to the float range; a non-finite sum still
        // counts as non-finite.
        const bool finite = !IsNaN(y) && !IsInfinite(y) && std::isfinite(total[k]);
        // For a non-finite level m_totalPlot keeps its previous height, while the curve and the
        // fill drop to the zero line.
        if (finite)
            m_totalPlot[k + 1].setY(y);
        const float x = float(decades[k] * pixelsPerDecade) + PlotLeft;
        const double wy = finite ? double(y + PlotTop) : double(m_zeroLineY);
        curve[k] = QPointF(x, wy);
        m_fillPolygon[k + 1].setY(wy);
    }
}

void EqGraphGeometry::updateBandMarker(int i)
{
    if (i < 0 || i >= MaxBands)
        return;
    // The marker is centred on its column: 8 is taken off for the left edge and 46 added for the
    // widget's margin, so the centre pixel of the 17 lands on column + 46.
    const int bx = markerColumn(m_filter.freq(i)) - 8;
    // A stored gain of 660 means (660 - 600) / 10 = 6 dB. The top is then held between 0 and the
    // plot height less 16; with a height of 300, row 298 gives 290, which is pulled up to 284.
    int by = std::max(GainToPixel((m_filter.gain(i) - 600) / 10.0, m_plotHeight) - 8, 0);
    if (by + 16 > m_plotHeight)
        by = m_plotHeight - 16;
    m_markerRect[i] = QRectF(bx + 46, by + 10, 17, 17);

    const int mx = bx + 46;
    const int my = by + 10;
    int top = my + 30;
    int bottom = my + 46;
    // The label normally hangs below the marker; near the bottom of the plot it flips above it,
    // with the same height of 16.
    if (my + 16 >= m_plotHeight - 15) {
        top = my - 30;
        bottom = my - 14;
    }
    int left;
    int right;
    // PEQ labels are wider than GEQ labels. Away from the edges both centre on the marker: mx =
    // 200 gives 120 to 296 in PEQ and 175 to 241 in GEQ, each centred on 208. Near an edge the
    // label is pinned to the plot's side.
    if (!m_filter.geqMode()) {
        if (bx + 95 >= m_plotWidth) {
            left = m_plotWidth - 114;
            right = m_plotWidth + 46;
        } else if (mx < 106) {
            left = 46;
            right = 177;
        } else {
            left = mx - 80;
            right = mx + 96;
        }
    } else {
        if (mx + 16 > m_plotWidth + 26) {
            left = m_plotWidth - 4;
            right = m_plotWidth + 46;
        } else if (mx < 66) {
            left = 46;
            right = 87;
        } else {
            left = mx - 25;
            right = mx + 41;
        }
    }
    m_labelRect[i] = QRectF(QPointF(left, top), QPointF(right, bottom));
    // Needs the marker rectangle set above, since the handles take their height from it.
    updateBandwidthHandles(i);
}

// Both the marker layout and dragBand's test for a sideways move use this clamped column. They
// must keep sharing it, or a purely vertical drag could change the frequency.
int EqGraphGeometry::markerColumn(int freq) const
{
    return bounded(FreqToPixel(freq, m_plotWidth), 0, m_plotWidth);
}

bool EqGraphGeometry::bandwidthHandlesDrawn(int selected) const
{
    return selected >= 0 && selected < m_filter.bandCount() && selected < MaxBands && !m_filter.geqMode();
}

EqGraphGeometry::Hit EqGraphGeometry::hitTest(const QPoint &pos, int selected) const
{
    Hit hit;
    const QRect plot = plotRect();
    const bool handlesDrawn = bandwidthHandlesDrawn(selected);
    // The first band that matches wins, so of two overlapping markers the lower index is taken.
    // For the selected band the bandwidth handles are tried before its own marker, clipped to the
    // plot so that a part outside cannot be grabbed.
    for (int i = 0; i < m_filter.bandCount() && i < MaxBands; ++i) {
        if (i == selected && handlesDrawn) {
            if ((m_bwLeftRect[i] & plot).contains(pos)) {
                hit = {i, Handle::Lower};
                break;
            }
            if ((m_bwRightRect[i] & plot).contains(pos)) {
                hit = {i, Handle::Upper};
                break;
            }
        }
        if (m_markerRect[i].contains(QPointF(pos))) {
            hit = {i, Handle::None};
            break;
        }
    }
    // The crossover handles are tested last and overwrite a band hit; where both contain the
    // point, L wins over H.
    if (!m_filter.isBound())
        return hit;
    if (m_markerRect[m_filter.hIndex()].contains(QPointF(pos)))
        hit = {m_filter.hIndex(), Handle::None};
    if (m_markerRect[m_filter.lIndex()].contains(QPointF(pos)))
        hit = {m_filter.lIndex(), Handle::None};
    return hit;
}

void EqGraphGeometry::updateBandwidthHandles(int i)
{
    if (i < 0 || i >= MaxBands)
        return;
    double cy = m_markerRect[i].y() + m_markerRect[i].height() / 2;
    // Pixel rows grow downwards, so the handles sit 15 pixels below the marker for a flat or
    // boosted band and 15 above it for a cut.
    cy += m_filter.gain(i) >= 600 ? 15 : -15;
    // Index 95 gives 0.95 + 0.05 = 1 octave, half of it on each side. The factor is then about
    // 1.414, which puts the edges of a 1000 Hz band at 1414 and 707 Hz.
    const double half = (bounded(m_filter.bw(i), 0, MaxBwIndex) * 0.01 + 0.05) / 2;
    const double factor = std::pow(2.0, half);
    const int upperEdge = int(m_filter.freq(i) * factor);
    // Both edges get the margin of 46, moved 7 outwards: 53 on the right and 39 on the left. This
    // leaves a gap between the two boxes even at the narrowest bandwidth.
    const int x1 = FreqToPixel(upperEdge, m_plotWidth) + 53;
    m_bwRightRect[i] = QRect(QPoint(x1, int(cy - 3)), QPoint(x1 + 6, int(cy + 3)));
    const double lowerEdge = m_filter.freq(i) / factor;
    const int x2 = FreqToPixel(lowerEdge, m_plotWidth) + 39;
    m_bwLeftRect[i] = QRect(QPoint(x2 - 6, int(cy - 3)), QPoint(x2, int(cy + 3)));
}

void EqGraphGeometry::updateCrossoverHandles()
{
    // Until a channel has been loaded hIndex and lIndex are both 0, and the writes below would
    // overwrite the marker of band 0.
    if (!m_filter.isBound())
        return;
    const int hx = bounded(FreqToPixel(m_filter.hpFreq(), m_plotWidth) - 8, -8, m_plotWidth - 8);
    // The handles have fixed heights, H at -6 dB and L at -9 dB, because they move in frequency
    // only. The different rows keep them from lying exactly on each other at equal frequencies.
    const int hy = GainToPixel(-6, m_plotHeight);
    const int lx = std::min(FreqToPixel(m_filter.lpFreq(), m_plotWidth) - 8, m_plotWidth - 8);
    const int ly = GainToPixel(-9, m_plotHeight);
    m_hRect = m_markerRect[m_filter.hIndex()] = QRectF(hx + 46, hy + 10, 17, 17);
    m_lRect = m_markerRect[m_filter.lIndex()] = QRectF(lx + 46, ly + 10, 17, 17);

    auto labelFor = [this](const QRectF &handle, int below) {
        double left = handle.x();
        double right = handle.x() + 67;
        // In a plot 800 wide, a handle at 790 would end its label at 857, past 846, so the label
        // is placed at 780 to 846 instead.
        if (right > m_plotWidth + 46) {
            left = m_plotWidth - 20;
            right = m_plotWidth + 46;
        }
        return QRectF(QPointF(left, handle.y() - 55), QPointF(right, handle.y() + 17 + below));
    };
    m_labelRect[m_filter.hIndex()] = labelFor(m_hRect, 25);
    m_labelRect[m_filter.lIndex()] = labelFor(m_lRect, 20);
}

void EqGraphGeometry::setBandwidthDrag(bool left, bool right)
{
    m_bwLeftDrag = left;
    m_bwRightDrag = right;
}

void EqGraphGeometry::setDragOrigin(int x, int y, int index)
{
    const bool bound = m_filter.isBound();
    QRectF r;
    if (bound && index == m_filter.hIndex())
        r = m_hRect;
    else if (bound && index == m_filter.lIndex())
        r = m_lRect;
    else if (index >= 0 && index < MarkerCount)
        r = m_markerRect[index];
    else
        return;
    const int l = int(r.x());
    const int t = int(r.y());
    const int rr = int(r.x() + r.width());
    const int b = int(r.y() + r.height());
    // Keeps the pointer's distance from the marker's centre, which the drags subtract so that the
    // marker does not jump on the first move. A marker from 100 to 117 has its centre at 108, so a
    // press at 112 stores 4. An index without a marker leaves the old offset.
    setDragOffset(x - (l + rr) / 2, y - (t + b) / 2);
}

void EqGraphGeometry::setDragOffset(int dx, int dy)
{
    m_dragOriginX = dx;
    m_dragOriginY = dy;
}

EqEdit EqGraphGeometry::dragBand(int x, int y, int i)
{
    if (!m_filter.isBound() || i < 0 || i >= m_filter.bandCount())
        return {};
    // The row is clamped to the plot, so a pointer above it gives exactly 0, and that is what
    // moveBand receives as the top edge.
    const int yp = bounded(y - m_dragOriginY - PlotTop, 0, m_plotHeight);
    int freq = m_filter.freq(i);
    if (!m_filter.geqMode()) {
        const int xp = bounded(x - m_dragOriginX - PlotLeft, 0, m_plotWidth);
        // A column maps back to one frequency, which for most frequencies is not the stored one:
        // the pointer must leave the band's own column before its frequency changes, or a
        // gain-only drag would move it (and the EQ-linked channels with it).
        if (xp != markerColumn(freq))
            freq = PixelToFreq(xp, m_plotWidth);
    }
    const double g = std::min(std::max(PixelToGain(yp, m_plotHeight), -12.0), 12.0);
    const EqEdit edit = m_filter.moveBand(i, freq, g, yp <= 0);

    for (int b = 0; b < m_filter.bandCount(); ++b)
        updateBandMarker(b);
    // The total curve must be recomputed before layoutCurve, which reads it.
    m_filter.recompute();
    layoutCurve();
    return edit;
}

// Returns changed as true even when nothing was set, so a caller has to look at touched to learn
// whether anything was written.
EqEdit EqGraphGeometry::dragBandwidth(int x, int, int i)
{
    if (i < 0 || i >= MaxBands || !(m_bwLeftDrag || m_bwRightDrag))
        return {true, {}};
    const double f = PixelToFreq(x - PlotLeft, m_plotWidth);
    double n = 0;
    // Inverts the handle layout: the pointer marks one edge, half the bandwidth away from the
    // band's frequency. For 1000 Hz and a pointer at 1414 Hz, 2 * log2(1.414) is about 1 octave.
    if (m_bwLeftDrag)
        n = 2 * std::log2(m_filter.freq(i) / f);
    if (m_bwRightDrag)
        n = 2 * std::log2(f / m_filter.freq(i));
    EqEdit edit = m_filter.setBandwidth(i, n);
    if (edit.changed) {
        updateBandwidthHandles(i);
        layoutCurve();
    }
    edit.changed = true;
    return edit;
}

EqEdit EqGraphGeometry::dragCrossover(int x, int, int limit, int index)
{
    if (!m_filter.isBound() || (index != m_filter.hIndex() && index != m_filter.lIndex()))
        return {};
    // Only the right side is clamped here; the limit passed to moveCrossover keeps the filter on
    // its own side of the other one. The vertical position is ignored.
    const int xp = std::min(x - m_dragOriginX - PlotLeft, m_plotWidth);
    const int f = PixelToFreq(xp, m_plotWidth);
    const EqEdit edit = m_filter.moveCrossover(index == m_filter.hIndex(), f, limit);
    if (!edit.changed)
        return edit;
    updateCrossoverHandles();
    layoutCurve();
    return edit;
}
