// Pictures of the message box, the progress indicator, the skin thumbnail and the second skin.

#include "SkinArt.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

using namespace SkinArt;

namespace {

constexpr int msgTitleBand = 27; // the title label is 25 px high below a 2 px margin

void messageBoxBackground(QPainter &p, const QRectF &r)
{
    dialogBackground(p, r, msgTitleBand);
}

// Message box buttons: white caption on dark, black caption on the light hover face.
void messageBoxButton(QPainter &p, const QRectF &r, bool hover)
{
    // The half-pixel inset keeps the 1 px outline inside the picture and on whole pixels. On a 75
    // px wide button the face runs from 0.5 to 74.5, and the pen reaches half a pixel further, to
    // 0 and 75.
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    if (hover) {
        g.setColorAt(0, Palette::accentHi.lighter(115));
        g.setColorAt(1, Palette::accentHi);
    } else {
        g.setColorAt(0, Palette::control.lighter(115));
        g.setColorAt(1, Palette::control.darker(110));
    }
    p.setPen(QPen(hover ? Palette::accent.darker(120) : Palette::border, 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 3, 3);
}

// A USB plug crossed out, for lost and failed connections.
void usbBadge(QPainter &p, const QRectF &r)
{
    // No glyph is asked for because the plug is painted by hand on top.
    badge(p, r, Palette::warn, Glyph::None);
    const qreal s = r.width();
    // Maps fractions of the picture to points. Both axes scale by the width, so r has to be
    // square; at 48 px, at(0.5, 0.62) is (24, 29.76).
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(at(0.36, 0.34), at(0.64, 0.62)), s * 0.04, s * 0.04); // plug body
    p.drawRect(QRectF(at(0.41, 0.20), at(0.59, 0.34)));                             // metal head
    // The two contact holes are only painted in the badge colour over the white head, so this
    // colour has to change together with the one given to badge().
    p.setBrush(Palette::warn);
    p.drawRect(QRectF(at(0.44, 0.24), at(0.48, 0.28)));
    p.drawRect(QRectF(at(0.52, 0.24), at(0.56, 0.28)));
    p.setPen(QPen(Qt::white, s * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(0.5, 0.62), at(0.5, 0.82)); // cable
    // The slash: dark core on a white rim so it reads on the orange disc.
    p.setPen(QPen(Qt::white, s * 0.13, Qt::SolidLine, Qt::RoundCap));
    // Both strokes follow the same line, and the wide one must come first. At 48 px the white is
    // 6.24 px wide and the dark core 3.36 px, which leaves a rim of 1.44 px on each side.
    p.drawLine(at(0.24, 0.24), at(0.76, 0.76));
    p.setPen(QPen(Palette::error.darker(130), s * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(0.24, 0.24), at(0.76, 0.76));
    p.restore();
}

// Badge for the result of a firmware upgrade: ok selects colour and glyph together, then
// translucent chip pins are drawn over the disc.
void upgradeBadge(QPainter &p, const QRectF &r, bool ok)
{
    badge(p, r, ok ? Palette::accent : Palette::error, ok ? Glyph::Check : Glyph::Cross);
    // A small chip outline behind the mark tells firmware results apart from plain notices.
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.5));
    // This rectangle is not drawn itself; it marks where the pins stop. At 48 px it spans 9.6 to
    // 38.4 both ways.
    const QRectF chip = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    // Running from 1 to 3 puts the pins at the quarter points and leaves the corners free. At 48
    // px they stand at x = 16.8, 24 and 31.2, from y = 3 to 9.6 above and from 38.4 to 45 below.
    for (int i = 1; i < 4; ++i) {
        const qreal x = chip.left() + chip.width() * i / 4;
        p.drawLine(QPointF(x, r.top() + 3), QPointF(x, chip.top()));
        p.drawLine(QPointF(x, chip.bottom()), QPointF(x, r.bottom() - 3));
    }
    p.restore();
}

// The disc behind the progress sector: a dark track ring around a dark centre.
void progressBack(QPainter &p, const QRectF &r)
{
    const QRectF disc = r.adjusted(1, 1, -1, -1);
    QRadialGradient shade(disc.center(), disc.width() / 2);
    shade.setColorAt(0, Palette::panel.darker(105));
    // Two stops only 0.01 apart make a nearly hard edge between centre and track. At 200 px the
    // disc radius is 99, so the colour changes between 77.2 and 78.2 px from the centre.
    shade.setColorAt(0.78, Palette::window);
    shade.setColorAt(0.79, Palette::control.darker(120));
    shade.setColorAt(1, Palette::control.darker(140));
    p.setPen(QPen(Palette::border, 1.5));
    p.setBrush(shade);
    p.drawEllipse(disc);
    // This is 0.39 of the diameter, hence 0.78 of the radius, so the thin outline lies on the
    // colour edge of the gradient above. progressFront uses the same proportion for its hole;
    // change all of them together or ring and track no longer line up.
    const qreal inner = disc.width() * 0.39;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::border.darker(120), 1));
    p.drawEllipse(disc.center(), inner, inner);
}

// The sector texture: an accent ring (the pie drawn with it shows only the ring) over a soft glow.
void progressFront(QPainter &p, const QRectF &r)
{
    const QRectF disc = r.adjusted(1, 1, -1, -1);
    const qreal outer = disc.width() / 2;
    const qreal inner = outer * 0.78;
    QPainterPath ring;
    // Stopping 2 px short of the disc edge leaves the border drawn by progressBack uncovered. At
    // 200 px the ring runs from 77.2 to 97 px.
    ring.addEllipse(disc.center(), outer - 2, outer - 2);
    ring.addEllipse(disc.center(), inner, inner);
    // With the odd-even rule the inner ellipse cuts a hole. Under the winding rule both ellipses,
    // which run the same way round, would fill as one solid disc.
    ring.setFillRule(Qt::OddEvenFill);
    // The sweep starts at twelve o'clock. Its first and last stops share one colour, so no seam
    // shows there, and the darker accent falls at the bottom.
    QConicalGradient sweep(disc.center(), 90);
    sweep.setColorAt(0, Palette::accentHi);
    sweep.setColorAt(0.5, Palette::accent);
    sweep.setColorAt(1, Palette::accentHi);
    p.setPen(Qt::NoPen);
    p.setBrush(sweep);
    p.drawPath(ring);
    QRadialGradient glow(disc.center(), inner);
    // The centre stays fully transparent up to 85 % of the inner radius, so the back picture shows
    // through; from there the glow rises to alpha 70 at the ring.
    glow.setColorAt(0.0, QColor(0, 0, 0, 0));
    glow.setColorAt(0.85, QColor(0, 0, 0, 0));
    glow.setColorAt(1.0, QColor(Palette::accent.red(), Palette::accent.green(), Palette::accent.blue(), 70));
    p.setBrush(glow);
    p.drawEllipse(disc.center(), inner, inner);
}

// A miniature of the mixer window: a title strip above eight channel strips, each with an accent
// mark for its fader.
void thumbnail(QPainter &p, const QRectF &r)
{
    p.fillRect(r, Palette::window);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.14), Palette::titleBand.darker(150));
    for (int i = 0; i < 8; ++i) {
        // The width less a 6 px margin at each side is split into eight steps, and 3 px of each
        // step is the gap. At 160 px a step is 18.5 px and a strip 15.5 px wide.
        const QRectF strip(r.left() + 6 + i * (r.width() - 12) / 8, r.top() + r.height() * 0.22,
                           (r.width() - 12) / 8 - 3, r.height() * 0.7);
        p.fillRect(strip, Palette::panel);
        // The mark climbs by 7 % of the strip height per channel, from 30 % at the first to 79 %
        // at the last, so it stays inside the strip.
        p.fillRect(QRectF(strip.left() + 2, strip.bottom() - strip.height() * (0.3 + 0.07 * i), strip.width() - 4, 3),
                   Palette::accent);
    }
}

// Margins, corner radius and pen widths are all fractions of the picture size, so the icon keeps
// its proportions if it is registered at another size.
void appIcon(QPainter &p, const QRectF &r)
{
    const QRectF tile = r.adjusted(r.width() * 0.04, r.height() * 0.04, -r.width() * 0.04, -r.height() * 0.04);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, Palette::controlHi);
    g.setColorAt(1, Palette::window);
    p.setPen(QPen(Palette::border, r.width() / 64));
    p.setBrush(g);
    p.drawRoundedRect(tile, r.width() * 0.18, r.width() * 0.18);
    // An equaliser curve over faders.
    p.setPen(QPen(Palette::textDim, r.width() / 40, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        const qreal x = tile.left() + tile.width() * (0.2 + 0.15 * i);
        p.drawLine(QPointF(x, tile.top() + tile.height() * 0.22), QPointF(x, tile.bottom() - tile.height() * 0.22));
    }
    QPainterPath curve;
    curve.moveTo(tile.left() + tile.width() * 0.12, tile.center().y());
    // The first control point pulls the curve up and the second pulls it down, which gives a boost
    // followed by a cut.
    curve.cubicTo(tile.left() + tile.width() * 0.35, tile.top() + tile.height() * 0.15,
                  tile.left() + tile.width() * 0.6, tile.bottom() - tile.height() * 0.15,
                  tile.right() - tile.width() * 0.12, tile.center().y() - tile.height() * 0.1);
    p.setPen(QPen(Palette::accentHi, r.width() / 18, Qt::SolidLine, Qt::RoundCap));
    // The tile gradient is still the current brush, and drawPath would fill the area between the
    // curve and its chord with it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

// Ties each picture name to its size and painter. Painters that need a flag are wrapped in a
// lambda, because a registered painter receives just the QPainter and the rectangle.
void registerLook()
{
    add("MsgBox/MsgBox_BG", {318, 204}, messageBoxBackground);
    add("MsgBox/Btn_Normal", {75, 26}, [](QPainter &p, const QRectF &r) { messageBoxButton(p, r, false); });
    add("MsgBox/Btn_Focus", {75, 26}, [](QPainter &p, const QRectF &r) { messageBoxButton(p, r, true); });
    add("Public/MsgCLose", {16, 16}, [](QPainter &p, const QRectF &r) {
        glyph(p, r.adjusted(1, 1, -1, -1), Glyph::Close, QColor(0x30, 0x33, 0x38), 1.8);
    });

    // Icon label is 60 x 70 with the picture aligned right.
    const QSize icon(48, 48);
    add("MsgBox/Warn_ico", icon, [](QPainter &p, const QRectF &r) { badge(p, r, Palette::warn, Glyph::Exclamation); });
    add("MsgBox/Info_ico", icon, [](QPainter &p, const QRectF &r) { badge(p, r, Palette::info, Glyph::Info); });
    add("MsgBox/Error_ico", icon, [](QPainter &p, const QRectF &r) { badge(p, r, Palette::error, Glyph::Cross); });
    add("MsgBox/Upgrade_fail", icon, [](QPainter &p, const QRectF &r) { upgradeBadge(p, r, false); });
    add("MsgBox/Upgrade_success", icon, [](QPainter &p, const QRectF &r) { upgradeBadge(p, r, true); });
    add("MsgBox/CloseUSB", icon, usbBadge);

    add("Processbar/progress_back", {200, 200}, progressBack);
    add("Processbar/progress_front", {200, 200}, progressFront);

    add("ThumbPic", {160, 100}, thumbnail);
    add("Public/AppIcon", {256, 256}, appIcon);

    // The second skin carries only its style sheet and these three button faces.
    add("Button/Btn_Normal", {75, 26}, [](QPainter &p, const QRectF &r) { darkButton(p, r, State::Normal, 6); }, "JQ");
    add("Button/Btn_Focus", {75, 26}, [](QPainter &p, const QRectF &r) { darkButton(p, r, State::Focus, 6); }, "JQ");
    add("Button/Btn_Disable", {75, 26}, [](QPainter &p, const QRectF &r) { darkButton(p, r, State::Disable, 6); }, "JQ");
}

} // namespace

SKINART_AREA(registerLook)
