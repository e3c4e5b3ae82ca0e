/*
 * Keeps two lists and offers drawing helpers that paint into a given rectangle. During static
 * initialisation each Area object puts a table function on the first list. The first
 * collectEntries call runs those functions, and their add calls fill the second list with entries
 * whose draw functions run later. The larger helpers are built from the smaller ones: a button is
 * a face plus a glyph or caption, a badge is a shaded disc plus a glyph. Most helpers save and
 * restore the painter, but the two dialog backgrounds leave their pen and brush set.
 */
#include "SkinArtRegistry.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace SkinArt {

namespace Palette {
// A const object at namespace scope is local to its file by default. The extern declarations in
// SkinArt.h give these external linkage, so the header has to stay included here or the areas
// would fail to link.
const QColor window(0x1b, 0x1d, 0x21);
const QColor panel(0x24, 0x27, 0x2c);
const QColor control(0x31, 0x35, 0x3c);
const QColor controlHi(0x3d, 0x43, 0x4c);
const QColor border(0x4a, 0x50, 0x5a);
const QColor borderHi(0x6a, 0x72, 0x7e);
const QColor text(0xdc, 0xdf, 0xe4);
const QColor textDim(0x6c, 0x71, 0x79);
const QColor accent(0x2e, 0xb8, 0x72);
const QColor accentHi(0x4c, 0xd6, 0x8f);
const QColor titleBand(0xc9, 0xcd, 0xd3);
const QColor info(0x3a, 0x9b, 0xe0);
const QColor warn(0xe8, 0xa3, 0x2c);
const QColor error(0xd9, 0x4b, 0x45);
} // namespace Palette

namespace {

// The list is a function-local static, so it is built on first use. Area objects in other files
// are constructed in an unspecified order, and a plain global might not exist yet when the first
// of them appends.
QVector<void (*)()> &areaFunctions()
{
    static QVector<void (*)()> functions;
    return functions;
}

QVector<Entry> &registry()
{
    static QVector<Entry> entries;
    return entries;
}

// The side is the shorter edge less the margin at both ends, placed around the centre of r. A 20 x
// 14 rectangle with margin 2 gives a 10 x 10 square. A margin above half the shorter edge would
// give a negative size.
QRectF centredSquare(const QRectF &r, qreal margin)
{
    const qreal side = std::min(r.width(), r.height()) - 2 * margin;
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

} // namespace

Area::Area(void (*registerFn)())
{
    // Only the pointer is stored. Running the function here would register pictures while the
    // statics of other files may still be unconstructed.
    areaFunctions().append(registerFn);
}

const QVector<Entry> &collectEntries()
{
    // An empty list stands for "not collected yet". An add made before the first call would
    // therefore keep the table functions from running, so add belongs inside them.
    if (registry().isEmpty()) {
        for (auto fn : areaFunctions())
            fn();
    }
    return registry();
}

QString suffix(State state)
{
    // There is no default case, so a compiler can warn when a new state lacks its suffix. The
    // return below the switch covers values outside the enumeration.
    switch (state) {
    case State::Normal: return QStringLiteral("_Normal");
    case State::Focus: return QStringLiteral("_Focus");
    case State::Sel: return QStringLiteral("_Sel");
    case State::SelFocus: return QStringLiteral("_Sel_Focus");
    case State::Disable: return QStringLiteral("_Disable");
    }
    return QString();
}

const QList<State> &allStates()
{
    // The order here is the order in which addStates registers the pictures when no list is given.
    static const QList<State> states{State::Normal, State::Focus, State::Sel, State::SelFocus, State::Disable};
    return states;
}

void add(const QString &key, QSize size, Painter draw, const QString &skin)
{
    // Entry is filled by position, skin before key, although the parameters come the other way
    // round. Both are strings, so a swap would compile unnoticed. A repeated key is simply
    // appended.
    registry().append(Entry{skin, key, size, std::move(draw)});
}

void addStates(const QString &keyBase, QSize size, StatePainter draw, const QList<State> &states,
               const QString &skin)
{
    // The lambda holds copies of draw and the state because the entry outlives this call. A base
    // of "A/B" with Normal and SelFocus gives "A/B_Normal" and "A/B_Sel_Focus".
    for (State s : states)
        add(keyBase + suffix(s), size, [draw, s](QPainter &p, const QRectF &r) { draw(p, r, s); }, skin);
}

QColor foreground(State state)
{
    // White is kept for the two selected states, whose face is the accent colour. Normal and Focus
    // share the default branch.
    switch (state) {
    case State::Disable: return Palette::textDim;
    case State::Sel:
    case State::SelFocus: return QColor(0xff, 0xff, 0xff);
    default: return Palette::text;
    }
}

void darkButton(QPainter &p, const QRectF &r, State state, qreal radius)
{
    p.save();
    // A 1-pixel pen is centred on its path, so the half-pixel inset puts the frame exactly on the
    // outermost pixels. In a 16 x 16 picture the path runs from 0.5 to 15.5 and the frame fills
    // columns 0 and 15.
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QColor top, bottom, frame;
    switch (state) {
    // lighter and darker take percentages: 112 raises the brightness by 12 percent, 110 divides it
    // by 1.1. The face therefore falls from light to dark around one palette colour.
    case State::Normal: top = Palette::control.lighter(112); bottom = Palette::control.darker(110); frame = Palette::border; break;
    case State::Focus: top = Palette::controlHi.lighter(112); bottom = Palette::controlHi; frame = Palette::borderHi; break;
    case State::Sel: top = Palette::accent.lighter(108); bottom = Palette::accent.darker(125); frame = Palette::accent.darker(140); break;
    case State::SelFocus: top = Palette::accentHi; bottom = Palette::accent; frame = Palette::accentHi.lighter(110); break;
    // Equal top and bottom colours make the gradient flat, so a disabled button has no relief.
    case State::Disable: top = Palette::panel; bottom = Palette::panel; frame = Palette::control; break;
    }
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(frame, 1));
    p.setBrush(g);
    p.drawRoundedRect(face, radius, radius);
    p.restore();
}

void text(QPainter &p, const QRectF &r, const QString &caption, const QColor &colour, int pixelSize, bool bold,
          int flags)
{
    p.save();
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    // The size is in pixels, so the caption does not change with the resolution of the paint
    // device, as a point size would.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(f);
    p.setPen(colour);
    // Qt clips text that overruns r unless the flags hold Qt::TextDontClip.
    p.drawText(r, flags, caption);
    p.restore();
}

void glyph(QPainter &p, const QRectF &r, Glyph g, const QColor &colour, qreal lineWidth)
{
    // Leaves before the painter is saved, so nothing has to be undone. The None case further down
    // only completes the switch.
    if (g == Glyph::None)
        return;
    // A margin of 22 percent on each side leaves a square of 56 percent of the shorter edge: a
    // 20-pixel button gets a glyph 11.2 pixels wide.
    const QRectF b = centredSquare(r, std::min(r.width(), r.height()) * 0.22);
    const qreal s = b.width();
    // Without a given width the stroke is an eighth of the glyph, but at least 1.3 pixels so that
    // small glyphs stay visible. For 11.2 pixels that makes 1.4.
    const qreal w = lineWidth > 0 ? lineWidth : std::max<qreal>(1.3, s / 8);
    p.save();
    QPen pen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal l = b.left(), t = b.top();
    const QPointF c = b.center();
    // Maps unit coordinates to the glyph square: (0, 0) is the top left, (1, 1) the bottom right,
    // and y grows downwards. Shapes written this way scale with the square.
    auto at = [&](qreal x, qreal y) { return QPointF(l + x * s, t + y * s); };
    switch (g) {
    case Glyph::None: break;
    case Glyph::Close:
    case Glyph::Cross:
        p.drawLine(b.topLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomLeft());
        break;
    case Glyph::Minimize: p.drawLine(at(0, 0.85), at(1, 0.85)); break;
    case Glyph::Maximize: p.drawRect(b); break;
    case Glyph::Restore:
        p.drawRect(QRectF(at(0, 0.3), QSizeF(0.7 * s, 0.7 * s)));
        // Traces just the part of the rear window that shows behind the front one. With no fill in
        // use, a full rectangle would run through the front window.
        p.drawPolyline(QPolygonF({at(0.3, 0.3), at(0.3, 0), at(1, 0), at(1, 0.7), at(0.7, 0.7)}));
        break;
    case Glyph::Plus:
        p.drawLine(at(0.5, 0), at(0.5, 1));
        p.drawLine(at(0, 0.5), at(1, 0.5));
        break;
    case Glyph::Minus: p.drawLine(at(0, 0.5), at(1, 0.5)); break;
    case Glyph::ArrowUp: p.drawPolyline(QPolygonF({at(0, 0.75), at(0.5, 0.25), at(1, 0.75)})); break;
    case Glyph::ArrowDown: p.drawPolyline(QPolygonF({at(0, 0.25), at(0.5, 0.75), at(1, 0.25)})); break;
    case Glyph::ArrowLeft: p.drawPolyline(QPolygonF({at(0.75, 0), at(0.25, 0.5), at(0.75, 1)})); break;
    case Glyph::ArrowRight: p.drawPolyline(QPolygonF({at(0.25, 0), at(0.75, 0.5), at(0.25, 1)})); break;
    case Glyph::Check: p.drawPolyline(QPolygonF({at(0, 0.55), at(0.38, 0.9), at(1, 0.12)})); break;
    case Glyph::Exclamation:
        p.drawLine(at(0.5, 0), at(0.5, 0.62));
        p.setBrush(colour);
        // The pen adds half its width around the ellipse, so the dot's visible radius is 0.85 of
        // the line width, not 0.35.
        p.drawEllipse(at(0.5, 0.92), w * 0.35, w * 0.35);
        break;
    case Glyph::Info:
        p.drawLine(at(0.5, 0.38), at(0.5, 1));
        p.setBrush(colour);
        p.drawEllipse(at(0.5, 0.08), w * 0.35, w * 0.35);
        break;
    case Glyph::Menu:
        for (qreal y : {0.15, 0.5, 0.85})
            p.drawLine(at(0, y), at(1, y));
        break;
    case Glyph::Link:
        // The two links overlap between 0.4 and 0.6 of the width, which makes them read as joined.
        p.drawRoundedRect(QRectF(at(0, 0.3), QSizeF(0.6 * s, 0.4 * s)), 0.2 * s, 0.2 * s);
        p.drawRoundedRect(QRectF(at(0.4, 0.3), QSizeF(0.6 * s, 0.4 * s)), 0.2 * s, 0.2 * s);
        break;
    case Glyph::Power:
        p.drawArc(b, 120 * 16, -240 * 16);
        p.drawLine(at(0.5, -0.05), at(0.5, 0.45));
        break;
    case Glyph::Usb:
    case Glyph::UsbOff:
        p.drawLine(at(0.5, 0.05), at(0.5, 0.95));
        p.drawPolyline(QPolygonF({at(0.5, 0.7), at(0.18, 0.45), at(0.18, 0.3)}));
        p.drawPolyline(QPolygonF({at(0.5, 0.55), at(0.82, 0.35), at(0.82, 0.22)}));
        p.setBrush(colour);
        p.drawEllipse(at(0.5, 0.95), w * 0.6, w * 0.6);
        if (g == Glyph::UsbOff) {
            // The red stroke is drawn last, so it lies over the plug. The new pen is dropped by
            // the restore at the end.
            p.setPen(QPen(Palette::error, w, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at(0, 0), at(1, 1));
        }
        break;
    case Glyph::Phase:
        p.drawEllipse(b.adjusted(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15));
        p.drawLine(at(0.9, 0.1), at(0.1, 0.9));
        break;
    case Glyph::Speaker:
    case Glyph::SpeakerMute: {
        QPolygonF cone({at(0, 0.35), at(0.25, 0.35), at(0.55, 0.08), at(0.55, 0.92), at(0.25, 0.65), at(0, 0.65)});
        p.setBrush(colour);
        p.drawPolygon(cone);
        p.setBrush(Qt::NoBrush);
        if (g == Glyph::Speaker) {
            // drawArc counts in sixteenths of a degree from three o'clock, anticlockwise. From -60
            // over 120 degrees the arc is centred on the right-hand side and bulges away from the
            // cone.
            p.drawArc(QRectF(at(0.45, 0.25), QSizeF(0.3 * s, 0.5 * s)), -60 * 16, 120 * 16);
            p.drawArc(QRectF(at(0.45, 0.05), QSizeF(0.5 * s, 0.9 * s)), -60 * 16, 120 * 16);
        } else {
            p.drawLine(at(0.7, 0.3), at(1, 0.7));
            p.drawLine(at(1, 0.3), at(0.7, 0.7));
        }
        break;
    }
    case Glyph::Gear: {
        p.drawEllipse(c, s * 0.18, s * 0.18);
        QPainterPath teeth;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            // Each moveTo starts a separate stroke. The eight teeth stand 45 degrees apart and run
            // from the outer ring, at 0.33 of the side, to the edge at 0.5.
            teeth.moveTo(c + QPointF(std::cos(a) * s * 0.33, std::sin(a) * s * 0.33));
            teeth.lineTo(c + QPointF(std::cos(a) * s * 0.5, std::sin(a) * s * 0.5));
        }
        p.drawPath(teeth);
        p.drawEllipse(c, s * 0.33, s * 0.33);
        break;
    }
    case Glyph::Folder:
        p.drawPolygon(QPolygonF({at(0, 0.2), at(0.4, 0.2), at(0.5, 0.32), at(1, 0.32), at(1, 0.9), at(0, 0.9)}));
        break;
    case Glyph::Save:
        p.drawRect(b);
        p.drawRect(QRectF(at(0.25, 0), QSizeF(0.5 * s, 0.32 * s)));
        p.drawRect(QRectF(at(0.2, 0.58), QSizeF(0.6 * s, 0.42 * s)));
        break;
    case Glyph::Refresh:
        // The arc runs anticlockwise from 60 to 340 degrees and leaves an 80-degree gap at the
        // right. The arrowhead's middle point (0.78, 0.07) lies close to the arc's start at (0.75,
        // 0.067).
        p.drawArc(b, 60 * 16, 280 * 16);
        p.drawPolyline(QPolygonF({at(0.62, 0.0), at(0.78, 0.07), at(0.7, 0.24)}));
        break;
    }
    p.restore();
}

void addButton(const QString &keyBase, QSize size, Glyph g, const QList<State> &states, const QString &skin)
{
    addStates(keyBase, size, [g](QPainter &p, const QRectF &r, State s) {
        // The face comes first because it is filled and would cover the glyph. Both get the same
        // state, which keeps the glyph colour matched to the face.
        darkButton(p, r, s);
        glyph(p, r, g, foreground(s));
    }, states, skin);
}

void addTextButton(const QString &keyBase, QSize size, const QString &caption, int pixelSize,
                   const QList<State> &states, const QString &skin)
{
    // The caption is captured by value, since drawing happens after the caller's string may be
    // gone.
    addStates(keyBase, size, [caption, pixelSize](QPainter &p, const QRectF &r, State s) {
        darkButton(p, r, s);
        text(p, r, caption, foreground(s), pixelSize);
    }, states, skin);
}

void badge(QPainter &p, const QRectF &r, const QColor &colour, Glyph g)
{
    p.save();
    const QRectF disc = centredSquare(r, 1);
    // The gradient's centre is moved up and to the left of the disc's centre, so the badge looks
    // lit from there.
    QRadialGradient grad(disc.center() - QPointF(disc.width() * 0.2, disc.height() * 0.25), disc.width() * 0.8);
    grad.setColorAt(0, colour.lighter(130));
    grad.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(grad);
    p.drawEllipse(disc);
    p.restore();
    // The disc is shrunk by 8 percent per side before glyph takes its own margin. In a 48-pixel
    // picture the disc is 46 wide, the glyph about 21.6 and its stroke 4.6. The stroke is given
    // here because the eighth used by glyph would come out thinner.
    glyph(p, disc.adjusted(disc.width() * 0.08, disc.width() * 0.08, -disc.width() * 0.08, -disc.width() * 0.08),
          g, Qt::white, std::max<qreal>(2, disc.width() / 10));
}

void waveMark(QPainter &p, const QRectF &mark, qreal radius, qreal lineWidth)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::window);
    p.drawRoundedRect(mark, radius, radius);
    QPainterPath wave;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const qreal x = mark.left() + 3 + (mark.width() - 6) * i / steps;
        // The cast is needed: i / steps in integers would be 0 for every point but the last.
        const qreal t = qreal(i) / steps;
        // The swing is full in the middle and falls to 30 percent at both ends. A mark 32 high
        // gives 12 pixels at the centre and 3.6 at the edges; at 8 high or less no swing is left.
        const qreal amp = (mark.height() / 2 - 4) * (1 - qAbs(t - 0.5) * 1.4);
        // The factors repeat every four points as 0.3, 1, -0.3, -1, positive meaning upwards. Odd
        // points make the tall peaks and even points the small steps between them.
        const qreal y = mark.center().y() - amp * ((i % 4 < 2) ? 1 : -1) * (i % 2 ? 1 : 0.3);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(QPen(Palette::accentHi, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    p.restore();
}

void sliderGroove(QPainter &p, const QRectF &r, Qt::Orientation o, bool active)
{
    p.save();
    const qreal thick = 4;
    // The groove is centred across the slider and stops 1 pixel short of each end, which leaves
    // room for its frame.
    QRectF g = o == Qt::Horizontal
                   ? QRectF(r.left() + 1, r.center().y() - thick / 2, r.width() - 2, thick)
                   : QRectF(r.center().x() - thick / 2, r.top() + 1, thick, r.height() - 2);
    p.setPen(QPen(Palette::window.darker(130), 1));
    p.setBrush(active ? Palette::accent : Palette::control.darker(115));
    p.drawRoundedRect(g, thick / 2, thick / 2);
    p.restore();
}

void sliderHandle(QPainter &p, const QRectF &r, Qt::Orientation o, State state)
{
    darkButton(p, r, state, 3);
    p.save();
    p.setPen(QPen(state == State::Disable ? Palette::textDim : Palette::accentHi, 1.5));
    // The grip line stands across the direction of travel. It keeps 4 pixels from both edges, so
    // the handle must be more than 8 pixels long that way.
    if (o == Qt::Horizontal)
        p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.bottom() - 4));
    else
        p.drawLine(QPointF(r.left() + 4, r.center().y()), QPointF(r.right() - 4, r.center().y()));
    p.restore();
}

void eqDialogBackground(QPainter &p, const QRectF &r)
{
    p.fillRect(r, Palette::window);
    p.setPen(QPen(Palette::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    QLinearGradient band(r.topLeft(), QPointF(r.left(), r.top() + 28));
    band.setColorAt(0, Palette::controlHi);
    band.setColorAt(1, Palette::control);
    // The band starts 1 pixel inside the frame and ends at 28, so it does not paint over the frame
    // drawn before it. The separator at 28.5 then fills the next pixel row, still with the frame's
    // pen, as fillRect leaves the pen alone.
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 27), band);
    p.drawLine(QPointF(r.left() + 1, r.top() + 28.5), QPointF(r.right() - 1, r.top() + 28.5));
}

void dialogBackground(QPainter &p, const QRectF &r, qreal band)
{
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, Palette::panel.lighter(108));
    body.setColorAt(1, Palette::window);
    p.fillRect(r, body);

    const QRectF title(r.left(), r.top(), r.width(), band);
    QLinearGradient shade(title.topLeft(), title.bottomLeft());
    shade.setColorAt(0, Palette::titleBand.lighter(108));
    shade.setColorAt(1, Palette::titleBand.darker(108));
    p.fillRect(title, shade);
    // QRectF::bottom is top plus height, so the accent line takes the last two rows inside the
    // band: rows 28 and 29 for a band of 30.
    p.fillRect(QRectF(title.left(), title.bottom() - 2, title.width(), 2), Palette::accent);

    p.setPen(QPen(Palette::border, 1));
    p.setBrush(Qt::NoBrush);
    // The frame comes last because the body and the band are filled right up to the edges.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void comboFrame(QPainter &p, const QRectF &r, State state)
{
    darkButton(p, r, state, 3);
    // The arrow field is as wide as the box is high, up to 18 pixels. A 100 x 22 box gets a field
    // from 80 to 98, with the dividing line in pixel column 80.
    const qreal arrowWidth = std::min(r.height(), 18.0);
    QRectF arrow(r.right() - arrowWidth - 2, r.top(), arrowWidth, r.height());
    p.save();
    p.setPen(QPen(Palette::border, 1));
    p.drawLine(QPointF(arrow.left() + 0.5, r.top() + 4), QPointF(arrow.left() + 0.5, r.bottom() - 4));
    p.restore();
    glyph(p, arrow.adjusted(2, 2, -1, -2), Glyph::ArrowDown, foreground(state), 1.5);
}

} // namespace SkinArt
