/*
 * Draws a small filled response curve over the button face. setChannel() just stores which channel
 * to show; paintEvent() hands that to the geometry object, which works on the button's own filter,
 * and fills the outline it returns.
 */
#include "controls/EQButton.h"

#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"

#include <QPainter>

// filter is declared before m_geometry, so it exists when the geometry is built from it. As a
// child object it is deleted after m_geometry is gone.
EQButton::EQButton(QWidget *parent)
    : SkinnedButton(parent)
    , filter(new EQFilter(this))
    , m_geometry(new EqGraphGeometry(*filter))
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
}

// Defined here because unique_ptr needs the full EqGraphGeometry type to delete it, and the header
// only declares the class.
EQButton::~EQButton() = default;

void EQButton::setChannel(int sideValue, int channelValue, int reservedValue)
{
    side = sideValue;
    channel = channelValue;
    reserved = uint8_t(reservedValue);
    update();
}

void EQButton::setBypass(bool restore)
{
    // The model is bound at paint time; bind it here too, so a call before the first paint
    // still reaches the channel.
    m_geometry->setView(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), channel, side);
    filter->setAllBypass(restore);
    update();
}

void EQButton::CustomRightButtonClicked(const QPoint &pos)
{
    emit rightButtonClicked(mapToGlobal(pos));
}

void EQButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);

    buttonWidth = width();
    buttonHeight = height();
    plotArea = QRect(QPoint(0, 0), QPoint(buttonWidth - 1, buttonHeight - 1));
    m_geometry->setView(plotArea, channel, side);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.4);
    const QColor colour = isEnabled() ? enabledColour : disabledColour;
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(m_geometry->totalPlot(), EqGraphGeometry::OutlinePoints, Qt::OddEvenFill);
}
