// Pictures of the output strips and their dialogs: the phase, mute and link buttons, the gain
// slider of a strip, the reset button of the title bar, the phase pictures and slider groove of
// the phase dialog, and the check and radio marks of the link dialogs.

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

using namespace SkinArt;

namespace {

// The strips sit on a mid grey; their buttons are darker, and turn light under the mouse
// (the strip paints black captions on the light faces).
const QColor stripFace(0x3a, 0x36, 0x35);
const QColor stripFaceHi(0xe6, 0xe6, 0xe6);
const QColor phaseRed(0xf4, 0x2c, 0x2e);

void face(QPainter &p, const QRectF &r, const QColor &fill, const QColor &frame, qreal radius = 3)
{
    p.save();
    const QRectF f = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(f.topLeft(), f.bottomLeft());
    g.setColorAt(0, fill.lighter(115));
    g.setColorAt(1, fill.darker(108));
    p.setPen(QPen(frame, 1));
    p.setBrush(g);
    p.drawRoundedRect(f, radius, radius);
    p.restore();
}

// Phase button: the caption is painted by the button; the face tells the state.
void phaseFace(QPainter &p, const QRectF &r, State s)
{
    switch (s) {
    case State::Normal: face(p, r, stripFace, QColor(0x8a, 0x8a, 0x8a)); break;
    case State::Focus: face(p, r, stripFaceHi, Palette::accentHi); break;
    case State::Sel: face(p, r, stripFace.darker(115), phaseRed); break;
    case State::SelFocus: face(p, r, stripFaceHi, phaseRed); break;
    case State::Disable: face(p, r, QColor(0x5a, 0x58, 0x58), QColor(0x6e, 0x6c, 0x6c)); break;
    }
}

// A speaker with sound waves, or crossed out in red when muted.
void speaker(QPainter &p, const QRectF &r, bool muted, bool hover, bool disabled)
{
    const QColor back = disabled ? QColor(0x5a, 0x58, 0x58) : hover ? stripFaceHi : stripFace;
    const QColor frame = disabled ? QColor(0x6e, 0x6c, 0x6c) : muted ? phaseRed : hover ? Palette::accentHi : QColor(0x8a, 0x8a, 0x8a);
    face(p, r, back, frame);
    QColor ink = hover ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0);
    if (disabled)
        ink = QColor(0x90, 0x90, 0x90);
    const qreal h = r.height() * 0.5;
    const QPointF c(r.left() + r.width() * 0.38, r.center().y());
    QPainterPath body;
    body.moveTo(c.x() - h * 0.55, c.y() - h * 0.25);
    body.lineTo(c.x() - h * 0.2, c.y() - h * 0.25);
    body.lineTo(c.x() + h * 0.25, c.y() - h * 0.6);
    body.lineTo(c.x() + h * 0.25, c.y() + h * 0.6);
    body.lineTo(c.x() - h * 0.2, c.y() + h * 0.25);
    body.lineTo(c.x() - h * 0.55, c.y() + h * 0.25);
    body.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(body);
    if (muted) {
        const QColor cross = disabled ? ink : phaseRed;
        p.setPen(QPen(cross, 1.6, Qt::SolidLine, Qt::RoundCap));
        const qreal x = c.x() + h * 0.55, d = h * 0.35;
        p.drawLine(QPointF(x, c.y() - d), QPointF(x + 2 * d, c.y() + d));
        p.drawLine(QPointF(x, c.y() + d), QPointF(x + 2 * d, c.y() - d));
    } else {
        p.setPen(QPen(disabled ? ink : hover ? QColor(0x1f, 0x8f, 0x2c) : QColor(0x4d, 0xdb, 0x37), 1.3,
                      Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 2; ++i) {
            const qreal rad = h * 0.35 * i;
            p.drawArc(QRectF(c.x() + h * 0.25 - rad, c.y() - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
        }
    }
    p.restore();
}

// Gain groove of a strip: a recessed track with a scale, grey when the strip has no speaker.
void gainGroove(QPainter &p, const QRectF &r, bool enabled)
{
    p.save();
    const QRectF t(r.left() + 2, r.center().y() - 2, r.width() - 4, 4);
    p.setPen(QPen(QColor(0x2a, 0x27, 0x26), 1));
    p.setBrush(enabled ? QColor(0x31, 0x2c, 0x2b) : QColor(0x55, 0x53, 0x53));
    p.drawRoundedRect(t, 2, 2);
    p.setPen(QPen(enabled ? QColor(0xa8, 0xa8, 0xa8) : QColor(0x7a, 0x78, 0x78), 1));
    for (int i = 0; i <= 6; ++i) {
        const qreal x = std::floor(r.left() + 5 + (r.width() - 10) * i / 6) + 0.5;
        p.drawLine(QPointF(x, r.bottom() - 2.5), QPointF(x, r.bottom() - (i % 3 ? 1 : 0)));
    }
    p.restore();
}

void gainThumb(QPainter &p, const QRectF &r, State s)
{
    p.save();
    const QRectF f = r.adjusted(1.5, 0.5, -1.5, -0.5);
    QLinearGradient g(f.topLeft(), f.topRight());
    const QColor base = s == State::Disable ? QColor(0x8a, 0x88, 0x88) : s == State::Focus ? QColor(0xf2, 0xf2, 0xf2)
                                                                                     : QColor(0xd0, 0xd0, 0xd0);
    g.setColorAt(0, base.lighter(110));
    g.setColorAt(1, base.darker(125));
    p.setPen(QPen(s == State::Focus ? Palette::accentHi : QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(g);
    p.drawRoundedRect(f, 2, 2);
    p.setPen(QPen(s == State::Disable ? QColor(0x60, 0x60, 0x60) : QColor(0x34, 0xd4, 0x38), 1.4));
    p.drawLine(QPointF(f.center().x(), f.top() + 3), QPointF(f.center().x(), f.bottom() - 3));
    p.restore();
}

// Link button: a chain-link ring; the group number is the button's text, drawn over it.
void linkFace(QPainter &p, const QRectF &r, State s)
{
    p.save();
    const QRectF f = r.adjusted(2.5, 2.5, -2.5, -2.5);
    QColor fill = stripFace, ring(0x9a, 0x9a, 0x9a);
    if (s == State::Focus)
        ring = Palette::accentHi;
    else if (s == State::Sel)
        fill = QColor(0x2b, 0x8a, 0x3e), ring = QColor(0x4d, 0xdb, 0x37);
    else if (s == State::Disable)
        fill = QColor(0x5a, 0x58, 0x58), ring = QColor(0x72, 0x70, 0x70);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(fill);
    p.drawEllipse(f);
    p.restore();
}

void checkMark(QPainter &p, const QRectF &r, State s, bool round)
{
    p.save();
    const QRectF f = r.adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor frame = s == State::Focus ? Palette::accentHi : s == State::Sel ? QColor(0x4d, 0xdb, 0x37)
                                                                                 : QColor(0xb0, 0xb0, 0xb0);
    p.setPen(QPen(frame, 1.2));
    p.setBrush(QColor(0x2e, 0x29, 0x27));
    if (round)
        p.drawEllipse(f);
    else
        p.drawRoundedRect(f, 2, 2);
    if (s == State::Sel) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4d, 0xdb, 0x37));
        if (round) {
            p.drawEllipse(f.adjusted(3, 3, -3, -3));
        } else {
            p.setPen(QPen(QColor(0x4d, 0xdb, 0x37), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(f.left() + 2.5, f.center().y()), QPointF(f.center().x() - 0.5, f.bottom() - 2.5),
                                      QPointF(f.right() - 2, f.top() + 2.5)}));
        }
    }
    p.restore();
}

// The phase picture: one period of a sine, upright or inverted, over a zero line.
void phasePicture(QPainter &p, const QRectF &r, bool inverted)
{
    p.save();
    const QRectF plot(r.left() + 24, r.top() + 40, r.width() - 48, r.height() - 80);
    p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));
    QPainterPath wave;
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const qreal y = plot.center().y() - (inverted ? -1 : 1) * std::sin(t * 2 * M_PI) * plot.height() / 2;
        const QPointF pt(plot.left() + t * plot.width(), y);
        if (i == 0)
            wave.moveTo(pt);
        else
            wave.lineTo(pt);
    }
    p.setPen(QPen(inverted ? phaseRed : QColor(0x4d, 0xdb, 0x37), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    p.restore();
}

// The link question: a message-box body with its title band.
void linkQuestionBackground(QPainter &p, const QRectF &r)
{
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, Palette::panel.lighter(108));
    body.setColorAt(1, Palette::window);
    p.fillRect(r, body);
    const QRectF band(r.left(), r.top(), r.width(), 29);
    QLinearGradient title(band.topLeft(), band.bottomLeft());
    title.setColorAt(0, Palette::titleBand.lighter(108));
    title.setColorAt(1, Palette::titleBand.darker(108));
    p.fillRect(band, title);
    p.fillRect(QRectF(band.left(), band.bottom() - 2, band.width(), 2), Palette::accent);
    // Two channels joined by a link, at the left of the question.
    p.save();
    p.setPen(QPen(Palette::accentHi, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left() + 22, r.top() + 60, 22, 22));
    p.drawEllipse(QRectF(r.left() + 36, r.top() + 60, 22, 22));
    p.restore();
    p.setPen(QPen(Palette::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void registerOutputs()
{
    const QString pub = QStringLiteral("Public/");
    // Phase button of a strip and of the phase dialog ("at most 40 wide").
    for (State s : {State::Normal, State::Focus, State::Sel, State::SelFocus})
        add(pub + "Phase" + suffix(s), {36, 20}, [s](QPainter &p, const QRectF &r) { phaseFace(p, r, s); });
    add(pub + "Phase_Disabled", {36, 20}, [](QPainter &p, const QRectF &r) { phaseFace(p, r, State::Disable); });

    // Mute button of an output strip: "Mute_Sel" shows a muted channel.
    const QSize mute(26, 20);
    add(pub + "Mute_Normal", mute, [](QPainter &p, const QRectF &r) { speaker(p, r, false, false, false); });
    add(pub + "Mute_Focus", mute, [](QPainter &p, const QRectF &r) { speaker(p, r, false, true, false); });
    add(pub + "Mute_Sel", mute, [](QPainter &p, const QRectF &r) { speaker(p, r, true, false, false); });
    add(pub + "Mute_Sel_Focus", mute, [](QPainter &p, const QRectF &r) { speaker(p, r, true, true, false); });
    add(pub + "Mute_Disabled", mute, [](QPainter &p, const QRectF &r) { speaker(p, r, false, false, true); });
    add(pub + "Mute_Sel_Disable", mute, [](QPainter &p, const QRectF &r) { speaker(p, r, true, false, true); });

    // Gain slider of a strip (54 x 16).
    add(pub + "CH_Channel_BG", {54, 16}, [](QPainter &p, const QRectF &r) { gainGroove(p, r, true); });
    add(pub + "CH_Channel_BG_Disable", {54, 16}, [](QPainter &p, const QRectF &r) { gainGroove(p, r, false); });
    add(pub + "CH_Thumb_Normal", {10, 16}, [](QPainter &p, const QRectF &r) { gainThumb(p, r, State::Normal); });
    add(pub + "CH_Thumb_Focus", {10, 16}, [](QPainter &p, const QRectF &r) { gainThumb(p, r, State::Focus); });
    add(pub + "CH_Thumb_Disable", {10, 16}, [](QPainter &p, const QRectF &r) { gainThumb(p, r, State::Disable); });

    // Link button (25 x 25), the group number is its text.
    for (State s : {State::Normal, State::Focus, State::Sel, State::Disable})
        add(pub + "FreeLink" + suffix(s), {25, 25}, [s](QPainter &p, const QRectF &r) { linkFace(p, r, s); });

    // Reset button of the output title bar; the caption is the button's text.
    add(pub + "Reset_Normal", {46, 22}, [](QPainter &p, const QRectF &r) { face(p, r, stripFace, QColor(0x9a, 0x9a, 0x9a)); });
    add(pub + "Reset_Focus", {46, 22}, [](QPainter &p, const QRectF &r) { face(p, r, stripFaceHi, Palette::accentHi); });

    // Check marks of the link options dialog, radio marks and background of the link question.
    for (State s : {State::Normal, State::Focus, State::Sel}) {
        add(pub + "LR_Link_Msg/Select" + suffix(s), {14, 14}, [s](QPainter &p, const QRectF &r) { checkMark(p, r, s, false); });
        add(pub + "LR_Link_Msg/Radio" + suffix(s), {14, 14}, [s](QPainter &p, const QRectF &r) { checkMark(p, r, s, true); });
    }
    add(pub + "LR_Link_Msg/MSG_LR_Link_BG", {368, 240}, linkQuestionBackground);

    // Phase dialog: the picture of the polarity and the bass-phase groove.
    add(QStringLiteral("Output/SetPhase_Normal"), {192, 156}, [](QPainter &p, const QRectF &r) { phasePicture(p, r, false); });
    add(QStringLiteral("Output/SetPhase_Focus"), {192, 156}, [](QPainter &p, const QRectF &r) { phasePicture(p, r, true); });
    add(QStringLiteral("Output/Slider_phase_normal"), {101, 20}, [](QPainter &p, const QRectF &r) {
        p.save();
        // Centred on the handle, which stands 6 pixels from the top (14 high).
        const QRectF t(r.left() + 6, r.top() + 11, r.width() - 12, 4);
        p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1));
        p.setBrush(QColor(0x4a, 0x46, 0x45));
        p.drawRoundedRect(t, 2, 2);
        p.setPen(QPen(QColor(0xa8, 0xa8, 0xa8), 1));
        for (int i = 0; i <= 4; ++i) { // 0, 90, 180, 270, 360 degrees
            const qreal x = std::floor(t.left() + t.width() * i / 4) + 0.5;
            p.drawLine(QPointF(x, r.bottom() - 4), QPointF(x, r.bottom() - 1));
        }
        p.restore();
    });
}

} // namespace

SKINART_AREA(registerOutputs)
