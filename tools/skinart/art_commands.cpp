// Pictures of the about box and the advanced settings: their backgrounds (with the maker's
// mark on the about box) and the LED-chaser switch in its two positions.

#include "SkinArt.h"

#include <QLinearGradient>

using namespace SkinArt;

namespace {

constexpr int titleBand = 25;

// A dark dialog body under a dark title row with an accent rule; white titles sit on it.
void darkDialog(QPainter &p, const QRectF &r)
{
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, Palette::panel);
    body.setColorAt(1, Palette::window.darker(110));
    p.fillRect(r, body);
    const QRectF band(r.left(), r.top(), r.width(), titleBand);
    QLinearGradient title(band.topLeft(), band.bottomLeft());
    title.setColorAt(0, Palette::control.lighter(120));
    title.setColorAt(1, Palette::control);
    p.fillRect(band, title);
    p.fillRect(QRectF(band.left(), band.bottom(), band.width(), 1.5), Palette::accent);
    p.setPen(QPen(Palette::border.lighter(115), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// The about box: the maker's mark and name centred above the model line.
void aboutBackground(QPainter &p, const QRectF &r)
{
    darkDialog(p, r);
    const QRectF mark(r.center().x() - 88, 40, 44, 44);
    waveMark(p, mark.adjusted(-1, -1, 1, 1), 8, 2.2);
    p.setPen(QPen(Palette::border.lighter(140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mark.adjusted(-1.5, -1.5, 1.5, 1.5), 9, 9);
    text(p, QRectF(mark.right() + 10, mark.top(), 140, 28), QStringLiteral("CALVORN"), Qt::white, 20, true,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(mark.right() + 11, mark.top() + 26, 140, 16), QStringLiteral("QUORVEL DSP"), Palette::accentHi, 10,
         true, Qt::AlignLeft | Qt::AlignVCenter);
    p.fillRect(QRectF(r.left() + 30, 180, r.width() - 60, 1), Palette::border);
}

// The switch: a pill with its knob on the left (off, grey) or the right (on, green).
void ledSwitch(QPainter &p, const QRectF &r, bool on)
{
    const QRectF pill = r.adjusted(3.5, 4.5, -3.5, -4.5);
    const qreal radius = pill.height() / 2;
    QLinearGradient g(pill.topLeft(), pill.bottomLeft());
    const QColor base = on ? Palette::accent : Palette::control;
    g.setColorAt(0, base.darker(115));
    g.setColorAt(1, base.lighter(110));
    p.setPen(QPen(on ? Palette::accent.darker(130) : Palette::border, 1));
    p.setBrush(g);
    p.drawRoundedRect(pill, radius, radius);
    text(p, on ? QRectF(pill.left() + 6, pill.top(), pill.width() / 2, pill.height())
               : QRectF(pill.center().x() - 4, pill.top(), pill.width() / 2, pill.height()),
         on ? QStringLiteral("ON") : QStringLiteral("OFF"), on ? Qt::white : Palette::textDim, 10, true,
         Qt::AlignCenter);
    const qreal d = pill.height() - 4;
    const QRectF knob(on ? pill.right() - d - 2 : pill.left() + 2, pill.top() + 2, d, d);
    QLinearGradient k(knob.topLeft(), knob.bottomLeft());
    k.setColorAt(0, QColor(0xf4, 0xf5, 0xf7));
    k.setColorAt(1, QColor(0xb9, 0xbe, 0xc6));
    p.setPen(QPen(Palette::window, 1));
    p.setBrush(k);
    p.drawEllipse(knob);
}

void registerCommands()
{
    add("Public/About_BG", {370, 240}, aboutBackground);
    add("Public/Advanced/Adv_BG", {280, 188}, darkDialog);
    // Named the other way round from what they show: "MQ_ON" is drawn while the switch is off.
    add("Public/Advanced/MQ_ON", {82, 28}, [](QPainter &p, const QRectF &r) { ledSwitch(p, r, false); });
    add("Public/Advanced/MQ_OFF", {82, 28}, [](QPainter &p, const QRectF &r) { ledSwitch(p, r, true); });
}

} // namespace

SKINART_AREA(registerCommands)
