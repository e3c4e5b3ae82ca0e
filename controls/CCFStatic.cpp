/*
 * Draws an equaliser graph and turns mouse actions on it into edits. The filter holds the shown
 * channel's bands and crossover points; the geometry object works on that filter and supplies the
 * curve, the marker rectangles, the hit test and the drag arithmetic, while the widget paints the
 * results and passes pointer positions on. initPlot() has to set the plot area before any of this
 * has a scale. Moving over a marker selects it, a press starts a drag, moves with the left button
 * held edit the filter and emit the signals, and the release ends the drag.
 */
#include "controls/CCFStatic.h"

#include "base/Pictures.h"
#include "base/ThemeLoader.h"
#include "controls/Circlewidget.h"
#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "device/ValueHelpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// Steps of 10 up to 100, of 100 up to 1000 and of 1000 up to 10000, 27 values in all. If GridLines
// grew without new entries here, the extra ones would be zero.
const int gridFrequencies[CCFStatic::GridLines] = {20,   30,   40,   50,   60,   70,   80,   90,   100,
                                                   200,  300,  400,  500,  600,  700,  800,  900,  1000,
                                                   2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

} // namespace

// The geometry is built on *m_filter, so m_filter must be declared before m_geometry in the class:
// members are initialised in the order of declaration.
CCFStatic::CCFStatic(QWidget *parent)
    : QLabel(parent)
    , m_filter(new EQFilter(this))
    , m_circle(new Circlewidget(this))
    , m_markerFont(QStringLiteral("Arial"), 9)
    , m_geometry(new EqGraphGeometry(*m_filter))
{
    for (int i = 0; i < GridLines; ++i) {
        m_gridFreq[i] = gridFrequencies[i];
        m_gridX[i] = 0;
    }
    const char *labels[9] = {"+12", "+9", "+6", "+3", "0", "-3", "-6", "-9", "-12"};
    for (int i = 0; i < 9; ++i)
        m_gainLabels[i] = QString::fromLatin1(labels[i]);
    // An empty rectangle keeps the circle out of sight until painting places it on a selected
    // marker.
    m_circle->setGeometry(QRect());
    m_circle->setCursor(Qt::SizeAllCursor);
    setEQView(true);
    setCrossoverView(true);
}

CCFStatic::~CCFStatic() = default;

int CCFStatic::mode() const { return m_filter->side(); }
int CCFStatic::channel() const { return m_filter->channel(); }
int CCFStatic::bandCount() const { return m_filter->bandCount(); }
int CCFStatic::hIndex() const { return m_filter->hIndex(); }
int CCFStatic::lIndex() const { return m_filter->lIndex(); }
bool CCFStatic::geq() const { return m_filter->geqMode(); }

void CCFStatic::initPlot(const QRect &area, int mode, int channel)
{
    // Only the size of area counts, not its position. Both corners belong to the rectangle: an
    // area of 600 by 300 puts the right edge at 575 and the bottom at 270.
    m_plotRect = QRect(QPoint(EqGraphGeometry::PlotLeft, EqGraphGeometry::PlotTop), QPoint(area.width() - 25, area.height() - 30));
    m_geometry->setView(m_plotRect, channel, mode);
    // The grid positions depend on the plot width, so a change of size needs another initPlot()
    // call.
    for (int i = 0; i < GridLines; ++i)
        m_gridX[i] = FreqToPixel(m_gridFreq[i], m_plotRect.width()) + EqGraphGeometry::PlotLeft;
}

void CCFStatic::setCurrentBand(int marker)
{
    // A marker of -1 means no selection: painting then hides the circle, and presses are ignored
    // until the pointer has met a marker again.
    m_currentBand = m_hoverIndex = marker;
    m_geometry->setView(m_plotRect, m_filter->channel(), m_filter->side());
    update();
}

// Here, as in resetEQ() and setAllBypass(), the filter changes first, and setting the same band
// again then refreshes the geometry and repaints. No channelsEdited() is emitted; the caller gets
// the touched channels as the return value.
TouchedChannels CCFStatic::setGEQMode(bool geq, bool reset)
{
    m_circle->setCursor(geq ? Qt::SizeVerCursor : Qt::SizeAllCursor);
    const TouchedChannels touched = m_filter->setGEQMode(geq, reset);
    setCurrentBand(m_currentBand);
    return touched;
}

TouchedChannels CCFStatic::resetEQ()
{
    const TouchedChannels touched = m_filter->resetToDefaults();
    setCurrentBand(m_currentBand);
    return touched;
}

TouchedChannels CCFStatic::setAllBypass(bool restore)
{
    const TouchedChannels touched = m_filter->setAllBypass(restore);
    setCurrentBand(m_currentBand);
    return touched;
}

void CCFStatic::setBypass(bool flat) { m_filter->setFlat(flat); }

void CCFStatic::setEQView(bool on) { m_eqView = on; }

void CCFStatic::setCrossoverView(bool on) { m_crossoverView = on; }

// Each span becomes two straight lines through its spline midpoint, with half the distance between
// a point's neighbours as its tangent. For heights 0, 0, 8, 0 the middle span has tangents 4 and
// 0, so its midpoint is 4 + 0.5 = 4.5. No points give an empty path.
QPainterPath CCFStatic::cardinalSpline(const QPolygonF &points)
{
    QPainterPath path;
    const int n = points.size() - 1;
    if (n < 0)
        return path;
    path.moveTo(points[0]);
    auto at = [&points, n](int k) { return points[qBound(0, k, n)]; }; // ends repeated
    for (int k = 0; k < n; ++k) {
        const QPointF p0 = at(k);
        const QPointF p1 = at(k + 1);
        const QPointF t0 = 0.5 * (at(k + 1) - at(k - 1));
        const QPointF t1 = 0.5 * (at(k + 2) - at(k));
        // Hermite basis at s = 0, 0.5 and 1: the ends are p0 and p1 themselves.
        const QPointF mid = 0.5 * p0 + 0.5 * p1 + 0.125 * t0 - 0.125 * t1;
        path.lineTo(p0);
        path.lineTo(mid);
        path.lineTo(p1);
    }
    return path;
}

const QPixmap &CCFStatic::logo()
{
    const QString path = publicRoot + QStringLiteral("EQ_logo");
    // The path is compared on each call because publicRoot can change; the picture is fetched
    // again only then. A null result is kept too, and paintEvent() skips it.
    if (path != m_logoPath) {
        m_logoPath = path;
        m_logoPixmap = Pictures::get(path);
    }
    return m_logoPixmap;
}

void CCFStatic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background is the style sheet's, as the label itself would draw it.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);

    const int top = m_plotRect.top();
    const int bottom = m_plotRect.bottom();
    const int left = m_plotRect.left();
    const int right = m_plotRect.right();
    const int plotHeight = m_plotRect.height();
    const int plotWidth = m_plotRect.width();

    // 1. Frame and grid.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(m_gridColour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(m_plotRect);
    // Starts at 1 because the first entry, 20 Hz, is the frame's own left edge.
    for (int i = 1; i < GridLines; ++i)
        p.drawLine(m_gridX[i], top, m_gridX[i], bottom);
    // Nine lines for +12 to -12, 3 dB apart. With a plot height of 241 the fifth line, 0 dB, lies
    // int(120.5) = 120 below the top. The gain labels use the same expression, so both must change
    // together.
    for (int i = 0; i <= 8; ++i) {
        const int y = top + int(i * plotHeight * 0.125);
        p.drawLine(left, y, right, y);
    }

    // 2. The maker's logo.
    const QPixmap &mark = logo();
    if (!mark.isNull())
        p.drawPixmap(300, 30, mark);

    // 3.-4. Axis labels.
    p.setPen(m_textColour);
    for (int i = 0; i <= 8; ++i)
        p.drawText(15, top + 5 + int(i * plotHeight * 0.125), m_gainLabels[i]);
    const int baseline = height() - 14;
    const struct { int freq; const char *text; } freqLabels[] = {
        {30, "30"}, {100, "100"}, {200, "200"}, {500, "500"}, {1000, "1K"}, {2000, "2K"}, {5000, "5K"}, {10000, "10K"}};
    for (const auto &label : freqLabels)
        p.drawText(FreqToPixel(label.freq, plotWidth) + 39, baseline, QString::fromLatin1(label.text));
    // Kept out of the loop because it sits 5 pixels further left than the loop's offset would put
    // it.
    p.drawText(FreqToPixel(20000, plotWidth) + 34, baseline, QStringLiteral("20K"));

    // 5. Fill between the 0 dB line and the curve.
    p.save();
    p.setClipRect(m_plotRect);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(m_curveColour);
    p.setBrush(m_curveColour);
    // The opacity and the clip would reach everything drawn later without the restore() below.
    p.setOpacity(0.2);
    p.drawPolygon(m_geometry->fillPolygon(), EqGraphGeometry::OutlinePoints, Qt::OddEvenFill);
    p.restore();

    // 6.
    if (m_currentBand == -1)
        m_circle->setGeometry(QRect());

    // 7. Curve.
    p.save();
    p.setClipRect(m_plotRect);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(m_curveColour, 2));
    p.setBrush(Qt::NoBrush);
    m_curvePath = cardinalSpline(m_geometry->curvePolygon());
    p.drawPath(m_curvePath);
    p.restore();

    // 8. Markers, not clipped: a band at 20 Hz sits half in the left margin.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(m_markerFont);
    const EqChannel &shown = m_filter->shownChannel();
    // The selected marker is not painted here: the circle, a child widget, is laid over its place
    // with 12 pixels more on each side. A 10 by 10 marker at (100, 50) gives a circle of 34 by 34
    // at (88, 38).
    auto drawMarker = [&](int i) {
        const QString text =
            i == shown.hIndex ? QStringLiteral("H") : i == shown.lIndex ? QStringLiteral("L") : QString::number(i + 1);
        const QRectF &r = m_geometry->markerRect(i);
        if (i == m_currentBand) {
            m_circle->setAnimating(true);
            m_circle->setGeometry(int(r.x() - 12), int(r.y() - 12), int(r.width() + 24), int(r.height() + 24));
            m_circle->setText(text);
            return;
        }
        p.setPen(m_markerColour);
        p.setBrush(m_markerColour);
        p.drawEllipse(r);
        p.setPen(m_textColour);
        p.drawText(r, Qt::AlignCenter, text);
    };
    for (int i = 0; i < shown.bandCount && i < EQFilter::MaxBands; ++i)
        drawMarker(i);
    // H and L come after the bands and so lie on top where they overlap. Both indices must be
    // above zero, otherwise neither is drawn.
    if (shown.hIndex > 0 && shown.lIndex > 0) {
        drawMarker(shown.hIndex);
        drawMarker(shown.lIndex);
    }

    // 9. Value label and bandwidth handles of the selected marker.
    if (m_currentBand >= 0 && m_currentBand < EQFilter::MarkerCount) {
        p.save();
        p.setClipRect(m_plotRect);
        p.setFont(font());
        p.setPen(m_textColour);
        p.drawText(m_geometry->labelRect(m_currentBand), Qt::AlignCenter, m_filter->labelText(m_currentBand));
        if (m_geometry->bandwidthHandlesDrawn(m_currentBand)) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(m_curveColour, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(m_geometry->bwLeftRect(m_currentBand));
            p.drawRect(m_geometry->bwRightRect(m_currentBand));
        }
        p.restore();
    }
}

void CCFStatic::setCursors(Qt::CursorShape shape, bool onCircle)
{
    setCursor(shape);
    // The circle covers the selected marker and has a cursor of its own, which would otherwise
    // keep its old shape there.
    if (onCircle)
        m_circle->setCursor(shape);
}

void CCFStatic::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();

    const EqChannel &shown = m_filter->shownChannel();
    if (m_geometry->dragIndex() >= 0 && (event->buttons() & Qt::LeftButton)) {
        // Each handle stops at the other as the model has it, which this drag keeps current.
        const int index = m_geometry->dragIndex();
        EqEdit edit;
        // The bandwidth flags are tested first: a grabbed handle carries its band's index, which
        // would otherwise fall through to dragBand() and move the band itself.
        if (m_geometry->bwLeftDrag() || m_geometry->bwRightDrag())
            edit = m_geometry->dragBandwidth(pos.x(), pos.y(), index);
        else if (index == shown.hIndex)
            edit = m_geometry->dragCrossover(pos.x(), pos.y(), m_filter->lpFreq(), shown.hIndex);
        else if (index == shown.lIndex)
            edit = m_geometry->dragCrossover(pos.x(), pos.y(), m_filter->hpFreq(), shown.lIndex);
        else
            edit = m_geometry->dragBand(pos.x(), pos.y(), index);
        // The two results are tested separately, so the touched channels are reported whether or
        // not the edit calls for a repaint.
        if (!edit.touched.isEmpty())
            emit channelsEdited(edit.touched);
        if (edit.changed) {
            emit eqChanged(index);
            update();
        }
        // Leaving here keeps the selection on the dragged marker while the pointer crosses others.
        return;
    }

    // Pointing selects what the press would grab: the same hit test, over what is drawn now.
    const EqGraphGeometry::Hit hit = m_geometry->hitTest(pos, m_currentBand);
    if (hit.marker >= 0) {
        Qt::CursorShape shape = Qt::SizeHorCursor; // a bandwidth handle, H or L
        if (hit.handle == EqGraphGeometry::Handle::None && hit.marker < shown.bandCount)
            shape = shown.geqMode ? Qt::SizeVerCursor : Qt::SizeAllCursor;
        // With no marker hit, the earlier selection stays and only the widget's cursor goes back
        // to the arrow.
        m_hoverIndex = m_currentBand = hit.marker;
        setCursors(shape, true);
    } else {
        setCursors(Qt::ArrowCursor, false);
    }
    update();
}

void CCFStatic::mousePressEvent(QMouseEvent *event)
{
    if (m_hoverIndex == -1)
        return;
    const QPoint pos = event->localPos().toPoint();

    // The press takes what it lands on as drawn; both flags describe this press only, so a flag
    // left over from an earlier press cannot turn a drag of the other handle into a collapse.
    const EqGraphGeometry::Hit hit = m_geometry->hitTest(pos, m_currentBand);
    m_geometry->setBandwidthDrag(hit.handle == EqGraphGeometry::Handle::Lower,
                                 hit.handle == EqGraphGeometry::Handle::Upper);
    if (hit.marker >= 0) {
        // Has to be worked out before the next line overwrites m_currentBand.
        const bool selectionMoved = hit.marker != m_currentBand;
        m_hoverIndex = m_currentBand = hit.marker;
        // From here dragIndex() names this marker, which sends the following moves into the drag
        // branch of mouseMoveEvent().
        m_geometry->beginDrag(hit.marker);
        m_geometry->setDragOrigin(pos.x(), pos.y(), hit.marker);
        // Sent on the press itself, before any value changes, so a listener learns of the selected
        // marker even if no drag follows.
        emit eqChanged(hit.marker);
        const EqChannel &shown = m_filter->shownChannel();
        if (selectionMoved || hit.marker == shown.hIndex || hit.marker == shown.lIndex)
            update();
    }
    QLabel::mousePressEvent(event);
}

void CCFStatic::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the drag only; the marker stays selected.
    m_geometry->endDrag();
    QLabel::mouseReleaseEvent(event);
}
