/*
 * Draws a fixed 16-pixel disc with a short text over a translucent disc that grows and fades in a
 * loop. The timer advances radius and opacity together, and painting only reads them.
 */
#include "controls/Circlewidget.h"

#include <QPainter>
#include <QTimer>

Circlewidget::Circlewidget(QWidget *parent)
    : QWidget(parent)
    , timer(new QTimer(this))
{
    connect(timer, &QTimer::timeout, this, &Circlewidget::nextAnimationFrame);
}

void Circlewidget::setAnimating(bool on)
{
    if (on)
        timer->start(60);
    else
        timer->stop();
}

void Circlewidget::setText(const QString &value)
{
    if (text == value)
        return;
    text = value;
    update();
}

void Circlewidget::setCursorShape(int kind)
{
    switch (kind) {
    case 1:
        setCursor(Qt::SizeHorCursor);
        break;
    case 2:
        setCursor(Qt::SizeAllCursor);
        break;
    case 3:
        setCursor(Qt::SizeVerCursor);
        break;
    default:
        break;
    }
}

void Circlewidget::nextAnimationFrame()
{
    const int half = width() / 2;
    const int r = radius;
    int n;
    if (r < half) {
        radius = r + 1;
        n = r + 7;
    } else {
        radius = 5;
        n = 11;
    }
    // The lookahead n is the new radius plus 6, so the fade ends as the disc reaches the edge. At
    // width 40 opacity stays 7 up to radius 13, then drops by one a tick to 0 at radius 20.
    opacityStep = half > n ? 7 : opacityStep - 1;
    update();
    // Collapsed by the graph when nothing is selected: no need to keep ticking.
    if (geometry().isEmpty())
        timer->stop();
}

void Circlewidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2, height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(discColour);
    p.setOpacity(opacityStep * 0.1);
    p.drawEllipse(QRect(-radius, -radius, 2 * radius, 2 * radius));
    // The fixed disc and its text must not inherit the fading opacity of the growing one.
    p.setOpacity(1.0);
    p.setPen(discColour);
    p.drawEllipse(QRect(-8, -8, 16, 16));
    if (!text.isEmpty()) {
        p.setPen(textColour);
        p.drawText(QRect(-8, -8, 16, 16), Qt::AlignCenter, text);
    }
}
