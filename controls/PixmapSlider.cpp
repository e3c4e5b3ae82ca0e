/*
 * Converts an integer value into a handle position along a groove image and back again, and turns
 * clicks and drags into value changes. Painting, hit testing and dragging take the handle's place
 * from handleCentre, so they agree on it. Value changes go through setValue, which bounds them,
 * emits valueChanged if asked and schedules a repaint. On a vertical slider the value is mirrored
 * as maximum + minimum - value, because pixel positions grow downwards. Both images must be set
 * before the geometry means anything.
 */
#include "controls/PixmapSlider.h"

#include "base/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <cstdlib>

PixmapSlider::PixmapSlider(QWidget *parent)
    : QWidget(parent)
{
    // The limit is in kilobytes and holds for the whole application's pixmap cache, not just for
    // this widget.
    QPixmapCache::setCacheLimit(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    m_grooveRect = QRect(QPoint(0, 0), size());
}

void PixmapSlider::setGroovePixmaps(const QString &groove, const QString &grooveFill)
{
    m_groove = Pictures::get(groove);
    m_grooveFill = Pictures::get(grooveFill);
    m_grooveRect = QRect(QPoint(0, 0), m_groove.size());
    setFixedSize(m_groove.size());
    m_vertical = m_groove.width() <= m_groove.height();
    update();
}

void PixmapSlider::setHandlePixmaps(const QString &handle, const QString &activeHandle)
{
    m_handle = Pictures::get(handle);
    m_activeHandle = Pictures::get(activeHandle);
    m_handleWidth = m_handle.width();
    m_handleHeight = m_handle.height();
    update();
}

// The current value is left as it is; the next setValue bounds it to the new range.
void PixmapSlider::setRange(int min, int max)
{
    m_minimum = min;
    m_maximum = max;
    update();
}

void PixmapSlider::setMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    update();
}

void PixmapSlider::setValue(int v, bool emitSignal)
{
    // Upper bound first, so a reversed range still yields one definite value.
    m_value = qMax(qMin(v, m_maximum), m_minimum);
    // Emitted even when bounding leaves the value as it was, so a step at the end of the range
    // still reports.
    if (emitSignal)
        emit valueChanged(m_value);
    update();
}

void PixmapSlider::stepUp()
{
    setValue(qMin(m_value + step, m_maximum), true);
}

void PixmapSlider::stepDown()
{
    setValue(qMax(m_value - step, m_minimum), true);
}

// The buddy is not owned and is held as a plain pointer, so it must outlive its use here.
void PixmapSlider::setBuddy(QWidget *buddy, bool use)
{
    m_buddy = buddy;
    m_useBuddy = use;
}

// Pixels the handle's centre can travel: a groove of 200 with margins of 10 and 10 and a handle of
// 20 leaves 160.
int PixmapSlider::span() const
{
    if (m_vertical)
        return m_grooveRect.height() - m_top - m_bottom - m_handleHeight;
    return m_grooveRect.width() - m_left - m_right - m_handleWidth;
}

int PixmapSlider::handleAlong() const
{
    return m_vertical ? m_handleHeight : m_handleWidth;
}

int PixmapSlider::posOf(int v) const
{
    const int start = (m_vertical ? m_top : m_left) + handleAlong() / 2;
    const long long range = (long long)m_maximum - m_minimum;
    if (range == 0) // no range set yet: the handle rests at the start of its travel
        return start;
    // Multiplies before dividing to keep the fraction: with a span of 160, a start of 20 and a
    // range of 0 to 100, value 25 lands at 20 + 40 = 60.
    return start + int((long long)span() * (v - m_minimum) / range);
}

int PixmapSlider::valueAt(int p) const
{
    const int s = span();
    if (s <= 0) // groove no longer than the handle: there is no travel to divide
        return m_minimum;
    const double along = p - (m_vertical ? m_top : m_left) - handleAlong() / 2;
    // Inverse of posOf, truncated toward zero: with the same sizes, pixel 60 gives 25 and pixel 59
    // gives 24.
    return int(m_minimum + along / s * ((double)m_maximum - m_minimum));
}

int PixmapSlider::clampCentre(int p) const
{
    int low, high;
    if (m_vertical) {
        low = m_top + m_handleHeight / 2;
        high = m_grooveRect.height() - m_bottom - m_handleHeight / 2;
    } else {
        low = m_left + m_handleWidth / 2;
        high = m_grooveRect.width() - m_right - m_handleWidth / 2;
    }
    // The lower limit is applied last, so it wins when the groove is too short for the handle.
    return qMax(qMin(p, high), low);
}

int PixmapSlider::handleCentre() const
{
    return m_vertical ? posOf(m_maximum + m_minimum - m_value) : posOf(m_value);
}

QRect PixmapSlider::computeHandleRect() const
{
    const int c = handleCentre();
    if (m_vertical)
        return QRect(m_left, c - m_handleHeight / 2, m_handleWidth, m_handleHeight);
    return QRect(c - m_handleWidth / 2, m_top, m_handleWidth, m_handleHeight);
}

void PixmapSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(m_grooveRect, m_groove);

    const int c = handleCentre();
    if (m_vertical)
        m_fillRect = QRect(QPoint(0, 0), QPoint(m_grooveRect.width() - 1, c - 1));
    else
        m_fillRect = QRect(QPoint(0, 0), QPoint(c - 1, m_grooveRect.height() - 1));
    // At c = 0 the rectangle is empty and skipped. Source and target are the same rectangle, which
    // keeps the fill aligned with the groove.
    if (m_fillRect.isValid())
        painter.drawPixmap(m_fillRect, m_grooveFill, m_fillRect);

    m_handleRect = computeHandleRect();
    painter.drawPixmap(m_handleRect, m_active ? m_activeHandle : m_handle);
}

void PixmapSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        const QPoint point = event->localPos().toPoint();
        if (computeHandleRect().contains(point))
            m_grabbed = true;

        const int along = m_vertical ? point.y() : point.x();
        const int centre = handleCentre();
        const int d = along - centre;
        // Keeps the pointer's distance from the centre, so pressing the handle off-centre gives p
        // == centre and moves nothing.
        m_grabOffset = std::abs(d) <= handleAlong() / 2 ? d : 0;

        const int p = clampCentre(along - m_grabOffset);
        if (p != centre) {
            int next;
            // Both sides are in mirrored values here, so a positive difference means a click above
            // the handle, which raises the value.
            if (m_vertical)
                next = (m_maximum + m_minimum - m_value) - valueAt(p) > 0 ? m_value + step : m_value - step;
            else
                next = m_value - valueAt(p) <= 0 ? m_value + step : m_value - step;
            setValue(next, true);
        }

        m_active = true;
        // Focus goes to the buddy if one is in use, otherwise to the slider, whose focusOutEvent
        // ends the active look.
        if (m_useBuddy && m_buddy) {
            if (!m_buddy->hasFocus())
                m_buddy->setFocus(Qt::OtherFocusReason);
        } else {
            setFocus(Qt::OtherFocusReason);
        }
        update();
        emit sliderClicked();
    }
    QWidget::mousePressEvent(event);
}

void PixmapSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grabbed) {
        const QPoint point = event->localPos().toPoint();
        const int along = m_vertical ? point.y() : point.x();
        const int p = clampCentre(along - m_grabOffset);
        // Recomputing at an unmoved pixel would lose precision: with a range of 0 to 1000 over 160
        // pixels, value 3 sits on the first pixel, which reads back as 0.
        if (p != handleCentre()) {
            const int v = valueAt(p);
            setValue(m_vertical ? m_maximum + m_minimum - v : v, true);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void PixmapSlider::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    m_grabbed = false;
    QWidget::mouseReleaseEvent(event);
}

void PixmapSlider::focusOutEvent(QFocusEvent *event)
{
    m_active = false;
    update();
    QWidget::focusOutEvent(event);
}
