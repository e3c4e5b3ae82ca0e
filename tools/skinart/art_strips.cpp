// Pictures of the input strips and of the input EQ dialog: the sensitivity and crossover list
// faces, the EQ band sliders and bypass dots, the EQ dialog's command buttons and its body. The
// strip pictures shared with the output strips (gain slider, mute, phase) are art_outputs.cpp's.

#include "SkinArt.h"

#include <QLinearGradient>

using namespace SkinArt;

namespace {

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
// Input EQ dialog (1159 x 670): title band, then framed panels for the ten band columns and
// the crossover row, so the controls stand on the same raised ground as in the output dialog.
void eqBackground(QPainter &p, const QRectF &r)
{
    eqDialogBackground(p, r);
    p.setBrush(Palette::panel);
    // Band columns stand at y 350..550 under the graph; the crossover captions at 586, the
    // fields at 628.
    p.drawRoundedRect(QRectF(2.5, 349.5, r.width() - 5, 204), 4, 4);
    p.drawRoundedRect(QRectF(2.5, 576.5, r.width() - 5, 84), 4, 4);
    // Faint guides between the band columns, halfway between neighbours.
    QColor guide = Palette::border;
    guide.setAlpha(110);
    p.setPen(QPen(guide, 1));
    for (int i = 1; i < 10; ++i) {
        const qreal x = int(54 + 115.5 * i) - 40 + 0.5;
        p.drawLine(QPointF(x, 358), QPointF(x, 546));
    }
    // The high-pass and low-pass halves of the crossover row.
    p.setPen(QPen(Palette::border, 1));
    p.drawLine(QPointF(571.5, 584), QPointF(571.5, 654));
}

void registerStrips()
{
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

    add(QStringLiteral("InputMusic/EQ_BG"), {1159, 670}, eqBackground);
}

} // namespace

SKINART_AREA(registerStrips)
