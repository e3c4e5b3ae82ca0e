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

const int gridFrequencies[CCFStatic::GridLines] = {20,   30,   40,   50,   60,   70,   80,   90,   100,
                                                   200,  300,  400,  500,  600,  700,  800,  900,  1000,
                                                   2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

} // namespace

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
    m_plotRect = QRect(QPoint(EqGraphGeometry::PlotLeft, EqGraphGeometry::PlotTop), QPoint(area.width() - 25, area.height() - 30));
    m_geometry->setView(m_plotRect, channel, mode);
    for (int i = 0; i < GridLines; ++i)
        m_gridX[i] = FreqToPixel(m_gridFreq[i], m_plotRect.width()) + EqGraphGeometry::PlotLeft;
}

void CCFStatic::setCurrentBand(int marker)
{
    m_currentBand = m_hoverIndex = marker;
    m_geometry->setView(m_plotRect, m_filter->channel(), m_filter->side());
    update();
}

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
    for (int i = 1; i < GridLines; ++i)
        p.drawLine(m_gridX[i], top, m_gridX[i], bottom);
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
    p.drawText(FreqToPixel(20000, plotWidth) + 34, baseline, QStringLiteral("20K"));

    // 5. Fill between the 0 dB line and the curve.
    p.save();
    p.setClipRect(m_plotRect);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(m_curveColour);
    p.setBrush(m_curveColour);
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
        if (m_currentBand < shown.bandCount && !shown.geqMode) {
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
        if (m_geometry->bwLeftDrag() || m_geometry->bwRightDrag())
            edit = m_geometry->dragBandwidth(pos.x(), pos.y(), index);
        else if (index == shown.hIndex)
            edit = m_geometry->dragCrossover(pos.x(), pos.y(), m_filter->lpFreq(), shown.hIndex);
        else if (index == shown.lIndex)
            edit = m_geometry->dragCrossover(pos.x(), pos.y(), m_filter->hpFreq(), shown.lIndex);
        else
            edit = m_geometry->dragBand(pos.x(), pos.y(), index);
        if (!edit.touched.isEmpty())
            emit channelsEdited(edit.touched);
        if (edit.changed) {
            emit eqChanged(index);
            update();
        }
        return;
    }

    // Pointing: the first band whose bandwidth handle or marker is under the pointer, then H and L.
    int hit = -1;
    Qt::CursorShape shape = Qt::ArrowCursor;
    for (int i = 0; i < shown.bandCount && i < EQFilter::MaxBands; ++i) {
        if (m_geometry->bwLeftRect(i).contains(pos) || m_geometry->bwRightRect(i).contains(pos)) {
            hit = i;
            shape = Qt::SizeHorCursor;
            break;
        }
        if (m_geometry->markerRect(i).contains(QPointF(pos))) {
            hit = i;
            shape = shown.geqMode ? Qt::SizeVerCursor : Qt::SizeAllCursor;
            break;
        }
    }
    if (shown.hIndex > 0 && m_geometry->markerRect(shown.hIndex).contains(QPointF(pos))) {
        hit = shown.hIndex;
        shape = Qt::SizeHorCursor;
    }
    if (shown.lIndex > 0 && m_geometry->markerRect(shown.lIndex).contains(QPointF(pos))) {
        hit = shown.lIndex;
        shape = Qt::SizeHorCursor;
    }
    if (hit >= 0) {
        m_hoverIndex = m_currentBand = hit;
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

    // Both flags describe this press only: a flag left over from an earlier press would turn a
    // drag of the other handle into a collapse of the bandwidth.
    bool leftDrag = false;
    bool rightDrag = false;
    bool hit = false;
    const EqChannel &shown = m_filter->shownChannel();
    for (int i = 0; i < shown.bandCount && i < EQFilter::MaxBands; ++i) {
        if (m_geometry->bwLeftRect(i).contains(pos)) {
            leftDrag = true;
            hit = true;
            break;
        }
        if (m_geometry->bwRightRect(i).contains(pos)) {
            rightDrag = true;
            hit = true;
            break;
        }
        if (m_geometry->markerRect(i).contains(QPointF(pos))) {
            hit = true;
            break;
        }
    }
    m_geometry->setBandwidthDrag(leftDrag, rightDrag);
    if ((shown.hIndex > 0 && m_geometry->markerRect(shown.hIndex).contains(QPointF(pos)))
        || (shown.lIndex > 0 && m_geometry->markerRect(shown.lIndex).contains(QPointF(pos))))
        hit = true;

    if (hit) {
        m_geometry->beginDrag(m_currentBand = m_hoverIndex);
        m_geometry->setDragOrigin(pos.x(), pos.y(), m_hoverIndex);
        emit eqChanged(m_geometry->dragIndex());
        if (m_hoverIndex == shown.hIndex || m_hoverIndex == shown.lIndex)
            update();
    }
    QLabel::mousePressEvent(event);
}

void CCFStatic::mouseReleaseEvent(QMouseEvent *event)
{
    m_geometry->endDrag();
    QLabel::mouseReleaseEvent(event);
}
