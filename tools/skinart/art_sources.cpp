// Pictures of the source side: the master panel's volume groove, mute and step buttons, the
// high-level/AUX switch, the backgrounds and buttons of the two source dialogs, and the mix
// matrix's background and cell sliders.

#include "SkinArt.h"

#include <QLinearGradient>

using namespace SkinArt;

namespace {

constexpr int dialogBand = 24; // the drag band along the top of the source dialogs and the mixer

// Fixes the band height so that the function has the painter-and-rectangle shape that add()
// accepts directly, without a lambda.
void sourceDialogBackground(QPainter &p, const QRectF &r)
{
    // Not the dialogBackground of art_scenes.cpp: that one sits in an unnamed namespace and can't
    // be reached from here, so changing it leaves these dialogs as they are.
    dialogBackground(p, r, dialogBand);
}

// One row of the source lists: a flat bar; hovered brighter; checked with a green frame and a
// check mark in its right 40 px (kept unscaled by the style sheet's border slices).
void sourceRow(QPainter &p, const QRectF &r, State state)
{
    // The 1.5 px inset leaves room for the 2 px selected frame: half of it falls outside the face,
    // so its outer edge still stays 0.5 px inside the picture.
    const QRectF face = r.adjusted(1.5, 1.5, -1.5, -1.5);
    const bool sel = state == State::Sel || state == State::SelFocus;
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    const QColor base = state == State::Focus || state == State::SelFocus ? Palette::controlHi : Palette::control;
    g.setColorAt(0, base.lighter(112));
    g.setColorAt(1, base.darker(108));
    p.setPen(QPen(sel ? Palette::accentHi : Palette::border, sel ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 3, 3);
    // The veil goes on after the bar and is inset by 1 px, so it darkens the fill by about 27% (70
    // of 255) but leaves the frame colour alone.
    if (state == State::Disable) {
        p.fillRect(face.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 70));
    }
    if (sel) {
        // Placed from the right edge and the vertical centre, so one function serves both row
        // heights. In a 350 px row the disc spans x 318 to 336, inside the unscaled part that
        // starts at 310.
        const QRectF mark(r.right() - 32, r.center().y() - 9, 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accent);
        p.drawEllipse(mark);
        glyph(p, mark.adjusted(4, 4, -4, -4), Glyph::Check, QColor(0xff, 0xff, 0xff), 2);
    }
}

// The master volume's groove: a dark track with a scale beside it every 6 dB.
void volumeGroove(QPainter &p, const QRectF &r)
{
    const qreal top = 7, bottom = 6;
    // In the 190 px picture the track runs from y 7 to 184, 177 px high; at 20 px width it covers
    // x 8 to 12.
    const QRectF track(r.left() + 8, r.top() + top, 4, r.height() - top - bottom);
    p.setPen(QPen(Palette::window.darker(130), 1));
    p.setBrush(Palette::window);
    p.drawRoundedRect(track, 2, 2);
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1));
    // Twelve marks bound eleven equal steps, about 16.1 px each on a 177 px track. Even marks are
    // 4 px long and odd ones 2 px, so even the long ones end 3 px short of the track on both
    // sides.
    for (int i = 0; i <= 11; ++i) {
        const qreal y = track.top() + track.height() * i / 11;
        const qreal len = i % 2 ? 2 : 4;
        p.drawLine(QPointF(r.right() - 1 - len, y), QPointF(r.right() - 1, y));
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.left() + 1 + len, y));
    }
}

// Muted and hover are independent: muted decides the glyph and overrides hover for the frame
// colour, while hover alone decides the face. A hovered muted button therefore keeps its red cue
// on a brighter face.
void muteButton(QPainter &p, const QRectF &r, bool muted, bool hover)
{
    // The half-pixel inset centres the 1 px pen on a pixel row, so the frame stays sharp and isn't
    // cut off at the picture's edge.
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    const QColor base = hover ? Palette::controlHi : Palette::control;
    g.setColorAt(0, base.lighter(115));
    g.setColorAt(1, base.darker(110));
    p.setPen(QPen(muted ? Palette::error : (hover ? Palette::accentHi : Palette::border), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 4, 4);
    const QRectF icon(r.center().x() - 8, r.center().y() - 8, 16, 16);
    glyph(p, icon, muted ? Glyph::SpeakerMute : Glyph::Speaker, muted ? Palette::error.lighter(120) : Palette::accentHi);
}

void switchFace(QPainter &p, const QRectF &r, bool hover)
{
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hover ? QColor(0x48, 0xd8, 0x30) : Palette::border, 1));
    p.setBrush(hover ? Palette::controlHi : QColor(0x2e, 0x29, 0x27));
    p.drawRoundedRect(face, 4, 4);
}

// The mixer: title band, the output numbers over the columns, the frame of the matrix.
void mixerBackground(QPainter &p, const QRectF &r)
{
    // Has to come first, since it paints the whole picture and would cover the matrix and labels.
    dialogBackground(p, r, dialogBand);
    // Columns are 64 px wide with a 2 px gap. The last one starts at 116 + 15 * 66 = 1106 and ends
    // at 1170; the matrix frame spans x 110 to 1174 and y 39 to 662, within the 1192 x 702
    // picture.
    const qreal columnX = 116, pitch = 66, columnWidth = 64, top = 43;
    const QRectF matrix(columnX - 6, top - 4, pitch * 16 + 8, 623);
    p.setPen(QPen(Palette::border, 1));
    p.setBrush(QColor(0x5f, 0x5d, 0x5e));
    p.drawRoundedRect(matrix, 4, 4);
    for (int k = 0; k < 16; ++k) {
        // Each number is boxed to its column's width, and the box ends at y 39, right where the
        // matrix frame begins.
        const QRectF head(columnX + pitch * k, top - 20, columnWidth, 16);
        text(p, head, QString::number(k + 1), Palette::text, 12, true);
    }
    // Shares the matrix's top and height, and its right edge at 110 meets the matrix's left edge.
    const QRectF labels(40, top - 4, 70, 623);
    p.setBrush(QColor(0x4a, 0x48, 0x49));
    p.drawRoundedRect(labels, 4, 4);
}

void cellGroove(QPainter &p, const QRectF &r, bool enabled)
{
    // Centred on the height, as the thumb picture is equally 12 px high. The 1.5 px radius is half
    // the thickness, which makes the ends fully round.
    const QRectF track(r.left() + 1, r.center().y() - 1.5, r.width() - 2, 3);
    p.setPen(Qt::NoPen);
    // The disabled colour is only ten levels per channel darker than the matrix fill in
    // mixerBackground, so a disabled groove nearly fades into it.
    p.setBrush(enabled ? QColor(0x2e, 0x29, 0x27) : QColor(0x55, 0x53, 0x54));
    p.drawRoundedRect(track, 1.5, 1.5);
}

void cellThumb(QPainter &p, const QRectF &r, bool enabled)
{
    const QRectF face = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(enabled ? Palette::accentHi : QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(enabled ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x8a, 0x8a, 0x8a));
    p.drawRoundedRect(face, 2, 2);
}

// Painters that need only a painter and a rectangle are passed as they are; the others are wrapped
// in lambdas that fix the extra arguments. Those lambdas capture nothing, so they don't depend on
// this function's locals.
void registerSources()
{
    add(QStringLiteral("MainGain/MainGain_Slider_Normal"), {20, 190}, volumeGroove);
    add(QStringLiteral("MainGain/Main_Mute_Normal"), {40, 26}, [](QPainter &p, const QRectF &r) { muteButton(p, r, false, false); });
    add(QStringLiteral("MainGain/Main_Mute_Focus"), {40, 26}, [](QPainter &p, const QRectF &r) { muteButton(p, r, false, true); });
    add(QStringLiteral("MainGain/Main_Mute_Sel"), {40, 26}, [](QPainter &p, const QRectF &r) { muteButton(p, r, true, false); });
    add(QStringLiteral("MainGain/Main_Mute_Sel_Focus"), {40, 26}, [](QPainter &p, const QRectF &r) { muteButton(p, r, true, true); });
    addButton(QStringLiteral("MainGain/Add"), {26, 26}, Glyph::Plus, {State::Normal, State::Focus});
    addButton(QStringLiteral("MainGain/Redu"), {26, 26}, Glyph::Minus, {State::Normal, State::Focus});

    add(QStringLiteral("InputMusic/Hi_AUX_Btn_Normal"), {30, 18}, [](QPainter &p, const QRectF &r) { switchFace(p, r, false); });
    add(QStringLiteral("InputMusic/Hi_AUX_Btn_Focus"), {30, 18}, [](QPainter &p, const QRectF &r) { switchFace(p, r, true); });

    add(QStringLiteral("AudioSet/Dialog_BG"), {372, 257}, sourceDialogBackground);
    add(QStringLiteral("AudioSet/MixDialog_BG"), {372, 336}, sourceDialogBackground);
    addStates(QStringLiteral("AudioSet/Source"), {350, 44}, sourceRow);
    addStates(QStringLiteral("AudioSet/MixSource"), {350, 36}, sourceRow);
    add(QStringLiteral("MainGain/Source_Btn_Normal"), {76, 26}, [](QPainter &p, const QRectF &r) { darkButton(p, r, State::Normal); });
    // Hover fills the whole face with the same accent as its frame, so the key lights up as one
    // flat shape.
    add(QStringLiteral("MainGain/Source_Btn_Focus"), {76, 26}, [](QPainter &p, const QRectF &r) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Palette::accentHi, 1));
        p.setBrush(Palette::accentHi);
        p.drawRoundedRect(face, 4, 4);
    });
    add(QStringLiteral("AudioSet/Source_Ties"), {16, 16}, [](QPainter &p, const QRectF &r) {
        glyph(p, r.adjusted(2, 2, -2, -2), Glyph::Speaker, Palette::accentHi, 1.4);
    });

    add(QStringLiteral("MixInput/Mixer_BG"), {1192, 702}, mixerBackground);
    add(QStringLiteral("MixInput/Slider_Channgel"), {30, 12}, [](QPainter &p, const QRectF &r) { cellGroove(p, r, true); });
    add(QStringLiteral("MixInput/Slider_ChanngelDisable"), {30, 12}, [](QPainter &p, const QRectF &r) { cellGroove(p, r, false); });
    add(QStringLiteral("MixInput/Slider_Thumb"), {7, 12}, [](QPainter &p, const QRectF &r) { cellThumb(p, r, true); });
    add(QStringLiteral("MixInput/Slider_Thumb_Disable"), {7, 12}, [](QPainter &p, const QRectF &r) { cellThumb(p, r, false); });
}

} // namespace

// registerSources is local to this file, so this line is its only link to the rest of the tool;
// without it none of the pictures above would be registered.
SKINART_AREA(registerSources)
