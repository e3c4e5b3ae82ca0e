// Pictures of the main window's frame: the top band, the logo, the menu and window buttons,
// the connect button, the bridge buttons and the source pictures beside the input strips.

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>

using namespace SkinArt;

namespace {

// The light band along the top of the window; its dark texts sit on it.
void headBand(QPainter &p, const QRectF &r)
{
    // The colour varies only from top to bottom, so every column is alike and a narrow picture is
    // enough for a band of any width.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Palette::titleBand.lighter(106));
    // The stops at 0.55 and 0.56 form a crease instead of a smooth blend: at 32 px height they are
    // about a third of a pixel apart.
    g.setColorAt(0.55, Palette::titleBand);
    g.setColorAt(0.56, Palette::titleBand.darker(104));
    g.setColorAt(1, Palette::titleBand.darker(112));
    p.fillRect(r, g);
    // Painted after the gradient, this covers the last pixel row and separates the band from the
    // window below.
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), Palette::window);
}

// The maker's mark: a stylised waveform in a rounded square, then the accent bar.
void logo(QPainter &p, const QRectF &r)
{
    // The mark is a square taken from the height. For 86 x 28 it covers x = 2 to 24.
    const QRectF mark(r.left() + 2, r.top() + 3, r.height() - 6, r.height() - 6);
    waveMark(p, mark, 4, 1.6);
    // The width subtracts the mark, its 2 px offset and the 4 px gap, so the text box ends exactly
    // at the right edge: 28 + 58 = 86.
    text(p, QRectF(mark.right() + 4, r.top(), r.width() - mark.width() - 6, r.height()), QStringLiteral("CALVORN"),
         Palette::window, 11, true, Qt::AlignLeft | Qt::AlignVCenter);
}

// Flat menu caption face on the light band.
void menuFace(QPainter &p, const QRectF &r, bool hover)
{
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    if (hover) {
        QLinearGradient g(face.topLeft(), face.bottomLeft());
        g.setColorAt(0, Palette::control.lighter(125));
        g.setColorAt(1, Palette::control);
        p.setPen(QPen(Palette::accent, 1));
        // The painter's brush keeps its own copy of the gradient, so g may go out of scope before
        // the face is drawn below.
        p.setBrush(g);
    } else {
        p.setPen(QPen(Palette::titleBand.darker(135), 1));
        p.setBrush(Palette::titleBand.lighter(104));
    }
    p.drawRoundedRect(face, 3, 3);
}

// Window buttons: a glyph on the light band, a dark disc under the mouse.
void windowButton(QPainter &p, const QRectF &r, Glyph g, bool hover, bool danger = false)
{
    // Without hover nothing is painted behind the glyph. The danger flag matters only in here, so
    // passing it for a normal picture changes nothing.
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(danger ? Palette::error : Palette::control);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // A margin of 20 % on each side leaves a 12 px glyph in a 20 px button and 7.2 px in the 12 px
    // close button, which gets the smaller last argument to suit.
    glyph(p, r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2), g,
          hover ? Qt::white : Palette::window, r.width() < 16 ? 1.4 : 1.8);
}

// The connect button: a plug on the left; the button paints its own caption.
void usbFace(QPainter &p, const QRectF &r, bool hover, bool linked)
{
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    // linked chooses between accent and grey, and hover takes the brighter shade of that pair. A
    // linked button without hover, for example, gets the plain accent.
    const QColor base = linked ? (hover ? Palette::accentHi : Palette::accent) : (hover ? Palette::controlHi : Palette::control);
    g.setColorAt(0, base.lighter(115));
    g.setColorAt(1, base.darker(112));
    p.setPen(QPen(linked ? Palette::accent.darker(130) : Palette::border, 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 3, 3);
    // The plug sits in a square cut from the height, 4 px in from the edge. On the 100 x 20 button
    // it covers x = 4 to 16, and the rest of the face stays free for the caption.
    glyph(p, QRectF(r.left() + 4, r.top() + 4, r.height() - 8, r.height() - 8), linked ? Glyph::Usb : Glyph::UsbOff,
          Qt::white, 1.3);
}

// Bridge button face: two channel bars joined by a bracket.
void bridgeFace(QPainter &p, const QRectF &r, bool hover)
{
    // The button face has to come first, as the bracket is drawn on top of it.
    darkButton(p, r, hover ? State::Focus : State::Normal, 4);
    const QColor c = hover ? Palette::accentHi : Palette::text;
    p.setPen(QPen(c, 1.5));
    // The whole sign keeps to the left of the face. At 76 x 26 the bars run from x = 8 to 16 at y
    // = 8 and y = 18, and the bracket closes them at x = 16. The pen's default square caps fill
    // the two corners.
    const qreal x = r.left() + 8;
    const qreal y1 = r.top() + 8, y2 = r.bottom() - 8;
    p.drawLine(QPointF(x, y1), QPointF(x + 8, y1));
    p.drawLine(QPointF(x, y2), QPointF(x + 8, y2));
    p.drawLine(QPointF(x + 8, y1), QPointF(x + 8, y2));
}

// Source pictures beside the input strips: a disc with the source's sign.
void sourceDisc(QPainter &p, const QRectF &r, const QColor &colour, const std::function<void(QPainter &, const QRectF &)> &sign)
{
    // At 38 px the disc is 32 px across, which leaves room around it for the 1.5 px ring.
    const QRectF disc = r.adjusted(3, 3, -3, -3);
    QLinearGradient g(disc.topLeft(), disc.bottomLeft());
    g.setColorAt(0, Palette::control.lighter(130));
    g.setColorAt(1, Palette::panel);
    p.setPen(QPen(colour, 1.5));
    p.setBrush(g);
    p.drawEllipse(disc);
    p.save();
    // The sign receives the disc less 22 % on each side, a square of about 17.9 px here. It
    // inherits the pen and the gradient brush of the disc, so it must set its own before drawing
    // outlines; the save and restore around it undo whatever it changes.
    sign(p, disc.adjusted(disc.width() * 0.22, disc.height() * 0.22, -disc.width() * 0.22, -disc.height() * 0.22));
    p.restore();
}

// Ties the main window's picture names to sizes and painters. The _Normal and _Focus pictures of a
// control differ only in the hover flag and share one size, so the control does not shift when
// they are swapped.
void registerMainWindow()
{
    add(QStringLiteral("Public/HeadNav"), {8, 32}, headBand); // the height of the top row
    add(QStringLiteral("Public/Main/Logo"), {86, 28}, logo);

    add(QStringLiteral("Public/File_Btn_Normal"), {50, 20}, [](QPainter &p, const QRectF &r) { menuFace(p, r, false); });
    add(QStringLiteral("Public/File_Btn_Focus"), {50, 20}, [](QPainter &p, const QRectF &r) { menuFace(p, r, true); });

    add(QStringLiteral("Public/Main/Main_mini_Normal"), {20, 20},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Minimize, false); });
    add(QStringLiteral("Public/Main/Main_mini_Focus"), {20, 20},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Minimize, true); });
    add(QStringLiteral("Public/Main/Main_Close_Normal"), {12, 12},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Close, false, true); });
    add(QStringLiteral("Public/Main/Main_Close_Focus"), {12, 12},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Close, true, true); });
    add(QStringLiteral("Public/Main/Main_max_Normal"), {20, 20},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Maximize, false); });
    add(QStringLiteral("Public/Main/Main_max_Focus"), {20, 20},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Maximize, true); });
    // The _Sel pair differs from the one above only in its glyph, which offers to restore the
    // window instead of maximising it.
    add(QStringLiteral("Public/Main/Main_max_Sel_Normal"), {20, 20},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Restore, false); });
    add(QStringLiteral("Public/Main/Main_max_Sel_Focus"), {20, 20},
        [](QPainter &p, const QRectF &r) { windowButton(p, r, Glyph::Restore, true); });

    // The two flags are hover and linked, in that order; _Sel is the linked face without hover.
    add(QStringLiteral("Public/USB_Link_Normal"), {100, 20}, [](QPainter &p, const QRectF &r) { usbFace(p, r, false, false); });
    add(QStringLiteral("Public/USB_Link_Focus"), {100, 20}, [](QPainter &p, const QRectF &r) { usbFace(p, r, true, false); });
    add(QStringLiteral("Public/USB_Link_Sel"), {100, 20}, [](QPainter &p, const QRectF &r) { usbFace(p, r, false, true); });

    add(QStringLiteral("MainGain/Audio_Mix_Normal"), {76, 26}, [](QPainter &p, const QRectF &r) { bridgeFace(p, r, false); });
    add(QStringLiteral("MainGain/Audio_Mix_Focus"), {76, 26}, [](QPainter &p, const QRectF &r) { bridgeFace(p, r, true); });

    const QSize icon(38, 38);
    add(QStringLiteral("InputMusic/Optical_icon"), icon, [](QPainter &p, const QRectF &r) {
        sourceDisc(p, r, Palette::error, [](QPainter &q, const QRectF &s) {
            q.setPen(Qt::NoPen);
            q.setBrush(Palette::error);
            q.drawEllipse(s.center(), s.width() * 0.18, s.width() * 0.18);
            q.setPen(QPen(Palette::error.lighter(130), 1.2));
            for (int i = 0; i < 8; ++i) {
                // Saving and restoring in each pass makes every ray start from the same transform.
                // Otherwise the shifts to the centre and the turns would add up and the rays would
                // wander off the disc.
                q.save();
                q.translate(s.center());
                q.rotate(45 * i);
                // The ray lies on the x axis and the rotation turns it into place. It starts at
                // 0.28 of the width, clear of the dot, whose radius is 0.18.
                q.drawLine(QPointF(s.width() * 0.28, 0), QPointF(s.width() * 0.48, 0));
                q.restore();
            }
        });
    });
    add(QStringLiteral("InputMusic/Coaxial_icon"), icon, [](QPainter &p, const QRectF &r) {
        sourceDisc(p, r, Palette::warn, [](QPainter &q, const QRectF &s) {
            q.setPen(QPen(Palette::warn, 2));
            // Clears the disc's gradient brush, which would otherwise fill the ring.
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(s.center(), s.width() * 0.42, s.width() * 0.42);
            q.setBrush(Palette::warn);
            // The 2 px pen is still set, so the dot comes out 1 px larger in radius than given,
            // about 3.2 px instead of 2.2.
            q.drawEllipse(s.center(), s.width() * 0.12, s.width() * 0.12);
        });
    });
    add(QStringLiteral("InputMusic/BLE_icon"), icon, [](QPainter &p, const QRectF &r) {
        sourceDisc(p, r, Palette::info, [](QPainter &q, const QRectF &s) {
            const qreal cx = s.center().x(), w = s.width() * 0.26;
            QPainterPath rune;
            // The rune is one unbroken line: from the upper left down to the lower right, to the
            // foot, up the stem, then to the upper right and down to the lower left. The two long
            // diagonals cross close to the middle of the stem.
            rune.moveTo(cx - w, s.top() + s.height() * 0.28);
            rune.lineTo(cx + w, s.bottom() - s.height() * 0.25);
            rune.lineTo(cx, s.bottom());
            rune.lineTo(cx, s.top());
            rune.lineTo(cx + w, s.top() + s.height() * 0.25);
            rune.lineTo(cx - w, s.bottom() - s.height() * 0.28);
            q.setPen(QPen(Palette::info.lighter(120), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.setBrush(Qt::NoBrush);
            q.drawPath(rune);
        });
    });
    add(QStringLiteral("InputMusic/Hilevel_icon"), icon, [](QPainter &p, const QRectF &r) {
        sourceDisc(p, r, Palette::accent, [](QPainter &q, const QRectF &s) {
            glyph(q, s, Glyph::Speaker, Palette::accentHi, 1.6);
        });
    });
    add(QStringLiteral("InputMusic/aux_icon"), icon, [](QPainter &p, const QRectF &r) {
        sourceDisc(p, r, Palette::text, [](QPainter &q, const QRectF &s) {
            // The box is widened by 3 px on each side to give the three letters room. At about 24
            // px it still lies within the 32 px disc.
            text(q, s.adjusted(-3, 0, 3, 0), QStringLiteral("AUX"), Palette::text, 9, true);
        });
    });
}

} // namespace

SKINART_AREA(registerMainWindow)
