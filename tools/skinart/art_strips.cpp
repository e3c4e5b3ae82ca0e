// Pictures of the channel strips and of the input EQ dialog: the strip's gain slider, mute and
// phase buttons, the sensitivity and crossover list faces, the EQ band sliders and bypass dots,
// the EQ dialog's command buttons and its background.

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>

using namespace SkinArt;

namespace {

const QColor phaseRed(0xf4, 0x2c, 0x2e);
const QColor lightFace(0xc9, 0xcd, 0xd3);

// A face for black text under the mouse: the strips' phase button turns light on hover.
void lightButton(QPainter &p, const QRectF &r, bool selected)
{
    p.save();
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, lightFace.lighter(108));
    g.setColorAt(1, lightFace.darker(108));
    p.setPen(QPen(selected ? phaseRed : Palette::borderHi, 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 3, 3);
    p.restore();
}

void phaseFace(QPainter &p, const QRectF &r, State s)
{
    switch (s) {
    case State::Focus:
        lightButton(p, r, false);
        break;
    case State::SelFocus:
        lightButton(p, r, true);
        break;
    case State::Sel: {
        darkButton(p, r, State::Normal, 3);
        p.save();
        p.setPen(QPen(phaseRed, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.restore();
        break;
    }
    default:
        darkButton(p, r, s, 3);
        break;
    }
}

// Mute button: "Sel" is the sounding channel (a green speaker), the plain state a muted one.
void muteFace(QPainter &p, const QRectF &r, State s)
{
    const bool sounding = s == State::Sel || s == State::SelFocus;
    const bool hover = s == State::Focus || s == State::SelFocus;
    darkButton(p, r, hover ? State::Focus : s == State::Disable ? State::Disable : State::Normal, 3);
    QColor ink = sounding ? Palette::accentHi : Palette::error.lighter(115);
    if (s == State::Disable)
        ink = Palette::textDim;
    const qreal side = r.height() - 6;
    glyph(p, QRectF(r.center().x() - side / 2, r.top() + 3, side, side), sounding ? Glyph::Speaker : Glyph::SpeakerMute,
          ink);
}

// A horizontal gain track drawn as a thin groove with tick marks.
void gainTrack(QPainter &p, const QRectF &r, bool enabled)
{
    p.save();
    const QRectF t(r.left() + 1, r.center().y() - 2, r.width() - 2, 4);
    p.setPen(QPen(Palette::window.darker(130), 1));
    p.setBrush(enabled ? Palette::control.darker(125) : Palette::panel);
    p.drawRoundedRect(t, 2, 2);
    p.setPen(QPen(enabled ? Palette::borderHi : Palette::control, 1));
    for (int i = 0; i <= 6; ++i) {
        const qreal x = qRound(r.left() + 5 + (r.width() - 10) * i / 6.0) + 0.5;
        p.drawLine(QPointF(x, r.bottom() - 2), QPointF(x, r.bottom() - (i % 3 ? 1 : 0)));
    }
    p.restore();
}

// Vertical EQ band track: a groove with a mark at 0 dB.
void bandTrack(QPainter &p, const QRectF &r)
{
    p.save();
    const QRectF t(r.center().x() - 2, r.top() + 2, 4, r.height() - 4);
    p.setPen(QPen(Palette::window.darker(130), 1));
    p.setBrush(Palette::control.darker(125));
    p.drawRoundedRect(t, 2, 2);
    p.setPen(QPen(Palette::borderHi, 1));
    const qreal mid = qRound(r.center().y()) + 0.5;
    p.drawLine(QPointF(r.left() + 1, mid), QPointF(r.left() + 4, mid));
    p.drawLine(QPointF(r.right() - 4, mid), QPointF(r.right() - 1, mid));
    p.restore();
}

// The band bypass dot: lit green while the band has a gain.
void bypassDot(QPainter &p, const QRectF &r, State s)
{
    p.save();
    const bool lit = s == State::Sel;
    const QRectF disc = r.adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(QPen(s == State::Focus ? Palette::accentHi : Palette::borderHi, 1.2));
    p.setBrush(lit ? Palette::accent : Palette::control);
    p.drawEllipse(disc);
    if (lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawEllipse(disc.adjusted(2, 2, -5, -5));
    }
    p.restore();
}

// Body of the input EQ dialog: a title band over a dark body with a 1 px frame. Small and
// stretched by the style sheet's border image (slices 29 px top, 2 px elsewhere): a picture of
// the whole dialog would be decoded again at every repaint, the pixmap cache being tiny.
void eqBackground(QPainter &p, const QRectF &r)
{
    p.fillRect(r, Palette::window);
    QLinearGradient band(r.topLeft(), QPointF(r.left(), r.top() + 28));
    band.setColorAt(0, Palette::controlHi);
    band.setColorAt(1, Palette::control);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 28), band);
    p.setPen(QPen(Palette::border, 1));
    p.drawLine(QPointF(r.left(), r.top() + 28.5), QPointF(r.right(), r.top() + 28.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void registerStrips()
{
    // Channel strip gain slider (54 x 16) and its knob.
    add(QStringLiteral("Public/CH_Channel_BG"), {54, 16}, [](QPainter &p, const QRectF &r) { gainTrack(p, r, true); });
    add(QStringLiteral("Public/CH_Channel_BG_Disable"), {54, 16},
        [](QPainter &p, const QRectF &r) { gainTrack(p, r, false); });
    for (State s : {State::Normal, State::Focus, State::Disable})
        add(QStringLiteral("Public/CH_Thumb") + suffix(s), {10, 16},
            [s](QPainter &p, const QRectF &r) { sliderHandle(p, r, Qt::Horizontal, s); });

    addStates(QStringLiteral("Public/Phase"), {38, 20}, phaseFace,
              {State::Normal, State::Focus, State::Sel, State::SelFocus});
    addStates(QStringLiteral("Public/Mute"), {28, 20}, muteFace,
              {State::Normal, State::Focus, State::Sel, State::SelFocus});

    // List faces of the strip's sensitivity and the EQ dialog's crossover fields.
    addStates(QStringLiteral("InputMusic/CH_Map"), {82, 20},
              [](QPainter &p, const QRectF &r, State s) { comboFrame(p, r, s); }, {State::Normal, State::Focus});

    // EQ band column: vertical gain track, its knob and the bypass dot.
    add(QStringLiteral("Public/EQ/EQ_Slider"), {16, 80}, bandTrack);
    add(QStringLiteral("MainGain/Thumb"), {14, 9},
        [](QPainter &p, const QRectF &r) { sliderHandle(p, r, Qt::Vertical, State::Normal); });
    add(QStringLiteral("MainGain/Thumb_ACT"), {14, 9},
        [](QPainter &p, const QRectF &r) { sliderHandle(p, r, Qt::Vertical, State::Focus); });
    addStates(QStringLiteral("Public/EQ/EQByPass"), {16, 16}, bypassDot, {State::Normal, State::Focus, State::Sel});

    // The EQ dialogs' reset, bypass-all and PEQ/GEQ buttons (text painted by the button), wide
    // enough for the English captions.
    addStates(QStringLiteral("Public/EQ/ByPass"), {75, 23},
              [](QPainter &p, const QRectF &r, State s) { darkButton(p, r, s, 3); }, {State::Normal, State::Focus});

    add(QStringLiteral("InputMusic/EQ_BG"), {48, 48}, eqBackground);
}

} // namespace

SKINART_AREA(registerStrips)
