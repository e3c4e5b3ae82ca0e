/*
 * Formats an output's delay once in updateText() and paints it from the kept strings, so painting
 * reads no model data and takes no lock. After a change of the channel, the delay or delayUnit,
 * updateText() has to be called to bring the button up to date.
 */
#include "controls/DelayButton.h"

#include "controls/DelayUnit.h"
#include "device/ValueHelpers.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPainter>

// Assigning it repaints nothing by itself; the widgets that show delays must be told.
int delayUnit = DelayUnitMs;

namespace {
double outputDelay(int channel, int unit)
{
    if (channel < 0 || channel >= OutputCount)
        return 0;
    QMutexLocker lock(&dataLock);
    return DelayToUnit(channel, unit);
}
} // namespace

DelayButton::DelayButton(QWidget *parent)
    : SkinnedButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The channel is still 0 here, so a button for another output needs updateText() again once
    // its channel is set.
    updateText();
}

void DelayButton::updateText()
{
    const int unit = delayUnit;
    switch (unit) {
    case DelayUnitMs:
        m_valueText = QString::number(outputDelay(channel, unit), 'f', 3);
        m_unitText = QStringLiteral("ms");
        m_unitWidth = 13;
        break;
    case DelayUnitCm:
        m_valueText = QString::number(outputDelay(channel, unit), 'g', 6);
        m_unitText = QStringLiteral("cm");
        m_unitWidth = 13;
        break;
    case DelayUnitInch:
        m_valueText = QString::number(outputDelay(channel, unit), 'g', 6);
        m_unitText = QStringLiteral("inch");
        m_unitWidth = 20;
        break;
    default:
        // An unknown unit leaves the previous number, unit name and width in place.
        return;
    }
    update();
}

void DelayButton::CustomRightButtonClicked(QPoint pos)
{
    emit rightButtonClicked(mapToGlobal(pos));
}

void DelayButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(isHovered() ? "#34d438" : "#a0a0a0"));
    painter.setBrush(QColor("#696868"));
    // Outline from (0, 0) to (width - 1, height - 1): the pen adds one pixel to the size.
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 2, 2);

    QFont font = QApplication::font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(isEnabled() ? "#ffffff" : "#a0a0a0"));
    // The number is centred in what the unit leaves free. At width 60 with "ms" (13), it gets the
    // first 46 pixels and the unit starts at 44, ending 3 pixels before the right edge.
    painter.drawText(QRect(0, 0, width() - m_unitWidth - 1, height()), Qt::AlignCenter, m_valueText);
    painter.setPen(QColor("#aeaeae"));
    painter.drawText(QRect(width() - m_unitWidth - 3, 0, m_unitWidth, height()), Qt::AlignCenter, m_unitText);
}
