// Pictures of the output dialogs: the output EQ dialog's background, the crossover dialog's
// switches and maximise button, and the delay dialog's car interior with its speaker symbols.

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace SkinArt;

namespace {

// ---- Output EQ dialog (1159 x 670): title band, graph, band columns and crossover row.

void outputEqBackground(QPainter &p, const QRectF &r)
{
    // The shared backdrop goes first because everything below paints over it. The two panels set
    // only a brush, so their outlines use whatever pen is current after this call.
    eqDialogBackground(p, r);
    p.setBrush(Palette::panel);
    // The 31 columns start at x 37 and end at 1152; the row captions stand left of them.
    p.drawRoundedRect(QRectF(2.5, 352.5, r.width() - 5, 206), 4, 4);
    p.drawRoundedRect(QRectF(2.5, 598.5, r.width() - 5, 62), 4, 4);
    // Faint separators between every fifth column help the eye along the 31 bands.
    QColor guide = Palette::border;
    guide.setAlpha(110);
    p.setPen(QPen(guide, 1));
    for (int i = 5; i < 31; i += 5) {
        // With columns 36 wide starting at x 37, i = 5 gives 216.5, the middle of the last pixel
        // before the sixth column at 217. The half pixel keeps the 1-wide line inside one pixel
        // column. The last guide, i = 30, is at 1116.5 and leaves a single column to its right.
        const qreal x = 37 + 36 * i - 0.5;
        p.drawLine(QPointF(x, 360), QPointF(x, 552));
    }
    // The high-pass and low-pass halves of the crossover row.
    p.drawLine(QPointF(r.width() / 2 + 0.5, 606), QPointF(r.width() / 2 + 0.5, 654));
}

// ---- Crossover dialog: filter switch (on = lit power sign) and the maximise button.

void filterSwitch(QPainter &p, const QRectF &r, bool off, bool hover)
{
    // The inset keeps the 1.5-wide ring, which spreads 0.75 beyond the ellipse, inside the
    // picture. A 40 x 40 picture gives a 36 x 36 face and, after the further inset of 9, an 18 x
    // 18 power sign.
    const QRectF face = r.adjusted(2, 2, -2, -2);
    QRadialGradient g(face.center(), face.width() / 2);
    g.setColorAt(0, hover ? Palette::controlHi.lighter(115) : Palette::controlHi);
    g.setColorAt(1, Palette::control);
    p.setPen(QPen(off ? Palette::border : Palette::accent, 1.5));
    p.setBrush(g);
    p.drawEllipse(face);
    glyph(p, face.adjusted(9, 9, -9, -9), Glyph::Power, off ? Palette::textDim : Palette::accentHi, 2.2);
}

// ---- Delay dialog: the car seen from above (1045 x 720).

QPainterPath carBody()
{
    // Front at the top: a rounded nose, straight flanks, a squarer tail.
    const qreal l = 296, rgt = 749, top = 34, bottom = 652;
    // The outline runs clockwise from the left end of the nose, in absolute picture coordinates.
    // delayBackground repeats 296 and 749 for its metal gradient and fits cabin, seams and lamps
    // to them, so moving a flank here means moving those too.
    QPainterPath path;
    path.moveTo(l + 78, top);
    path.lineTo(rgt - 78, top);
    // The second control point lies straight above the end point, so the curve runs into the
    // vertical flank without a kink. The left-hand curves use the mirrored points in reverse
    // order, because the path travels the other way there.
    path.cubicTo(rgt - 20, top + 2, rgt, top + 40, rgt, top + 110);
    path.lineTo(rgt, bottom - 60);
    path.cubicTo(rgt, bottom - 14, rgt - 18, bottom, rgt - 60, bottom);
    path.lineTo(l + 60, bottom);
    path.cubicTo(l + 18, bottom, l, bottom - 14, l, bottom - 60);
    path.lineTo(l, top + 110);
    path.cubicTo(l, top + 40, l + 20, top + 2, l + 78, top);
    path.closeSubpath();
    return path;
}

// Draws one seat or bench and leaves its gradient brush and dashed stitching pen set on the
// painter, so callers must set their own pen and brush before drawing anything else.
void seat(QPainter &p, const QRectF &cushion, const QRectF &back)
{
    QLinearGradient g(cushion.topLeft(), cushion.topRight());
    g.setColorAt(0, QColor(0x2d, 0x31, 0x38));
    g.setColorAt(0.5, QColor(0x38, 0x3d, 0x45));
    g.setColorAt(1, QColor(0x2d, 0x31, 0x38));
    p.setPen(QPen(QColor(0x4a, 0x50, 0x5a), 1));
    p.setBrush(g);
    p.drawRoundedRect(cushion, 12, 12);
    // The backrest reuses the cushion's brush. The gradient is fixed to the cushion's coordinates,
    // so the shading lines up across both parts even where the backrest is narrower.
    p.drawRoundedRect(back, 9, 9);
    // Stitching along the cushion.
    p.setPen(QPen(QColor(0x24, 0x27, 0x2c), 1, Qt::DashLine));
    p.drawLine(QPointF(cushion.center().x(), cushion.top() + 10), QPointF(cushion.center().x(), cushion.bottom() - 10));
}

// Paints the scene from back to front, so the order of the blocks decides what covers what. Apart
// from the room fill, the title band's width and the outer frame, positions are fixed for the
// registered 1045 x 720 picture and do not scale with r.
void delayBackground(QPainter &p, const QRectF &r)
{
    // Room around the car: dark, a little lighter where the car stands.
    QRadialGradient room(QPointF(522, 360), 560);
    room.setColorAt(0, QColor(0x22, 0x25, 0x2b));
    // The corners lie about 634 from the gradient's centre, beyond its radius of 560, so they take
    // this end colour unchanged.
    room.setColorAt(1, QColor(0x13, 0x15, 0x18));
    p.fillRect(r, room);

    // Title band.
    QLinearGradient band(QPointF(0, 0), QPointF(0, 28));
    band.setColorAt(0, Palette::titleBand);
    band.setColorAt(1, Palette::titleBand.darker(112));
    p.fillRect(QRectF(0, 0, r.width(), 28), band);
    p.setPen(QPen(Palette::border, 1));
    p.drawLine(QPointF(0, 28.5), QPointF(r.width(), 28.5));

    // Floor shadow under the car.
    QPainterPath body = carBody();
    // The save and restore confine the 6-pixel shift to the shadow. The body is then drawn
    // unshifted over it, leaving only a rim visible that ends at y 658, just above the bottom bar.
    p.save();
    p.translate(0, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(body);
    p.restore();

    // Body: brushed metal across the car.
    QLinearGradient metal(QPointF(296, 0), QPointF(749, 0));
    metal.setColorAt(0, QColor(0x3b, 0x41, 0x4a));
    // The body is 453 wide, so 0.08 falls near x 332 and 0.92 near x 713. These lighter stops sit
    // beside the cabin edges at 334 and 711 and make the flanks look raised.
    metal.setColorAt(0.08, QColor(0x4c, 0x53, 0x5d));
    metal.setColorAt(0.5, QColor(0x41, 0x47, 0x50));
    metal.setColorAt(0.92, QColor(0x4c, 0x53, 0x5d));
    metal.setColorAt(1, QColor(0x3b, 0x41, 0x4a));
    p.setPen(QPen(QColor(0x72, 0x7a, 0x86), 1.5));
    p.setBrush(metal);
    p.drawPath(body);

    // Cabin floor inside the doors.
    QPainterPath cabin;
    cabin.addRoundedRect(QRectF(334, 96, 377, 392), 26, 26);
    QLinearGradient floor(QPointF(0, 96), QPointF(0, 488));
    floor.setColorAt(0, QColor(0x1c, 0x1f, 0x24));
    floor.setColorAt(1, QColor(0x20, 0x23, 0x29));
    p.setPen(QPen(QColor(0x2a, 0x2e, 0x35), 2));
    p.setBrush(floor);
    p.drawPath(cabin);

    // Windscreen and dashboard across the front of the cabin.
    QPainterPath dash;
    dash.moveTo(338, 150);
    dash.cubicTo(420, 170, 625, 170, 707, 150);
    dash.lineTo(707, 118);
    dash.cubicTo(640, 92, 405, 92, 338, 118);
    dash.closeSubpath();
    // The gradient spans slightly more than the curved shape: the front edge peaks at y 98.5 in
    // the middle and the rear edge reaches y 165. Changing the curves' control points calls for
    // new limits here.
    QLinearGradient dashFill(QPointF(0, 95), QPointF(0, 168));
    dashFill.setColorAt(0, QColor(0x15, 0x17, 0x1b));
    dashFill.setColorAt(1, QColor(0x29, 0x2d, 0x34));
    p.setPen(QPen(QColor(0x55, 0x5c, 0x67), 1));
    p.setBrush(dashFill);
    p.drawPath(dash);
    QPainterPath glass;
    glass.moveTo(352, 92);
    glass.cubicTo(430, 66, 615, 66, 693, 92);
    QColor shine(0x9f, 0xb7, 0xcf, 60);
    p.setPen(QPen(shine, 3, Qt::SolidLine, Qt::RoundCap));
    // Without this the open curve would be filled as if its ends were joined. The steering wheel
    // relies on it as well, since it sets only a pen and must stay a ring.
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);

    // Steering wheel in front of the driver.
    p.setPen(QPen(QColor(0x5d, 0x64, 0x6f), 4));
    p.drawEllipse(QPointF(441, 160), 17, 17);
    p.setPen(QPen(QColor(0x5d, 0x64, 0x6f), 2.5));
    p.drawLine(QPointF(424, 160), QPointF(458, 160));

    // Front seats with the console between them, rear bench behind.
    seat(p, QRectF(400, 186, 84, 96), QRectF(404, 284, 76, 56));
    // Mirrors the first seat about the car's centre line at x 522.5: the cushion from 400 to 484
    // becomes 561 to 645.
    seat(p, QRectF(561, 186, 84, 96), QRectF(565, 284, 76, 56));
    // Needed because seat() has just left its dashed stitching pen on the painter.
    p.setPen(QPen(QColor(0x4a, 0x50, 0x5a), 1));
    p.setBrush(QColor(0x28, 0x2c, 0x32));
    p.drawRoundedRect(QRectF(497, 176, 52, 176), 10, 10);
    p.setBrush(QColor(0x3c, 0x42, 0x4b));
    p.drawEllipse(QPointF(523, 214), 7, 7);
    seat(p, QRectF(352, 372, 341, 64), QRectF(352, 438, 341, 40));
    p.setPen(QPen(QColor(0x24, 0x27, 0x2c), 2));
    // These two seams split the 341-wide bench into three places of about 114 each, and run across
    // both cushion and backrest.
    p.drawLine(QPointF(466, 376), QPointF(466, 474));
    p.drawLine(QPointF(580, 376), QPointF(580, 474));

    // Door seams and handles on both flanks.
    p.setPen(QPen(QColor(0x2a, 0x2e, 0x35), 2));
    for (qreal x : {334.0, 711.0}) {
        // The seams run outwards from the cabin edge, so the sign depends on the side: 334 goes to
        // 298 and 711 to 747, each 2 short of the body's outline.
        p.drawLine(QPointF(x, 330), QPointF(x + (x < 500 ? -36 : 36), 330));
        p.drawLine(QPointF(x, 512), QPointF(x + (x < 500 ? -36 : 36), 512));
    }
    p.setPen(QPen(QColor(0x7d, 0x85, 0x91), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {300.0, 480.0}) {
        p.drawLine(QPointF(306, y), QPointF(306, y + 16));
        p.drawLine(QPointF(739, y), QPointF(739, y + 16));
    }

    // Rear window and boot with its carpet.
    p.setPen(QPen(QColor(0x55, 0x5c, 0x67), 1));
    p.setBrush(QColor(0x18, 0x1b, 0x20));
    p.drawRoundedRect(QRectF(346, 492, 353, 10), 5, 5);
    QPainterPath boot;
    boot.addRoundedRect(QRectF(346, 508, 353, 130), 18, 18);
    p.setPen(QPen(QColor(0x2a, 0x2e, 0x35), 2));
    p.setBrush(QColor(0x1d, 0x20, 0x25));
    p.drawPath(boot);
    p.save();
    // The clip keeps the carpet lines out of the boot's rounded corners. It has to be undone by
    // the restore below, or the lamps, bottom bar and frame would be cut away, as they lie outside
    // the boot.
    p.setClipPath(boot);
    p.setPen(QPen(QColor(0x23, 0x26, 0x2c), 1));
    for (qreal y = 514; y < 640; y += 6)
        p.drawLine(QPointF(346, y), QPointF(699, y));
    p.restore();

    // Lamps: white at the front, red at the back.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xee, 0xf4, 200));
    // Lamps come in pairs mirrored across the 1045-wide picture: the left edge of one and the
    // right edge of the other add up to 1045, here 322 and 723.
    p.drawRoundedRect(QRectF(322, 44, 46, 9), 4, 4);
    p.drawRoundedRect(QRectF(677, 44, 46, 9), 4, 4);
    p.setBrush(QColor(0xd9, 0x4b, 0x45, 210));
    p.drawRoundedRect(QRectF(310, 640, 52, 7), 3, 3);
    p.drawRoundedRect(QRectF(683, 640, 52, 7), 3, 3);

    // Bottom bar under the car: arrow row and unit box.
    p.setPen(QPen(Palette::border, 1));
    p.setBrush(Palette::panel);
    p.drawRoundedRect(QRectF(290.5, 659.5, 424, 50), 6, 6);
    p.setPen(QPen(Palette::border, 1));
    // The frame comes last and must not be filled, or it would cover the whole picture. Its
    // half-pixel inset puts the 1-wide line on the outermost pixels.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- Delay dialog: speaker symbols, six states each.

enum class Symbol { Tweeter, Mid, Sub, Surround };
// The direction the sound leaves the speaker. speakerSymbol moves the cone the opposite way and
// waves() turns it into an arc angle; a Sub has neither shift nor waves, so the value does not
// affect it.
enum class Facing { Right, Left, Down, Up };

// The table in addSymbol fills these flags by position, so changing their order would silently
// change what each picture shows.
struct SymbolState
{
    bool hover;
    bool selected;
    bool muted;
};

// Muting is tested first and overrides the normal colours. Hover is not consulted for a muted
// speaker, so its normal and focus pictures have the same ring.
QColor ringColour(const SymbolState &s)
{
    if (s.muted)
        return s.selected ? QColor(0xe2, 0x6a, 0x64) : QColor(0x9a, 0x4a, 0x47);
    if (s.selected)
        return s.hover ? Palette::accentHi : Palette::accent;
    return s.hover ? QColor(0xd5, 0xda, 0xe0) : QColor(0x9a, 0xa1, 0xab);
}

// Sound waves on the side the speaker plays to.
void waves(QPainter &p, QPointF centre, qreal radius, Facing facing, const QColor &colour)
{
    // Qt measures arc angles counter-clockwise from three o'clock, which makes Up 90 and Down 270.
    const int base = facing == Facing::Right ? 0 : facing == Facing::Up ? 90 : facing == Facing::Left ? 180 : 270;
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 2; ++k) {
        QColor c = colour;
        c.setAlpha(k == 0 ? 200 : 110);
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        const qreal rr = radius + 4 + 4 * k;
        // drawArc takes sixteenths of a degree. Facing up, the arc starts at 55 degrees and spans
        // 70, so it ends at 125, centred on 90. For a cone of radius 12 the two arcs have radii 16
        // and 20.
        p.drawArc(QRectF(centre.x() - rr, centre.y() - rr, 2 * rr, 2 * rr), (base - 35) * 16, 70 * 16);
    }
}

// Builds the symbol in layers around one centre: glow, cabinet, cone, inner ring, cap, waves and
// mute slash. The centre and radius must be settled before the cone is drawn, as all later parts
// are measured from them.
void speakerSymbol(QPainter &p, const QRectF &r, Symbol symbol, Facing facing, const SymbolState &s)
{
    const QColor ring = ringColour(s);
    QPointF c = r.center();
    // Leave room for the waves on the playing side.
    const qreal shift = symbol == Symbol::Sub ? 0 : 4;
    // A Mid facing right in a 48-wide picture moves from x 24 to 20, so its outer wave reaches x
    // 40 and stays clear of the edge.
    switch (facing) {
    case Facing::Right: c.rx() -= shift; break;
    case Facing::Left: c.rx() += shift; break;
    case Facing::Down: c.ry() -= shift; break;
    case Facing::Up: c.ry() += shift; break;
    }
    if (s.selected && !s.muted) {
        QRadialGradient glow(c, 22);
        QColor g = Palette::accent;
        g.setAlpha(90);
        glow.setColorAt(0, g);
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, 22, 22);
    }
    // The default serves Mid and Surround; Sub and Tweeter replace it below.
    qreal radius = 12;
    if (symbol == Symbol::Sub) {
        // A cabinet around a large cone.
        const QRectF box(c.x() - 20, c.y() - 20, 40, 40);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(QColor(0x1d, 0x20, 0x25));
        p.drawRoundedRect(box, 5, 5);
        radius = 15;
    } else if (symbol == Symbol::Tweeter) {
        radius = 9;
    }
    // Surround, cone and dust cap.
    QRadialGradient cone(c - QPointF(radius / 3, radius / 3), radius * 1.3);
    // The gradient's centre is shifted up and left, so the light seems to come from there. With
    // radius 12 it reaches 15.6, while the far lower-right rim is about 17.7 away and therefore
    // fully dark.
    cone.setColorAt(0, QColor(0x4a, 0x50, 0x59));
    cone.setColorAt(1, QColor(0x16, 0x18, 0x1c));
    p.setPen(QPen(ring, symbol == Symbol::Tweeter ? 2.0 : 2.4));
    p.setBrush(cone);
    p.drawEllipse(c, radius, radius);
    if (symbol != Symbol::Tweeter) {
        QColor inner = ring;
        inner.setAlpha(120);
        p.setPen(QPen(inner, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, radius * 0.62, radius * 0.62);
    }
    QRadialGradient cap(c - QPointF(1.5, 1.5), radius * 0.4);
    cap.setColorAt(0, s.muted ? QColor(0x8a, 0x80, 0x80) : QColor(0xe6, 0xea, 0xef));
    cap.setColorAt(1, s.muted ? QColor(0x4a, 0x44, 0x44) : QColor(0x70, 0x77, 0x80));
    p.setPen(Qt::NoPen);
    p.setBrush(cap);
    // A tweeter is mostly dome: its cap is 4.95 for a radius of 9, larger than the 3.84 of a Mid
    // with radius 12.
    const qreal capR = symbol == Symbol::Tweeter ? radius * 0.55 : radius * 0.32;
    p.drawEllipse(c, capR, capR);

    // Surround radiates to both sides whatever its facing or mute state. The other types use their
    // facing, a Sub shows no waves, and muting hides them.
    if (symbol == Symbol::Surround) {
        waves(p, c, radius, Facing::Left, ring);
        waves(p, c, radius, Facing::Right, ring);
    } else if (symbol != Symbol::Sub && !s.muted) {
        waves(p, c, radius, facing, ring);
    }
    if (s.muted) {
        // A muted output: a red slash over a dimmed speaker.
        p.setPen(QPen(QColor(0xd9, 0x4b, 0x45), 2.4, Qt::SolidLine, Qt::RoundCap));
        // The ends are offset by the full radius in both directions, so the slash sticks out past
        // the ring: about 17 from the centre for a radius of 12.
        p.drawLine(c + QPointF(-radius, radius), c + QPointF(radius, -radius));
    }
}

// Registers the six state pictures of one speaker under the base name plus a suffix, for example
// "Sound/Pass/Pass_Sel_Mute". No picture combines hover with selection.
void addSymbol(const QString &base, QSize size, Symbol symbol, Facing facing)
{
    const struct { const char *suffix; SymbolState state; } states[] = {
        {"_Normal", {false, false, false}}, {"_Focus", {true, false, false}}, {"_Sel", {false, true, false}},
        {"_Normal_Mute", {false, false, true}}, {"_Focus_Mute", {true, false, true}},
        {"_Sel_Mute", {false, true, true}},
    };
    for (const auto &s : states) {
        // The drawing callback captures this copy by value, so it does not depend on the local
        // table or the loop variable.
        const SymbolState st = s.state;
        add(base + QLatin1String(s.suffix), size,
            [symbol, facing, st](QPainter &p, const QRectF &r) { speakerSymbol(p, r, symbol, facing, st); });
    }
}

void registerOutputDialogs()
{
    add(QStringLiteral("Output/EQ_BG"), {1159, 670}, outputEqBackground);

    const QString eq = QStringLiteral("Public/EQ/");
    add(eq + "HLPFreq_Open", {40, 40}, [](QPainter &p, const QRectF &r) { filterSwitch(p, r, false, false); });
    add(eq + "HLPFreq_Close", {40, 40}, [](QPainter &p, const QRectF &r) { filterSwitch(p, r, true, false); });
    addButton(QStringLiteral("Public/Use_Max"), {20, 20}, Glyph::Maximize, {State::Normal, State::Focus});
    add(QStringLiteral("Public/Use_Max_Sel"), {20, 20}, [](QPainter &p, const QRectF &r) {
        // The "_Sel" pictures keep the plain Normal and Focus looks; only the Restore glyph tells
        // them from the Maximize pair above.
        darkButton(p, r, State::Normal);
        glyph(p, r.adjusted(4, 4, -4, -4), Glyph::Restore, foreground(State::Normal));
    });
    add(QStringLiteral("Public/Use_Max_Sel_Focus"), {20, 20}, [](QPainter &p, const QRectF &r) {
        darkButton(p, r, State::Focus);
        glyph(p, r.adjusted(4, 4, -4, -4), Glyph::Restore, foreground(State::Focus));
    });
    // Window buttons of the crossover dialog's dark title row.
    for (State st : {State::Normal, State::Focus}) {
        // Only a glyph is drawn for these buttons, with no face behind it, so the ink alone shows
        // the hover state.
        const QColor ink = st == State::Focus ? QColor(0xff, 0xff, 0xff) : QColor(0xb8, 0xbe, 0xc6);
        add(QStringLiteral("Output/HL_Mini") + suffix(st), {20, 20},
            [ink](QPainter &p, const QRectF &r) { glyph(p, r.adjusted(5, 5, -5, -5), Glyph::Minimize, ink); });
        add(QStringLiteral("Output/HL_Close") + suffix(st), {20, 20},
            [ink](QPainter &p, const QRectF &r) { glyph(p, r.adjusted(5, 5, -5, -5), Glyph::Close, ink); });
    }
    add(QStringLiteral("Public/Mini_Normal"), {18, 18},
        [](QPainter &p, const QRectF &r) { glyph(p, r.adjusted(3, 3, -3, -3), Glyph::Minimize, QColor(0x30, 0x33, 0x38)); });

    add(QStringLiteral("Public/ComboBox_arrow"), {10, 10},
        [](QPainter &p, const QRectF &r) { glyph(p, r, Glyph::ArrowDown, QColor(0xff, 0xff, 0xff)); });

    add(QStringLiteral("Sound/DelayDlg_BG"), {1045, 720}, delayBackground);
    // The side pictures are wider than tall to hold waves going left or right; the centre ones are
    // taller than wide for waves going up or down.
    const QSize side(48, 41), sub(48, 52), centre(41, 48);
    addSymbol(QStringLiteral("Sound/Left/L_Hight"), side, Symbol::Tweeter, Facing::Right);
    addSymbol(QStringLiteral("Sound/Left/L_Gen"), side, Symbol::Mid, Facing::Right);
    addSymbol(QStringLiteral("Sound/Right/R_Hight"), side, Symbol::Tweeter, Facing::Left);
    addSymbol(QStringLiteral("Sound/Right/R_Gen"), side, Symbol::Mid, Facing::Left);
    addSymbol(QStringLiteral("Sound/Center/C_Hight"), centre, Symbol::Tweeter, Facing::Down);
    addSymbol(QStringLiteral("Sound/Center/C_Gen"), centre, Symbol::Mid, Facing::Down);
    addSymbol(QStringLiteral("Sound/Center/R_Hight"), centre, Symbol::Mid, Facing::Down);
    addSymbol(QStringLiteral("Sound/Center/RC_Gen"), centre, Symbol::Mid, Facing::Up);
    addSymbol(QStringLiteral("Sound/Pass/L_Pass"), sub, Symbol::Sub, Facing::Up);
    addSymbol(QStringLiteral("Sound/Pass/R_Pass"), sub, Symbol::Sub, Facing::Up);
    addSymbol(QStringLiteral("Sound/Pass/Pass"), sub, Symbol::Sub, Facing::Up);
    addSymbol(QStringLiteral("Sound/surround/Sur"), centre, Symbol::Surround, Facing::Down);
}

} // namespace

// registerOutputDialogs is local to this file and nothing else here refers to it, so its pictures
// depend on this line to be registered.
SKINART_AREA(registerOutputDialogs)
