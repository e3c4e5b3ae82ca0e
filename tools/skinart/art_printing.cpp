// Pictures of the installation sheet: the command icons of its window, the row and pick-list
// buttons, and the paper artwork (logo, car seen from above, the device with its terminals,
// source badges, the speaker symbol). The paper pictures are drawn at two or four times the
// size they are shown at, so that printed and exported pages stay sharp.

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

using namespace SkinArt;

namespace {

const QColor ink(0x4c, 0x4c, 0x4c);      // the sheet's line colour
const QColor paperGrey(0xf3, 0xf5, 0xf7);
const QColor steel(0x2b, 0x30, 0x36);
const QColor brass(0xc8, 0xa2, 0x4a);

// Draws in a logical w x h space scaled onto r.
void inSpace(QPainter &p, const QRectF &r, qreal w, qreal h)
{
    p.translate(r.topLeft());
    p.scale(r.width() / w, r.height() / h);
}

// --- Window commands (16 x 16, white on the dark command buttons) -----------------------------

void trashIcon(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 16, 16);
    p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
    p.drawLine(QPointF(6.5, 4), QPointF(6.5, 2.2));
    p.drawLine(QPointF(6.5, 2.2), QPointF(9.5, 2.2));
    p.drawLine(QPointF(9.5, 2.2), QPointF(9.5, 4));
    QPainterPath can;
    can.moveTo(4, 5.5);
    can.lineTo(4.8, 14);
    can.lineTo(11.2, 14);
    can.lineTo(12, 5.5);
    p.drawPath(can);
    p.drawLine(QPointF(6.7, 7.5), QPointF(6.9, 12));
    p.drawLine(QPointF(9.3, 7.5), QPointF(9.1, 12));
}

void tableIcon(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 16, 16);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.2, 1.2);
    p.drawLine(QPointF(1.5, 6), QPointF(14.5, 6));
    p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
    p.drawLine(QPointF(6, 6), QPointF(6, 13.5));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(255, 255, 255, 110));
}

void floppyIcon(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 16, 16);
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath body;
    body.moveTo(2, 2);
    body.lineTo(11.5, 2);
    body.lineTo(14, 4.5);
    body.lineTo(14, 14);
    body.lineTo(2, 14);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(QRectF(4.5, 2, 6, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 9, 7, 5));
}

void pdfIcon(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 16, 16);
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath page;
    page.moveTo(3, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(13.5, 5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
    p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x4a, 0x3f));
    p.drawRoundedRect(QRectF(0.5, 8, 11, 5), 1, 1);
    text(p, QRectF(0.5, 7.6, 11, 5.8), QStringLiteral("PDF"), Qt::white, 5, true);
}

void printerIcon(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 16, 16);
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.5, 1.5, 7, 4));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6.5), 1.5, 1.5);
    p.setBrush(QColor(0x1b, 0x1d, 0x21));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::accentHi);
    p.drawEllipse(QPointF(12, 7.7), 0.9, 0.9);
}

// --- Row and pick-list buttons (20 x 20, on white paper) -------------------------------------

void roundSign(QPainter &p, const QRectF &r, const QColor &colour, bool filled, bool plus)
{
    const QRectF disc = r.adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(QPen(colour, 1.4));
    p.setBrush(filled ? colour : QColor(Qt::white));
    p.drawEllipse(disc);
    const QColor mark = filled ? QColor(Qt::white) : colour;
    p.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = disc.center();
    const qreal a = disc.width() * 0.26;
    p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
}

void deleteMark(QPainter &p, const QRectF &r, bool focus)
{
    const QRectF disc = r.adjusted(4, 4, -4, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(focus ? Palette::error : QColor(0xb4, 0xbb, 0xc2));
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = disc.center();
    const qreal a = disc.width() * 0.22;
    p.drawLine(QPointF(c.x() - a, c.y() - a), QPointF(c.x() + a, c.y() + a));
    p.drawLine(QPointF(c.x() - a, c.y() + a), QPointF(c.x() + a, c.y() - a));
}

// --- Paper artwork ----------------------------------------------------------------------------

// The maker's mark on paper: the waveform square and the name in dark ink (logical 120 x 25).
void printLogo(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 120, 25);
    waveMark(p, QRectF(26, 2.5, 20, 20), 3.5, 1.3);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    p.setFont(f);
    p.setPen(Palette::window);
    p.drawText(QRectF(50, 0, 70, 25), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CALVORN"));
    p.fillRect(QRectF(50, 20.5, 68, 1.2), Palette::accent);
}

// A car seen from above, front at the top, with the cabin open to show the seats
// (logical 250 x 500, the rectangle the car page draws it in).
void carTopView(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 250, 500);
    const QColor outline(0x3a, 0x3f, 0x46);

    // Wheels under the body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x29, 0x2e));
    for (qreal y : {78.0, 372.0}) {
        p.drawRoundedRect(QRectF(14, y, 16, 62), 5, 5);
        p.drawRoundedRect(QRectF(220, y, 16, 62), 5, 5);
    }

    // Body.
    QPainterPath body;
    body.moveTo(125, 4);
    body.cubicTo(185, 4, 226, 14, 228, 60);
    body.lineTo(232, 150);
    body.lineTo(231, 420);
    body.cubicTo(230, 476, 200, 496, 125, 496);
    body.cubicTo(50, 496, 20, 476, 19, 420);
    body.lineTo(18, 150);
    body.lineTo(22, 60);
    body.cubicTo(24, 14, 65, 4, 125, 4);
    QLinearGradient paint(QPointF(18, 0), QPointF(232, 0));
    paint.setColorAt(0, QColor(0xc3, 0xc8, 0xce));
    paint.setColorAt(0.18, QColor(0xe9, 0xec, 0xef));
    paint.setColorAt(0.5, QColor(0xf7, 0xf8, 0xfa));
    paint.setColorAt(0.82, QColor(0xe9, 0xec, 0xef));
    paint.setColorAt(1, QColor(0xc3, 0xc8, 0xce));
    p.setPen(QPen(outline, 2));
    p.setBrush(paint);
    p.drawPath(body);

    // Mirrors.
    p.setBrush(QColor(0xd5, 0xd9, 0xde));
    p.drawRoundedRect(QRectF(2, 118, 20, 12), 4, 4);
    p.drawRoundedRect(QRectF(228, 118, 20, 12), 4, 4);

    // Headlights and tail lights.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfd, 0xf3, 0xc4));
    p.drawRoundedRect(QRectF(34, 10, 44, 10), 5, 5);
    p.drawRoundedRect(QRectF(172, 10, 44, 10), 5, 5);
    // Tail lights wrap the rear corners, clear of the boot where the subwoofers sit.
    p.setBrush(QColor(0xd9, 0x4b, 0x45));
    p.drawRoundedRect(QRectF(21, 458, 14, 26), 5, 5);
    p.drawRoundedRect(QRectF(215, 458, 14, 26), 5, 5);

    // Bonnet lines.
    p.setPen(QPen(QColor(0xb7, 0xbd, 0xc4), 1.2));
    p.drawLine(QPointF(70, 24), QPointF(62, 80));
    p.drawLine(QPointF(180, 24), QPointF(188, 80));

    // Windscreen and rear window (tinted glass).
    QLinearGradient glass(QPointF(0, 84), QPointF(0, 130));
    glass.setColorAt(0, QColor(0x5d, 0x74, 0x8a));
    glass.setColorAt(1, QColor(0x8c, 0xa3, 0xb8));
    p.setPen(QPen(outline, 1.4));
    p.setBrush(glass);
    QPainterPath screen;
    screen.moveTo(40, 128);
    screen.cubicTo(60, 92, 190, 92, 210, 128);
    screen.lineTo(204, 140);
    screen.cubicTo(170, 128, 80, 128, 46, 140);
    screen.closeSubpath();
    p.drawPath(screen);
    QPainterPath rear;
    rear.moveTo(48, 392);
    rear.cubicTo(80, 402, 170, 402, 202, 392);
    rear.lineTo(208, 408);
    rear.cubicTo(180, 426, 70, 426, 42, 408);
    rear.closeSubpath();
    p.drawPath(rear);

    // The open cabin.
    p.setBrush(QColor(0x5a, 0x60, 0x68));
    p.setPen(QPen(outline, 1.4));
    p.drawRoundedRect(QRectF(36, 140, 178, 252), 14, 14);
    // Dashboard.
    p.setBrush(QColor(0x3b, 0x40, 0x47));
    p.drawRoundedRect(QRectF(40, 144, 170, 26), 10, 10);
    p.setBrush(QColor(0x23, 0x26, 0x2b));
    p.drawEllipse(QPointF(82, 186), 15, 15); // steering wheel
    p.setBrush(QColor(0x5a, 0x60, 0x68));
    p.drawEllipse(QPointF(82, 186), 9, 9);
    // Seats: two in front, a bench at the back.
    auto seat = [&](const QRectF &s) {
        QLinearGradient g(s.topLeft(), s.topRight());
        g.setColorAt(0, QColor(0x8a, 0x90, 0x98));
        g.setColorAt(0.5, QColor(0xa6, 0xab, 0xb2));
        g.setColorAt(1, QColor(0x8a, 0x90, 0x98));
        p.setBrush(g);
        p.drawRoundedRect(s, 9, 9);
        p.drawRoundedRect(QRectF(s.left() + 4, s.bottom() - 18, s.width() - 8, 14), 5, 5);
    };
    seat(QRectF(54, 204, 58, 66));
    seat(QRectF(138, 204, 58, 66));
    seat(QRectF(50, 300, 150, 66));
    p.setPen(QPen(QColor(0x6e, 0x74, 0x7c), 1.2));
    p.drawLine(QPointF(100, 306), QPointF(100, 360));
    p.drawLine(QPointF(150, 306), QPointF(150, 360));
    // Centre console.
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(0x44, 0x49, 0x50));
    p.drawRoundedRect(QRectF(116, 172, 18, 96), 6, 6);
    // Boot lid line.
    p.setPen(QPen(QColor(0xb7, 0xbd, 0xc4), 1.2));
    p.drawLine(QPointF(46, 436), QPointF(204, 436));
}

// The device seen from above, at the place and scale of the connection diagram: terminals
// on the left (inputs) and the right (outputs) at the diagram's pin points (logical 420 x 520,
// origin at sheet point 270, 1580).
void deviceTopView(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 420, 520);
    const QRectF chassis(18, 40, 372, 450);

    // Shadow, chassis and heat-sink fins.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawRoundedRect(chassis.translated(3, 5), 14, 14);
    QLinearGradient metal(chassis.topLeft(), chassis.topRight());
    metal.setColorAt(0, QColor(0x39, 0x3f, 0x46));
    metal.setColorAt(0.5, QColor(0x4a, 0x51, 0x59));
    metal.setColorAt(1, QColor(0x39, 0x3f, 0x46));
    p.setPen(QPen(QColor(0x1f, 0x23, 0x27), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(chassis, 14, 14);
    p.setPen(QPen(QColor(0x5c, 0x64, 0x6d), 1));
    for (qreal y = 52; y < 124; y += 6)
        p.drawLine(QPointF(96, y), QPointF(312, y));
    for (qreal y = 412; y < 480; y += 6)
        p.drawLine(QPointF(96, y), QPointF(312, y));

    // Top panel with the name plate.
    const QRectF panel(92, 134, 224, 268);
    QLinearGradient face(panel.topLeft(), panel.bottomLeft());
    face.setColorAt(0, QColor(0x2a, 0x2f, 0x35));
    face.setColorAt(1, QColor(0x1c, 0x1f, 0x23));
    p.setPen(QPen(QColor(0x66, 0x6e, 0x78), 1));
    p.setBrush(face);
    p.drawRoundedRect(panel, 8, 8);
    text(p, QRectF(panel.left(), 176, panel.width(), 30), QStringLiteral("CALVORN"), QColor(0xe6, 0xe9, 0xed), 20, true);
    p.fillRect(QRectF(panel.center().x() - 40, 210, 80, 2), Palette::accent);
    text(p, QRectF(panel.left(), 222, panel.width(), 20), QStringLiteral("16-CHANNEL DSP"), QColor(0xaa, 0xb1, 0xba), 11, true);
    // Status lamp, USB and the wired remote socket.
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::accentHi);
    p.drawEllipse(QPointF(128, 372), 4, 4);
    text(p, QRectF(136, 364, 60, 16), QStringLiteral("POWER"), QColor(0x8b, 0x93, 0x9d), 8, false, Qt::AlignLeft | Qt::AlignVCenter);
    p.setBrush(QColor(0x0f, 0x11, 0x13));
    p.drawRoundedRect(QRectF(236, 366, 26, 12), 2, 2);
    p.setBrush(QColor(0x9a, 0xa2, 0xab));
    p.drawRect(QRectF(240, 370, 18, 4));
    p.setBrush(QColor(0x0f, 0x11, 0x13));
    p.drawEllipse(QPointF(284, 372), 8, 8);
    text(p, QRectF(226, 380, 46, 14), QStringLiteral("USB"), QColor(0x8b, 0x93, 0x9d), 8);
    text(p, QRectF(268, 380, 34, 14), QStringLiteral("REM"), QColor(0x8b, 0x93, 0x9d), 8);

    // Terminal strips: a green plug with one screw per pin, pins where the diagram's lines end.
    auto strip = [&](const QRectF &s) {
        p.setPen(QPen(QColor(0x1e, 0x5e, 0x3a), 1));
        p.setBrush(QColor(0x2f, 0x8a, 0x57));
        p.drawRoundedRect(s, 3, 3);
    };
    auto pin = [&](const QPointF &at) {
        p.setPen(QPen(QColor(0x6b, 0x55, 0x22), 0.8));
        p.setBrush(brass);
        p.drawEllipse(at, 2.6, 2.6);
    };
    // Inputs: analog k at (40 or 60, 146 + 13.2k or 140 + 13.2k), digital at y 372, 380, 408.
    strip(QRectF(26, 132, 44, 214));
    strip(QRectF(26, 364, 44, 52));
    for (int k = 0; k < 16; ++k)
        pin(k % 2 == 0 ? QPointF(40, 13.2 * k + 146) : QPointF(60, 13.2 * k + 140));
    pin(QPointF(40, 372));
    pin(QPointF(60, 380));
    pin(QPointF(40, 408));
    // Outputs: pair i at (367 or 347, 163 + 13.3i or 156 + 13.3i).
    strip(QRectF(338, 146, 44, 222));
    for (int i = 0; i < 16; ++i)
        pin(i % 2 == 0 ? QPointF(367, 13.3 * i + 163) : QPointF(347, 13.3 * i + 156));

    auto vertical = [&](const QPointF &centre, const QString &caption) {
        p.save();
        p.translate(centre);
        p.rotate(-90);
        text(p, QRectF(-60, -7, 120, 14), caption, QColor(0xc9, 0xce, 0xd4), 9, true);
        p.restore();
    };
    vertical(QPointF(82, 239), QStringLiteral("INPUT 1-16"));
    vertical(QPointF(82, 390), QStringLiteral("DIGITAL"));
    vertical(QPointF(326, 257), QStringLiteral("OUTPUT 1-16"));
}

// A source badge on paper: a framed glyph and its caption, with a jack on the right edge where
// the diagram's lines start (logical 86 x 90; the jack at y 45).
void sourceBadge(QPainter &p, const QRectF &r, const QColor &colour, const QString &caption,
                 const std::function<void(QPainter &, const QRectF &)> &drawGlyph)
{
    inSpace(p, r, 86, 90);
    const QRectF frame(4, 22, 70, 46);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(paperGrey);
    p.drawRoundedRect(frame, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(frame.left(), frame.top(), 5, frame.height()), 2, 2);
    drawGlyph(p, QRectF(14, 25, 56, 26));
    text(p, QRectF(8, 50, 66, 16), caption, QColor(0x33, 0x33, 0x33), 9, true);
    // The jack.
    p.setPen(QPen(ink, 1.2));
    p.drawLine(QPointF(74, 45), QPointF(84, 45));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(84, 45), 2, 2);
}

// The speaker symbol at the end of each output row: a cone seen from the front (logical 32 x 32,
// kept left of x 29, where the sheet's page images end).
void speakerFront(QPainter &p, const QRectF &r)
{
    inSpace(p, r, 32, 32);
    p.translate(14, 16);
    p.scale(0.9, 0.9);
    p.translate(-16, -16);
    const QPointF c(16, 16);
    p.setPen(QPen(QColor(0x22, 0x25, 0x29), 1));
    p.setBrush(QColor(0x3a, 0x3f, 0x46));
    p.drawEllipse(c, 15, 15); // basket
    p.setBrush(QColor(0x55, 0x5c, 0x65));
    p.drawEllipse(c, 12.5, 12.5); // surround
    QRadialGradient cone(c, 10.5, QPointF(13, 13));
    cone.setColorAt(0, QColor(0x9a, 0xa1, 0xaa));
    cone.setColorAt(1, QColor(0x4a, 0x50, 0x58));
    p.setBrush(cone);
    p.drawEllipse(c, 10.5, 10.5);
    QRadialGradient cap(c, 4.5, QPointF(14.5, 14.5));
    cap.setColorAt(0, QColor(0xe3, 0xe6, 0xea));
    cap.setColorAt(1, QColor(0x6a, 0x71, 0x7a));
    p.setBrush(cap);
    p.drawEllipse(c, 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd5, 0xd9, 0xde));
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(c);
        p.rotate(45 + 90 * i);
        p.drawEllipse(QPointF(13.6, 0), 0.9, 0.9); // mounting screws
        p.restore();
    }
}

void registerPrinting()
{
    // The command icons keep 8 transparent pixels on the left: the style sheet places them at
    // the left edge of the button's padding.
    const QSize icon(26, 16);
    const struct { const char *key; void (*draw)(QPainter &, const QRectF &); } commands[] = {
        {"ConfigPrint/ClearData_ico", trashIcon}, {"ConfigPrint/SaveCFP_ico", tableIcon},
        {"ConfigPrint/CFP_Save", floppyIcon},     {"ConfigPrint/OutPDF_ico", pdfIcon},
        {"ConfigPrint/Print_ico", printerIcon}};
    for (const auto &command : commands) {
        const auto draw = command.draw;
        add(QLatin1String(command.key), icon, [draw](QPainter &p, const QRectF &r) { draw(p, QRectF(r.left() + 8, r.top(), 16, 16)); });
    }

    const QSize small(20, 20);
    add(QStringLiteral("ConfigPrint/add_Normal"), small, [](QPainter &p, const QRectF &r) { roundSign(p, r, Palette::accent, false, true); });
    add(QStringLiteral("ConfigPrint/add_Focus"), small, [](QPainter &p, const QRectF &r) { roundSign(p, r, Palette::accent, true, true); });
    add(QStringLiteral("ConfigPrint/redu_Normal"), small, [](QPainter &p, const QRectF &r) { roundSign(p, r, Palette::error, false, false); });
    add(QStringLiteral("ConfigPrint/redu_Focus"), small, [](QPainter &p, const QRectF &r) { roundSign(p, r, Palette::error, true, false); });
    add(QStringLiteral("ConfigPrint/Menu_del_normal"), small, [](QPainter &p, const QRectF &r) { deleteMark(p, r, false); });
    add(QStringLiteral("ConfigPrint/Menu_del_focus"), small, [](QPainter &p, const QRectF &r) { deleteMark(p, r, true); });

    // The sheet window's title band, repeated along its top edge; its black title sits on it.
    add(QStringLiteral("MixInput/Mix_Top_TitleBG"), {8, 28}, [](QPainter &p, const QRectF &r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, Palette::titleBand.lighter(105));
        g.setColorAt(1, Palette::titleBand.darker(110));
        p.fillRect(r, g);
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), QColor(0x58, 0x68, 0x76));
    });

    add(QStringLiteral("ConfigPrint/Print_Logo"), {480, 100}, printLogo);
    add(QStringLiteral("ConfigPrint/Page_One_Car"), {500, 1000}, carTopView);
    add(QStringLiteral("ConfigPrint/MacPic"), {840, 1040}, deviceTopView);
    add(QStringLiteral("ConfigPrint/Speaker_ico"), {64, 64}, speakerFront);

    const QSize badgeSize(86, 90);
    add(QStringLiteral("ConfigPrint/Opt_ico"), badgeSize, [](QPainter &p, const QRectF &r) {
        sourceBadge(p, r, Palette::error, QStringLiteral("OPTICAL"), [](QPainter &q, const QRectF &g) {
            // A square optical socket with its light dot.
            const QRectF s(g.center().x() - 9, g.top() + 3, 18, 18);
            q.setPen(QPen(ink, 1.4));
            q.setBrush(Qt::white);
            q.drawRoundedRect(s, 2, 2);
            q.setPen(Qt::NoPen);
            q.setBrush(Palette::error);
            q.drawEllipse(s.center(), 3.5, 3.5);
        });
    });
    add(QStringLiteral("ConfigPrint/Coa_ico"), badgeSize, [](QPainter &p, const QRectF &r) {
        sourceBadge(p, r, Palette::warn, QStringLiteral("COAXIAL"), [](QPainter &q, const QRectF &g) {
            const QPointF c(g.center().x(), g.top() + 12);
            q.setPen(QPen(ink, 1.4));
            q.setBrush(QColor(0xe7, 0xc3, 0x6a));
            q.drawEllipse(c, 9, 9);
            q.setBrush(Qt::white);
            q.drawEllipse(c, 4.5, 4.5);
            q.setBrush(ink);
            q.drawEllipse(c, 1.5, 1.5);
        });
    });
    add(QStringLiteral("ConfigPrint/BLE_ico"), badgeSize, [](QPainter &p, const QRectF &r) {
        sourceBadge(p, r, Palette::info, QStringLiteral("BLUETOOTH"), [](QPainter &q, const QRectF &g) {
            const qreal cx = g.center().x(), top = g.top() + 2, bottom = g.top() + 22, w = 6;
            QPainterPath rune;
            rune.moveTo(cx - w, top + 6);
            rune.lineTo(cx + w, bottom - 5);
            rune.lineTo(cx, bottom);
            rune.lineTo(cx, top);
            rune.lineTo(cx + w, top + 5);
            rune.lineTo(cx - w, bottom - 6);
            q.setPen(QPen(Palette::info, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.setBrush(Qt::NoBrush);
            q.drawPath(rune);
        });
    });
    add(QStringLiteral("ConfigPrint/Hilevel_ico"), badgeSize, [](QPainter &p, const QRectF &r) {
        sourceBadge(p, r, Palette::accent, QStringLiteral("HIGH LEVEL"), [](QPainter &q, const QRectF &g) {
            // A head unit's speaker pair: two wires with + and -.
            const QRectF unit(g.center().x() - 16, g.top() + 4, 32, 16);
            q.setPen(QPen(ink, 1.3));
            q.setBrush(Qt::white);
            q.drawRoundedRect(unit, 2, 2);
            q.setPen(Qt::NoPen);
            q.setBrush(QColor(0x3a, 0x9b, 0xe0));
            q.drawRect(QRectF(unit.left() + 4, unit.top() + 4, 14, 8));
            q.setBrush(ink);
            q.drawEllipse(QPointF(unit.right() - 6, unit.center().y()), 3, 3);
        });
    });
    add(QStringLiteral("ConfigPrint/AUX_ico"), badgeSize, [](QPainter &p, const QRectF &r) {
        sourceBadge(p, r, QColor(0x7a, 0x5c, 0xc8), QStringLiteral("AUX"), [](QPainter &q, const QRectF &g) {
            // A 3.5 mm plug, lying.
            const qreal y = g.top() + 12;
            q.setPen(Qt::NoPen);
            q.setBrush(ink);
            q.drawRoundedRect(QRectF(g.center().x() - 18, y - 5, 16, 10), 2, 2);
            q.setBrush(QColor(0xb9, 0xbf, 0xc6));
            q.drawRect(QRectF(g.center().x() - 2, y - 2.5, 18, 5));
            q.setBrush(ink);
            q.drawRect(QRectF(g.center().x() + 5, y - 2.5, 1.4, 5));
            q.drawRect(QRectF(g.center().x() + 10, y - 2.5, 1.4, 5));
        });
    });
}

} // namespace

SKINART_AREA(registerPrinting)
