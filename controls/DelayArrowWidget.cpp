/*
 * Paints a box with the position name and two boxes with converted delays. The delay texts are
 * made in setChannel() and kept, so a changed delay shows after another setChannel(). The position
 * code and delayUnit are read at paint time, so for them a repaint is enough.
 */
#include "controls/DelayArrowWidget.h"

#include "controls/DelayUnit.h"
#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPainter>

DelayArrowWidget::DelayArrowWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    Retranslate();
}

// Also run by the constructor, so the names exist before the first paint; run it again after a
// language change. The loop fills m_positionNames, which has 37 places, so SpeakerPositionCount
// must not grow past that without the array.
void DelayArrowWidget::Retranslate()
{
    for (int code = 0; code < SpeakerPositionCount; ++code)
        // The names are written for menus and buttons, where "&&" shows one ampersand; the
        // painter draws the text as it is.
        m_positionNames[code] = QCoreApplication::translate("DelayArrowWidget", speakerPositionTable[code].name)
                                    .replace(QLatin1String("&&"), QLatin1String("&"));
    m_unitNames[0] = tr("毫秒");
    m_unitNames[1] = tr("厘米");
    m_unitNames[2] = tr("英寸");
    update();
}

void DelayArrowWidget::setChannel(int channel)
{
    m_channel = channel;
    double ms = 0, cm = 0, inch = 0;
    if (channel >= 0 && channel < OutputCount) {
        // One lock spans the three conversions, so they describe the same stored delay. A channel
        // out of range skips them and shows zeros.
        QMutexLocker lock(&dataLock);
        ms = DelayToUnit(channel, DelayUnitMs);
        cm = DelayToUnit(channel, DelayUnitCm);
        inch = DelayToUnit(channel, DelayUnitInch);
    }
    // Milliseconds keep three decimals, so 1.5 reads "1.500"; the other units use up to six
    // significant digits without trailing zeros, so 51.5 reads "51.5".
    m_msText = QString::number(ms, 'f', 3);
    m_cmText = QString::number(cm, 'g', 6);
    m_inchText = QString::number(inch, 'g', 6);
    update();
}

QString DelayArrowWidget::positionText() const
{
    int code = 0;
    if (m_channel >= 0 && m_channel < OutputCount) {
        QMutexLocker lock(&dataLock);
        code = SystemBlock.outputPositions[m_channel];
    }
    // A code the device sent beyond the table names no position.
    return m_positionNames[code < SpeakerPositionCount ? code : 0];
}

// The result is four strings, value before unit name for each box, or an empty list; paintEvent()
// relies on that order and size.
QStringList DelayArrowWidget::boxTexts() const
{
    switch (delayUnit) {
    case DelayUnitMs:
        return {m_cmText, m_unitNames[1], m_inchText, m_unitNames[2]};
    case DelayUnitCm:
        return {m_msText, m_unitNames[0], m_inchText, m_unitNames[2]};
    case DelayUnitInch:
        return {m_msText, m_unitNames[0], m_cmText, m_unitNames[1]};
    default:
        return {};
    }
}

void DelayArrowWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    const QColor outline("#797979");
    const QColor text("#9f9f9f");

    // An outline from (x, 0) to (x + 79, 23): the pen adds one pixel to the rectangle's size.
    painter.setPen(outline);
    painter.drawRect(QRect(0, 0, 79, 23));
    painter.setPen(text);
    painter.drawText(QRect(QPoint(0, 0), QPoint(79, 23)), Qt::AlignCenter, positionText());

    const QStringList boxes = boxTexts();
    // With an unknown unit the position box stands alone.
    if (boxes.size() != 4)
        return;
    painter.setPen(outline);
    painter.drawRect(QRect(105, 0, 79, 23));
    painter.drawRect(QRect(210, 0, 79, 23));
    painter.setPen(text);
    // The points are text baselines: in both boxes the value starts 8 pixels from the left edge
    // and the unit name 48, as in 113 and 153 for the box at 105.
    painter.drawText(QPoint(113, 17), boxes[0]);
    painter.drawText(QPoint(153, 17), boxes[1]);
    painter.drawText(QPoint(218, 17), boxes[2]);
    painter.drawText(QPoint(258, 17), boxes[3]);
}
