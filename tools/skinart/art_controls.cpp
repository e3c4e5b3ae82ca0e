// Pictures of the general controls: the image button face, the image sliders, the popup combo
// box and the speaker markers of the delay picture. All under "Controls/".

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace SkinArt;

namespace {

constexpr int SliderLength = 140;
constexpr int SliderThickness = 18;
constexpr int HandleLength = 12;

// A recessed track along the middle of r; lit = the part that carries the value.
void track(QPainter &p, const QRectF &r, Qt::Orientation o, bool lit)
{
    p.save();
    const qreal thick = 6;
    const QRectF t = o == Qt::Horizontal
        ? QRectF(r.left() + 2, r.center().y() - thick / 2, r.width() - 4, thick)
        : QRectF(r.center().x() - thick / 2, r.top() + 2, thick, r.height() - 4);
    QLinearGradient g(o == Qt::Horizontal ? t.topLeft() : t.topLeft(),
                      o == Qt::Horizontal ? t.bottomLeft() : t.topRight());
    if (lit) {
        g.setColorAt(0, Palette::accentHi);
        g.setColorAt(1, Palette::accent.darker(115));
    } else {
        g.setColorAt(0, Palette::window.darker(125));
        g.setColorAt(1, Palette::control.darker(105));
    }
    p.setPen(QPen(Palette::window.darker(140), 1));
    p.setBrush(g);
    p.drawRoundedRect(t.adjusted(0.5, 0.5, -0.5, -0.5), thick / 2, thick / 2);
    // Scale marks beside the track, every tenth of the travel.
    p.setPen(QPen(lit ? Palette::accent.darker(150) : Palette::border, 1));
    for (int i = 0; i <= 10; ++i) {
        if (o == Qt::Horizontal) {
            const qreal x = std::floor(r.left() + 8 + (r.width() - 16) * i / 10) + 0.5;
            p.drawLine(QPointF(x, r.bottom() - 3), QPointF(x, r.bottom() - (i % 5 ? 1.5 : 0.5)));
        } else {
            const qreal y = std::floor(r.top() + 8 + (r.height() - 16) * i / 10) + 0.5;
            p.drawLine(QPointF(r.right() - 3, y), QPointF(r.right() - (i % 5 ? 1.5 : 0.5), y));
        }
    }
    p.restore();
}

// The slider knob: a small raised cap with a grip line across the travel.
void knob(QPainter &p, const QRectF &r, Qt::Orientation o, bool active)
{
    p.save();
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), o == Qt::Horizontal ? face.topRight() : face.bottomLeft());
    const QColor base = active ? Palette::controlHi.lighter(135) : Palette::controlHi.lighter(118);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(0.5, base);
    g.setColorAt(1, base.darker(135));
    p.setPen(QPen(active ? Palette::accentHi : Palette::border.darker(120), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 2.5, 2.5);
    p.setPen(QPen(active ? Palette::accentHi : Palette::text.darker(115), 1.5));
    if (o == Qt::Horizontal)
        p.drawLine(QPointF(face.center().x(), face.top() + 3.5), QPointF(face.center().x(), face.bottom() - 3.5));
    else
        p.drawLine(QPointF(face.left() + 3.5, face.center().y()), QPointF(face.right() - 3.5, face.center().y()));
    p.restore();
}

// Speaker marker of the delay picture: a disc with a speaker, accent when selected, red when muted.
void speakerMarker(QPainter &p, const QRectF &r, State state, bool muted)
{
    p.save();
    const QRectF disc = r.adjusted(2.5, 2.5, -2.5, -2.5);
    const bool sel = state == State::Sel;
    const bool hover = state == State::Focus;
    QRadialGradient g(disc.center() - QPointF(disc.width() * 0.18, disc.height() * 0.22), disc.width() * 0.75);
    QColor face = sel ? Palette::accent : hover ? Palette::controlHi : Palette::control;
    if (muted && !sel)
        face = face.darker(115);
    g.setColorAt(0, face.lighter(125));
    g.setColorAt(1, face.darker(120));
    QColor ring = sel ? Palette::accentHi : hover ? Palette::borderHi : Palette::border;
    if (muted)
        ring = sel ? Palette::error.lighter(115) : Palette::error;
    if (hover || sel) { // soft halo
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(ring.red(), ring.green(), ring.blue(), 60));
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.setPen(QPen(ring, muted ? 2 : 1.5));
    p.setBrush(g);
    p.drawEllipse(disc);
    p.restore();
    const QColor ink = sel ? QColor(Qt::white) : muted ? Palette::error.lighter(125) : Palette::text;
    glyph(p, disc.adjusted(3, 3, -3, -3), muted ? Glyph::SpeakerMute : Glyph::Speaker, ink);
}

// The combo face: the text field covers all but the last 10 px, so the chevron sits in those.
void comboFace(QPainter &p, const QRectF &r, State state)
{
    darkButton(p, r, state, 3);
    p.save();
    const QRectF arrow(r.right() - 12, r.center().y() - 3, 7, 5);
    p.setPen(QPen(state == State::Focus ? Palette::accentHi : Palette::text.darker(110), 1.5,
                  Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({arrow.topLeft(), QPointF(arrow.center().x(), arrow.bottom()), arrow.topRight()}));
    p.restore();
}

void registerControls()
{
    // Face of the general image button (text is painted by the button).
    addStates(QStringLiteral("Controls/Button"), {72, 26},
              [](QPainter &p, const QRectF &r, State s) { darkButton(p, r, s, 4); });

    // Image sliders. Horizontal: the fill picture is drawn left of the knob. Vertical (maximum at
    // the top): the fill picture is drawn above the knob, so there it is the empty track.
    const QSize h(SliderLength, SliderThickness), v(SliderThickness, SliderLength);
    add(QStringLiteral("Controls/Slider_H_Groove"), h,
        [](QPainter &p, const QRectF &r) { track(p, r, Qt::Horizontal, false); });
    add(QStringLiteral("Controls/Slider_H_Fill"), h,
        [](QPainter &p, const QRectF &r) { track(p, r, Qt::Horizontal, true); });
    add(QStringLiteral("Controls/Slider_V_Groove"), v,
        [](QPainter &p, const QRectF &r) { track(p, r, Qt::Vertical, true); });
    add(QStringLiteral("Controls/Slider_V_Fill"), v,
        [](QPainter &p, const QRectF &r) { track(p, r, Qt::Vertical, false); });
    add(QStringLiteral("Controls/Slider_H_Handle"), {HandleLength, SliderThickness},
        [](QPainter &p, const QRectF &r) { knob(p, r, Qt::Horizontal, false); });
    add(QStringLiteral("Controls/Slider_H_Handle_Active"), {HandleLength, SliderThickness},
        [](QPainter &p, const QRectF &r) { knob(p, r, Qt::Horizontal, true); });
    add(QStringLiteral("Controls/Slider_V_Handle"), {SliderThickness, HandleLength},
        [](QPainter &p, const QRectF &r) { knob(p, r, Qt::Vertical, false); });
    add(QStringLiteral("Controls/Slider_V_Handle_Active"), {SliderThickness, HandleLength},
        [](QPainter &p, const QRectF &r) { knob(p, r, Qt::Vertical, true); });

    // Popup combo box background, the text lies on it in a line edit 10 px narrower.
    addStates(QStringLiteral("Controls/ComboBox"), {84, 22},
              [](QPainter &p, const QRectF &r, State s) { comboFace(p, r, s); },
              {State::Normal, State::Focus});

    // Speaker markers of the delay picture: _Normal, _Focus, _Sel and the same with _Mute.
    for (State s : {State::Normal, State::Focus, State::Sel}) {
        add(QStringLiteral("Controls/Speaker") + suffix(s), {36, 36},
            [s](QPainter &p, const QRectF &r) { speakerMarker(p, r, s, false); });
        add(QStringLiteral("Controls/Speaker") + suffix(s) + QStringLiteral("_Mute"), {36, 36},
            [s](QPainter &p, const QRectF &r) { speakerMarker(p, r, s, true); });
    }
}

} // namespace

SKINART_AREA(registerControls)
