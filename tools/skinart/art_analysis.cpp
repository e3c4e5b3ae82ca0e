// Pictures of the analyser (a grey panel, "RTA/") and of the signal generator ("SignalGen/"):
// slider grooves that carry their scale, handles, the form, maximise and follow buttons, the
// generator's background, radio indicators and the per-output mute buttons and switches.

#include "SkinArt.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

using namespace SkinArt;

namespace {

// The groove's frame and fill and the hover face of the panel buttons are shades of this grey, so
// a change here moves them together.
const QColor panelGrey(0x5f, 0x5d, 0x5e);   // the analyser's own background
const QColor panelFrame(0x79, 0x79, 0x79);
// Serves for ticks and scale words and also as the glyph colour of a panel button that is not
// hovered.
const QColor scaleText(0xd3, 0xd2, 0xd2);

// The analyser's gain groove (154 x 28): a track along the top, centred on the 14-pixel handle
// that stands at the top edge, the scale words under it.
void rtaGroove(QPainter &p, const QRectF &r, bool filled, const QString &low, const QString &high)
{
    // Half of the 14-pixel handle height. This and the tick positions below count from 0 and not
    // from r.top(), so the picture's rectangle has to start at the top of the image.
    const qreal y = 7;
    const QRectF track(r.left() + 4, y - 2, r.width() - 8, 4);
    p.setPen(QPen(panelGrey.darker(150), 1));
    p.setBrush(filled ? Palette::accent : panelGrey.darker(125));
    p.drawRoundedRect(track, 2, 2);
    p.setPen(QPen(scaleText, 1));
    for (int i = 0; i <= 6; ++i) {
        // The ticks begin 6 pixels inside the track. At 154 pixels wide the track runs from 4 to
        // 150 and the seven ticks from 10 to 144, about 22.3 apart. Dividing by 6.0 keeps the
        // fractions.
        const qreal x = track.left() + 6 + (track.width() - 12) * i / 6.0;
        // Ticks 0, 3 and 6 are the major ones, at both ends and in the middle, and reach one pixel
        // lower.
        p.drawLine(QPointF(x, 11), QPointF(x, i % 3 == 0 ? 14 : 13));
    }
    // A filled groove gets the ticks but no words.
    if (!filled) {
        // Placed by baseline, not by line box: the line box of a CJK font is taller than its
        // glyphs and a box-aligned word rises into the ticks. The baseline keeps the glyph tops
        // clear of the major ticks (they end at 14) and the descent inside the picture.
        p.save();
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setPixelSize(10);
        f.setHintingPreference(QFont::PreferFullHinting);
        p.setFont(f);
        p.setPen(scaleText);
        const qreal baseline = r.top() + 26;
        const QFontMetricsF fm(f);
        p.drawText(QPointF(r.left() + 3, baseline), low);
        // drawText with a point starts at the left of the word, so its measured width is taken off
        // to end it 3 pixels before the right edge. That keeps words of different length, such as
        // "强" and "Max", aligned.
        p.drawText(QPointF(r.right() - 3 - fm.horizontalAdvance(high), baseline), high);
        p.restore();
    }
}

// A slim handle with a light grip line.
void rtaThumb(QPainter &p, const QRectF &r, bool active)
{
    // The half-pixel inset keeps the 1-pixel outline inside the 10 x 14 picture. The pen and brush
    // set here stay on the painter, so anything drawn after this must set its own.
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, active ? Palette::accentHi : QColor(0xf2, 0xf2, 0xf2));
    g.setColorAt(1, active ? Palette::accent : QColor(0xb8, 0xb8, 0xb8));
    p.setPen(QPen(QColor(0x3a, 0x3a, 0x3a), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 2.5, 2.5);
    p.setPen(QPen(active ? Qt::white : QColor(0x70, 0x70, 0x70), 1));
    // The grip runs from 4 to 10 in the 14-pixel handle, leaving 4 pixels free above and below.
    p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.bottom() - 4));
}

// Small window buttons on the grey panel.
void panelButton(QPainter &p, const QRectF &r, bool hover, const std::function<void(QPainter &, const QRectF &, const QColor &)> &draw)
{
    // Without hover no face is drawn, so the picture stays transparent around the glyph and the
    // panel shows through.
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(panelGrey.lighter(135));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // A 20-pixel button leaves a 12 x 12 box for the glyph. The callback must set its own pen,
    // because after the hover face the painter has none.
    draw(p, r.adjusted(4, 4, -4, -4), hover ? QColor(Qt::white) : scaleText);
}

// "Into a window of its own": a small window with an arrow out of it.
void detachGlyph(QPainter &p, const QRectF &b, const QColor &c)
{
    p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The window fills the lower left 70 percent of the box. In the 12-pixel box that starts at 4
    // it spans 4 to 12.4 across and 7.6 to 16 down, and the arrow runs from (8.8, 11.2) inside it
    // to the corner (16, 4).
    p.drawRect(QRectF(b.left(), b.top() + b.height() * 0.3, b.width() * 0.7, b.height() * 0.7));
    p.drawLine(QPointF(b.left() + b.width() * 0.4, b.top() + b.height() * 0.6), QPointF(b.right(), b.top()));
    // One polyline through the tip draws both barbs, so the round join closes the corner. Each
    // barb is 40 percent of the box long.
    p.drawPolyline(QPolygonF({QPointF(b.right() - b.width() * 0.4, b.top()), QPointF(b.right(), b.top()),
                              QPointF(b.right(), b.top() + b.height() * 0.4)}));
}

// "Back into the main window": an arrow into a bracket at the bottom left.
void embedGlyph(QPainter &p, const QRectF &b, const QColor &c)
{
    p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The shaft stops a quarter of the box short of the left and bottom edges, which keeps the
    // head clear of the line along the foot. In the 12-pixel box it runs from (16, 4) to (7, 13),
    // with the foot line at 16.
    p.drawLine(QPointF(b.right(), b.top()), QPointF(b.left() + b.width() * 0.25, b.bottom() - b.height() * 0.25));
    p.drawPolyline(QPolygonF({QPointF(b.left() + b.width() * 0.25, b.top() + b.height() * 0.35),
                              QPointF(b.left() + b.width() * 0.25, b.bottom() - b.height() * 0.25),
                              QPointF(b.left() + b.width() * 0.65, b.bottom() - b.height() * 0.25)}));
    p.drawLine(QPointF(b.left(), b.bottom()), QPointF(b.right(), b.bottom()));
}

// The follow button: a dark pill ("跟随") or a light one when fixed ("固定").
void followFace(QPainter &p, const QRectF &r, bool selected)
{
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    // The colours are the reverse of the other buttons: here the selected state is the light one
    // and the normal state wears the accent. Just the face is drawn; the caption is not part of
    // the picture.
    if (selected) {
        g.setColorAt(0, QColor(0xf4, 0xf4, 0xf4));
        g.setColorAt(1, QColor(0xc8, 0xc8, 0xc8));
        p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1));
    } else {
        g.setColorAt(0, Palette::accentHi);
        g.setColorAt(1, Palette::accent.darker(115));
        p.setPen(QPen(Palette::accent.darker(150), 1));
    }
    p.setBrush(g);
    // A radius of half the height turns the ends into semicircles: the 44 x 19 picture has a face
    // of 43 x 18 with radius 9.
    p.drawRoundedRect(face, face.height() / 2, face.height() / 2);
}

// The generator's window: a light title band, a dark body, two framed sections.
void generatorBackground(QPainter &p, const QRectF &r)
{
    // Fill and outer frame follow r, but the band height and the sections are fixed coordinates
    // made for the registered 426 x 576. A new picture size needs new numbers below.
    p.fillRect(r, Palette::panel);
    QLinearGradient band(0, 0, 0, 24);
    band.setColorAt(0, Palette::titleBand.lighter(106));
    band.setColorAt(1, Palette::titleBand.darker(108));
    p.fillRect(QRectF(0, 0, r.width(), 24), band);
    p.setPen(QPen(Palette::border, 1));
    p.setBrush(Palette::window);
    // The half-pixel coordinates put the 1-pixel frames on whole pixels. The sections span 8.5 to
    // 174.5 and 178.5 to 417.5, leaving a gap of 4 pixels between them.
    p.drawRoundedRect(QRectF(8.5, 34.5, 166, 496), 4, 4);   // signal, level, frequency
    p.drawRoundedRect(QRectF(178.5, 34.5, 239, 496), 4, 4); // output rows
    p.setPen(QPen(Palette::border.darker(120), 1));
    // These lines divide the left section only, from 16 to 167, and so stay clear of its frame.
    for (qreal y : {310.5, 430.5})
        p.drawLine(QPointF(16, y), QPointF(167, y));
    p.setPen(QPen(Palette::border, 1));
    // The brush must be cleared first, or the frame's rectangle would be filled with the section
    // colour and cover everything drawn so far.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void radioIndicator(QPainter &p, const QRectF &r, State s)
{
    const QRectF ring = r.adjusted(1, 1, -1, -1);
    // Any state but Normal gets the bright ring, so Focus and Sel differ by the dot alone.
    p.setPen(QPen(s == State::Normal ? Palette::borderHi : Palette::accentHi, 1.2));
    p.setBrush(Palette::control.darker(110));
    p.drawEllipse(ring);
    if (s == State::Sel) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accentHi);
        // In the 15-pixel picture the ring is 13 across and the dot 7, both around the same
        // centre.
        p.drawEllipse(ring.adjusted(3, 3, -3, -3));
    }
}

// Generator sliders: a track on the upper part and the scale under it; the filled variant is
// drawn over the groove up to the handle.
void generatorGroove(QPainter &p, const QRectF &r, const QStringList &marks, int fill /* 0 none, 1 on, 2 disabled */)
{
    const qreal y = 14;
    // The track is inset by 7 pixels, half the width of the 14-pixel SignalGain_Thumb, which
    // leaves room for half a handle beyond each end. The numbers for y count from the top of the
    // image, as in rtaGroove.
    const QRectF track(r.left() + 7, y - 2.5, r.width() - 14, 5);
    if (fill == 0) {
        p.setPen(QPen(Palette::window.darker(130), 1));
        p.setBrush(Palette::control.darker(105));
        p.drawRoundedRect(track, 2.5, 2.5);
        p.setPen(QPen(Palette::textDim, 1));
        const int n = marks.size();
        for (int i = 0; i < n; ++i) {
            // The first mark sits at the start of the track and the last at its end, so at least
            // two marks are needed; a single one would divide by zero. With four marks on a
            // 146-pixel picture the ticks stand at 7, 51, 95 and 139.
            const qreal x = track.left() + track.width() * i / (n - 1);
            p.drawLine(QPointF(x, 21), QPointF(x, 25));
            const qreal w = 34;
            // The label box is centred on its tick but held inside the picture. At 146 wide the
            // first box would start at -10 and is moved to 0, the last at 122 and is moved to 112.
            // The picture must be at least 34 wide for these bounds to hold.
            const qreal left = qBound(r.left(), x - w / 2, r.right() - w);
            // The outer boxes have been pushed inwards, so centring their words would move them
            // away from their ticks. They are aligned to the picture's edges instead.
            const int align = i == 0 ? Qt::AlignLeft : i == n - 1 ? Qt::AlignRight : Qt::AlignHCenter;
            // The label row takes 26 to 37, which still fits the shorter of the two grooves, 38
            // pixels high.
            text(p, QRectF(left, 26, w, 11), marks[i], QColor(0x8b, 0x96, 0xa0), 9, false, align | Qt::AlignVCenter);
        }
    } else {
        p.setPen(Qt::NoPen);
        // The filled track uses the same rectangle as the empty groove, so the two line up when
        // laid over each other. It has no outline and no scale, and marks is not read.
        p.setBrush(fill == 1 ? Palette::accent : Palette::textDim);
        p.drawRoundedRect(track, 2.5, 2.5);
    }
}

void generatorThumb(QPainter &p, const QRectF &r, bool disabled)
{
    // The 14 x 20 picture gives a knob of 12 x 18 with its middle line at x 7, from 5 to 15.
    const QRectF knob = r.adjusted(1, 1, -1, -1);
    QLinearGradient g(knob.topLeft(), knob.bottomLeft());
    g.setColorAt(0, disabled ? Palette::control : QColor(0xf0, 0xf2, 0xf4));
    g.setColorAt(1, disabled ? Palette::panel : QColor(0xb4, 0xba, 0xc2));
    p.setPen(QPen(disabled ? Palette::border : Palette::window, 1));
    p.setBrush(g);
    p.drawRoundedRect(knob, 3, 3);
    p.setPen(QPen(disabled ? Palette::textDim : Palette::accent, 1.5));
    p.drawLine(QPointF(knob.center().x(), knob.top() + 4), QPointF(knob.center().x(), knob.bottom() - 4));
}

// An output's on/off: a speaker that is crossed out (red) while the output is muted.
void muteFace(QPainter &p, const QRectF &r, State s)
{
    const bool muted = s == State::Sel || s == State::SelFocus;
    const bool hover = s == State::Focus || s == State::SelFocus;
    // The face is asked for Normal or Focus only, so a muted output does not get the accent face
    // of a selected button. Muting shows in the glyph alone.
    darkButton(p, r, hover ? State::Focus : State::Normal, 4);
    // The whole speaker turns red when muted, not just the cross, because glyph takes one colour
    // for both. The inset of 5 and 4 leaves 20 x 14 of a 30 x 22 button.
    glyph(p, r.adjusted(5, 4, -5, -4), muted ? Glyph::SpeakerMute : Glyph::Speaker,
          muted ? Palette::error : Palette::accentHi, 1.4);
}

// The routing switch: a pill with its knob right and "ON" when the output carries the signal.
void switchFace(QPainter &p, const QRectF &r, State s, const QString &on, const QString &off)
{
    const bool sel = s == State::Sel || s == State::SelFocus;
    const bool hover = s == State::Focus || s == State::SelFocus;
    // The 58 x 22 picture gives a pill of 55 x 17, running from 1.5 to 56.5 across.
    const QRectF pill = r.adjusted(1.5, 2.5, -1.5, -2.5);
    p.setPen(QPen(hover ? Palette::borderHi : Palette::border, 1));
    p.setBrush(sel ? (hover ? Palette::accentHi : Palette::accent) : (hover ? Palette::controlHi : Palette::control));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const qreal d = pill.height() - 4;
    // The knob is 4 pixels smaller than the pill's height and keeps 2 pixels from the rim. In the
    // 58-pixel picture it is 13 wide and starts at 41.5 when on and at 3.5 when off.
    const QRectF knob(sel ? pill.right() - d - 2 : pill.left() + 2, pill.top() + 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf5, 0xf7));
    p.drawEllipse(knob);
    // The word takes the side the knob leaves free. In the 58-pixel picture both boxes are 34
    // wide: 5.5 to 39.5 when on, 18.5 to 52.5 when off, each 2 pixels from the knob.
    const QRectF label = sel ? QRectF(pill.left() + 4, pill.top(), pill.width() - d - 8, pill.height())
                             : QRectF(knob.right() + 2, pill.top(), pill.right() - knob.right() - 6, pill.height());
    text(p, label, sel ? on : off, sel ? QColor(Qt::white) : Palette::text, 10, true);
}

// Called from collectEntries through the object at the end of the file. It only builds entries;
// the lambdas run later, so they copy the locals they use and must not refer to them.
void registerAnalysis()
{
    // Capturing the array by value copies both strings into the lambda.
    const QString cn[2] = {QStringLiteral("弱"), QStringLiteral("强")};
    add(QStringLiteral("RTA/CH_Slider_SL"), {154, 28},
        [cn](QPainter &p, const QRectF &r) { rtaGroove(p, r, false, cn[0], cn[1]); });
    add(QStringLiteral("RTA/EN_Slider_SL"), {154, 28},
        [](QPainter &p, const QRectF &r) { rtaGroove(p, r, false, QStringLiteral("Min"), QStringLiteral("Max")); });
    // 14 pixels high: the phase dialog's 20-pixel groove carries it too, 6 pixels from its top.
    add(QStringLiteral("RTA/Thumb"), {10, 14}, [](QPainter &p, const QRectF &r) { rtaThumb(p, r, false); });
    add(QStringLiteral("RTA/Thumb_ACT"), {10, 14}, [](QPainter &p, const QRectF &r) { rtaThumb(p, r, true); });

    // Turns a Glyph into the callback panelButton expects, with the stroke fixed at 1.4 to match
    // detachGlyph and embedGlyph. The inner lambda holds its own copy of g. As glyph takes a
    // margin of its own, the shape is about 6.7 pixels wide in the 12-pixel box.
    const auto maxGlyph = [](Glyph g) {
        return [g](QPainter &p, const QRectF &b, const QColor &c) { glyph(p, b, g, c, 1.4); };
    };
    add(QStringLiteral("RTA/Main_max_Normal"), {20, 20},
        [maxGlyph](QPainter &p, const QRectF &r) { panelButton(p, r, false, maxGlyph(Glyph::Maximize)); });
    add(QStringLiteral("RTA/Main_max_Focus"), {20, 20},
        [maxGlyph](QPainter &p, const QRectF &r) { panelButton(p, r, true, maxGlyph(Glyph::Maximize)); });
    // The Sel pair carries the restore symbol in place of the maximise one; the last part of the
    // key still tells plain from hover.
    add(QStringLiteral("RTA/Main_max_Sel_Normal"), {20, 20},
        [maxGlyph](QPainter &p, const QRectF &r) { panelButton(p, r, false, maxGlyph(Glyph::Restore)); });
    add(QStringLiteral("RTA/Main_max_Sel_Focus"), {20, 20},
        [maxGlyph](QPainter &p, const QRectF &r) { panelButton(p, r, true, maxGlyph(Glyph::Restore)); });
    add(QStringLiteral("RTA/No_Mode_Normal"), {20, 20},
        [](QPainter &p, const QRectF &r) { panelButton(p, r, false, detachGlyph); });
    add(QStringLiteral("RTA/No_Mode_Focus"), {20, 20},
        [](QPainter &p, const QRectF &r) { panelButton(p, r, true, detachGlyph); });
    add(QStringLiteral("RTA/Main_mini_Normal"), {20, 20},
        [](QPainter &p, const QRectF &r) { panelButton(p, r, false, embedGlyph); });
    add(QStringLiteral("RTA/Main_mini_Focus"), {20, 20},
        [](QPainter &p, const QRectF &r) { panelButton(p, r, true, embedGlyph); });
    add(QStringLiteral("RTA/Btn_Normal"), {44, 19}, [](QPainter &p, const QRectF &r) { followFace(p, r, false); });
    add(QStringLiteral("RTA/Btn_Sel"), {44, 19}, [](QPainter &p, const QRectF &r) { followFace(p, r, true); });
    add(QStringLiteral("RTA/Combo_Arrow"), {10, 6}, [](QPainter &p, const QRectF &r) {
        // With no pen the triangle ends exactly at the picture's edges. An outline would spill
        // past them and be cut off.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Qt::white));
        p.drawPolygon(QPolygonF({r.topLeft(), r.topRight(), QPointF(r.center().x(), r.bottom())}));
    });

    // generatorBackground already has the signature of a Painter, so it needs no lambda.
    add(QStringLiteral("SignalGen/SignalGen_Dlg"), {426, 576}, generatorBackground);
    add(QStringLiteral("SignalGen/SignalClick_Normal"), {15, 15},
        [](QPainter &p, const QRectF &r) { radioIndicator(p, r, State::Normal); });
    add(QStringLiteral("SignalGen/SignalClick_Focus"), {15, 15},
        [](QPainter &p, const QRectF &r) { radioIndicator(p, r, State::Focus); });
    add(QStringLiteral("SignalGen/SignalClick_Sel"), {15, 15},
        [](QPainter &p, const QRectF &r) { radioIndicator(p, r, State::Sel); });

    const QStringList levelMarks{QStringLiteral("-60"), QStringLiteral("-40"), QStringLiteral("-20"), QStringLiteral("0dB")};
    // Each mark is ten times the one before, so even spacing gives a logarithmic scale.
    const QStringList freqMarks{QStringLiteral("20"), QStringLiteral("200"), QStringLiteral("2K"), QStringLiteral("20K")};
    // The empty, filled and disabled pictures share one size, which gives them the same track
    // rectangle. Changing one size means changing all three; the same holds for the frequency
    // group below.
    add(QStringLiteral("SignalGen/SignalGain_SL_Normal"), {146, 42},
        [levelMarks](QPainter &p, const QRectF &r) { generatorGroove(p, r, levelMarks, 0); });
    add(QStringLiteral("SignalGen/SignalGain_Sel"), {146, 42},
        [levelMarks](QPainter &p, const QRectF &r) { generatorGroove(p, r, levelMarks, 1); });
    add(QStringLiteral("SignalGen/SignalGain_Sel_Disable"), {146, 42},
        [levelMarks](QPainter &p, const QRectF &r) { generatorGroove(p, r, levelMarks, 2); });
    // At 154 wide the track runs from 7 to 147, and the four ticks stand about 46.7 pixels apart.
    add(QStringLiteral("SignalGen/Signal_Freq_SL"), {154, 38},
        [freqMarks](QPainter &p, const QRectF &r) { generatorGroove(p, r, freqMarks, 0); });
    add(QStringLiteral("SignalGen/Signal_Freq_SL_Sel"), {154, 38},
        [freqMarks](QPainter &p, const QRectF &r) { generatorGroove(p, r, freqMarks, 1); });
    add(QStringLiteral("SignalGen/Signal_Freq_SL_SelDisable"), {154, 38},
        [freqMarks](QPainter &p, const QRectF &r) { generatorGroove(p, r, freqMarks, 2); });
    add(QStringLiteral("SignalGen/SignalGain_Thumb"), {14, 20}, [](QPainter &p, const QRectF &r) { generatorThumb(p, r, false); });
    add(QStringLiteral("SignalGen/SignalGain_Thumb_Disable"), {14, 20},
        [](QPainter &p, const QRectF &r) { generatorThumb(p, r, true); });

    // Disable is left out because muteFace and switchFace have no look of their own for it; they
    // would draw it like Normal.
    const QList<State> four{State::Normal, State::Focus, State::Sel, State::SelFocus};
    addStates(QStringLiteral("SignalGen/Mute"), {30, 22}, muteFace, four);
    // The two switches differ only in their words, so the Chinese and the English set share size
    // and drawing code.
    addStates(QStringLiteral("SignalGen/CH_Switch"), {58, 22},
              [](QPainter &p, const QRectF &r, State s) { switchFace(p, r, s, QStringLiteral("开"), QStringLiteral("关")); }, four);
    addStates(QStringLiteral("SignalGen/EN_Switch"), {58, 22},
              [](QPainter &p, const QRectF &r, State s) { switchFace(p, r, s, QStringLiteral("ON"), QStringLiteral("OFF")); }, four);
}

} // namespace

// Defines a static Area whose constructor records the function before main starts. Nothing else
// refers to this file, so it has to be linked into the generator directly; a linker may drop it
// from a static library.
SKINART_AREA(registerAnalysis)
