#include "controls/CCFStatic.h"

#include "app/Pictures.h"
#include "app/ThemeLoader.h"
#include "controls/Circlewidget.h"
#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"

#include <QMouseEvent>
#include <QMutexLocker>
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
    , filter(new EQFilter(this))
    , circle(new Circlewidget(this))
    , markerFont(QStringLiteral("Arial"), 9)
    , m_geometry(new EqGraphGeometry(*filter))
{
    for (int i = 0; i < GridLines; ++i) {
        gridFreq[i] = gridFrequencies[i];
        gridX[i] = 0;
    }
    const char *labels[9] = {"+12", "+9", "+6", "+3", "0", "-3", "-6", "-9", "-12"};
    for (int i = 0; i < 9; ++i)
        gainLabels[i] = QString::fromLatin1(labels[i]);
    circle->setGeometry(QRect());
    circle->setCursor(Qt::SizeAllCursor);
    setEQView(true);
    setCrossoverView(true);
}

CCFStatic::~CCFStatic() = default;

void CCFStatic::initPlot(const QRect &area, int modeValue, int channelValue)
{
    mode = modeValue;
    channel = channelValue;
    if (mode == EQFilter::InputSide) {
        bandCount = InputBandCount;
        hIndex = 10;
        lIndex = 11;
    } else if (mode == EQFilter::OutputSide) {
        bandCount = OutputBandCount;
        hIndex = 31;
        lIndex = 32;
    }
    plotRect = QRect(QPoint(EqGraphGeometry::PlotLeft, EqGraphGeometry::PlotTop), QPoint(area.width() - 25, area.height() - 30));
    m_geometry->setView(plotRect, channel, mode);
    for (int i = 0; i < GridLines; ++i)
        gridX[i] = FreqToPixel(gridFreq[i], plotRect.width()) + EqGraphGeometry::PlotLeft;
}

void CCFStatic::setCurrentBand(int marker)
{
    currentBand = hoverIndex = marker;
    m_geometry->setView(plotRect, channel, mode);
    update();
}

void CCFStatic::setGEQMode(bool geqValue, bool reset)
{
    geq = geqValue;
    circle->setCursor(geq ? Qt::SizeVerCursor : Qt::SizeAllCursor);
    filter->setGEQMode(geq, reset);
    setCurrentBand(currentBand);
}

void CCFStatic::resetEQ()
{
    filter->resetToDefaults();
    setCurrentBand(currentBand);
}

void CCFStatic::setAllBypass(bool restore)
{
    filter->setAllBypass(restore);
    setCurrentBand(currentBand);
}

void CCFStatic::setBypass(bool flat) { filter->setFlat(flat); }

void CCFStatic::setEQView(bool on) { eqView = on; }

void CCFStatic::setCrossoverView(bool on) { crossoverView = on; }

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
    if (path != logoPath) {
        logoPath = path;
        logoPixmap = Pictures::get(path);
    }
    return logoPixmap;
}

void CCFStatic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background is the style sheet's, as the label itself would draw it.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);

    const int top = plotRect.top();
    const int bottom = plotRect.bottom();
    const int left = plotRect.left();
    const int right = plotRect.right();
    const int plotHeight = plotRect.height();
    const int plotWidth = plotRect.width();

    // 1. Frame and grid.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(gridColour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plotRect);
    for (int i = 1; i < GridLines; ++i)
        p.drawLine(gridX[i], top, gridX[i], bottom);
    for (int i = 0; i <= 8; ++i) {
        const int y = top + int(i * plotHeight * 0.125);
        p.drawLine(left, y, right, y);
    }

    // 2. The maker's logo.
    const QPixmap &mark = logo();
    if (!mark.isNull())
        p.drawPixmap(300, 30, mark);

    // 3.-4. Axis labels.
    p.setPen(textColour);
    for (int i = 0; i <= 8; ++i)
        p.drawText(15, top + 5 + int(i * plotHeight * 0.125), gainLabels[i]);
    const int baseline = height() - 14;
    const struct { int freq; const char *text; } freqLabels[] = {
        {30, "30"}, {100, "100"}, {200, "200"}, {500, "500"}, {1000, "1K"}, {2000, "2K"}, {5000, "5K"}, {10000, "10K"}};
    for (const auto &label : freqLabels)
        p.drawText(FreqToPixel(label.freq, plotWidth) + 39, baseline, QString::fromLatin1(label.text));
    p.drawText(FreqToPixel(20000, plotWidth) + 34, baseline, QStringLiteral("20K"));

    // 5. Fill between the 0 dB line and the curve.
    p.save();
    p.setClipRect(plotRect);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(curveColour);
    p.setBrush(curveColour);
    p.setOpacity(0.2);
    p.drawPolygon(m_geometry->fillPolygon(), EqGraphGeometry::OutlinePoints, Qt::OddEvenFill);
    p.restore();

    // 6.
    if (currentBand == -1)
        circle->setGeometry(QRect());

    // 7. Curve.
    p.save();
    p.setClipRect(plotRect);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(curveColour, 2));
    p.setBrush(Qt::NoBrush);
    curvePath = cardinalSpline(m_geometry->curvePolygon());
    p.drawPath(curvePath);
    p.restore();

    // 8. Markers, not clipped: a band at 20 Hz sits half in the left margin.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(markerFont);
    auto drawMarker = [&](int i) {
        const QString text = i == hIndex ? QStringLiteral("H") : i == lIndex ? QStringLiteral("L") : QString::number(i + 1);
        const QRectF &r = m_geometry->markerRect(i);
        if (i == currentBand) {
            circle->setAnimating(true);
            circle->setGeometry(int(r.x() - 12), int(r.y() - 12), int(r.width() + 24), int(r.height() + 24));
            circle->setText(text);
            return;
        }
        p.setPen(markerColour);
        p.setBrush(markerColour);
        p.drawEllipse(r);
        p.setPen(textColour);
        p.drawText(r, Qt::AlignCenter, text);
    };
    for (int i = 0; i < bandCount && i < EQFilter::MaxBands; ++i)
        drawMarker(i);
    if (hIndex > 0 && lIndex > 0) {
        drawMarker(hIndex);
        drawMarker(lIndex);
    }

    // 9. Value label and bandwidth handles of the selected marker.
    if (currentBand >= 0 && currentBand < EQFilter::MarkerCount) {
        p.save();
        p.setClipRect(plotRect);
        p.setFont(font());
        p.setPen(textColour);
        p.drawText(m_geometry->labelRect(currentBand), Qt::AlignCenter, filter->labelText(currentBand));
        if (currentBand < bandCount && !geq) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(curveColour, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(m_geometry->bwLeftRect(currentBand));
            p.drawRect(m_geometry->bwRightRect(currentBand));
        }
        p.restore();
    }
}

void CCFStatic::setCursors(Qt::CursorShape shape, bool onCircle)
{
    setCursor(shape);
    if (onCircle)
        circle->setCursor(shape);
}

void CCFStatic::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();

    if (m_geometry->dragIndex() >= 0 && (event->buttons() & Qt::LeftButton)) {
        int hp = 0;
        int lp = 0;
        {
            QMutexLocker lock(&dataLock);
            if (mode == EQFilter::InputSide && channel >= 0 && channel < InputCount) {
                hp = editImage.inputs[channel].crossover.hpFreq;
                lp = editImage.inputs[channel].crossover.lpFreq;
            } else if (mode == EQFilter::OutputSide && channel >= 0 && channel < OutputCount) {
                hp = editImage.outputs[channel].crossover.hpFreq;
                lp = editImage.outputs[channel].crossover.lpFreq;
            }
        }
        const int index = m_geometry->dragIndex();
        bool changed;
        if (m_geometry->bwLeftDrag() || m_geometry->bwRightDrag())
            changed = m_geometry->dragBandwidth(pos.x(), pos.y(), index);
        else if (index == hIndex)
            changed = m_geometry->dragCrossover(pos.x(), pos.y(), lp, hIndex);
        else if (index == lIndex)
            changed = m_geometry->dragCrossover(pos.x(), pos.y(), hp, lIndex);
        else
            changed = m_geometry->dragBand(pos.x(), pos.y(), index);
        const QList<int> touched = filter->takeTouched();
        if (!touched.isEmpty())
            emit channelsEdited(touched);
        if (changed) {
            emit eqChanged(index);
            update();
        }
        return;
    }

    // Pointing: the first band whose bandwidth handle or marker is under the pointer, then H and L.
    int hit = -1;
    Qt::CursorShape shape = Qt::ArrowCursor;
    for (int i = 0; i < bandCount && i < EQFilter::MaxBands; ++i) {
        if (m_geometry->bwLeftRect(i).contains(pos) || m_geometry->bwRightRect(i).contains(pos)) {
            hit = i;
            shape = Qt::SizeHorCursor;
            break;
        }
        if (m_geometry->markerRect(i).contains(QPointF(pos))) {
            hit = i;
            shape = geq ? Qt::SizeVerCursor : Qt::SizeAllCursor;
            break;
        }
    }
    if (hIndex > 0 && m_geometry->markerRect(hIndex).contains(QPointF(pos))) {
        hit = hIndex;
        shape = Qt::SizeHorCursor;
    }
    if (lIndex > 0 && m_geometry->markerRect(lIndex).contains(QPointF(pos))) {
        hit = lIndex;
        shape = Qt::SizeHorCursor;
    }
    if (hit >= 0) {
        hoverIndex = currentBand = hit;
        setCursors(shape, true);
    } else {
        setCursors(Qt::ArrowCursor, false);
    }
    update();
}

void CCFStatic::mousePressEvent(QMouseEvent *event)
{
    if (hoverIndex == -1)
        return;
    const QPoint pos = event->localPos().toPoint();

    // Both flags describe this press only: a flag left over from an earlier press would turn a
    // drag of the other handle into a collapse of the bandwidth.
    bool leftDrag = false;
    bool rightDrag = false;
    bool hit = false;
    for (int i = 0; i < bandCount && i < EQFilter::MaxBands; ++i) {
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
    if ((hIndex > 0 && m_geometry->markerRect(hIndex).contains(QPointF(pos)))
        || (lIndex > 0 && m_geometry->markerRect(lIndex).contains(QPointF(pos))))
        hit = true;

    if (hit) {
        m_geometry->beginDrag(currentBand = hoverIndex);
        m_geometry->setDragOrigin(pos.x(), pos.y(), hoverIndex);
        emit eqChanged(m_geometry->dragIndex());
        if (hoverIndex == hIndex || hoverIndex == lIndex)
            update();
    }
    QLabel::mousePressEvent(event);
}

void CCFStatic::mouseReleaseEvent(QMouseEvent *event)
{
    m_geometry->endDrag();
    QLabel::mouseReleaseEvent(event);
}
