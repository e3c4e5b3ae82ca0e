// Pictures of the program slot panel and the program dialogs: the program buttons, the radio
// indicators, the program bar's icons and the two dialog backgrounds.

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>

using namespace SkinArt;

namespace {

// Title rows: the program dialog places its title at 4..20, the name dialog's row of 25 px
// sits under a 2 px margin.
constexpr int programTitleBand = 24;
constexpr int nameTitleBand = 29;

// A program button: a dark key with a thin accent line along its bottom edge when hovered.
void programKey(QPainter &p, const QRectF &r, bool hover)
{
    const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    if (hover) {
        g.setColorAt(0, Palette::titleBand.lighter(104));
        g.setColorAt(1, Palette::titleBand.darker(112));
    } else {
        g.setColorAt(0, Palette::control.lighter(118));
        g.setColorAt(1, Palette::control.darker(115));
    }
    p.setPen(QPen(hover ? Palette::accent : Palette::border, 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 3, 3);
    if (!hover) {
        p.setPen(QPen(QColor(255, 255, 255, 28), 1));
        p.drawLine(QPointF(face.left() + 3, face.top() + 1.5), QPointF(face.right() - 3, face.top() + 1.5));
    }
}

// Radio indicator: a ring, filled with an accent dot when checked.
void radio(QPainter &p, const QRectF &r, bool checked)
{
    const QRectF ring = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(checked ? Palette::accent : Palette::textDim, 1.4));
    p.setBrush(Palette::window);
    p.drawEllipse(ring);
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accentHi);
        p.drawEllipse(ring.center(), ring.width() * 0.26, ring.height() * 0.26);
    }
}

// A chip with an arrow: out of the device (call back) or into it (store).
void chipIcon(QPainter &p, const QRectF &r, bool intoDevice)
{
    const qreal s = r.width();
    const QRectF chip(r.left() + s * 0.18, r.top() + s * 0.12, s * 0.64, s * 0.42);
    p.setPen(QPen(Palette::text, 1.3));
    p.setBrush(Palette::control);
    p.drawRoundedRect(chip, 2, 2);
    for (int i = 1; i < 4; ++i) {
        const qreal x = chip.left() + chip.width() * i / 4;
        p.drawLine(QPointF(x, chip.top() - s * 0.06), QPointF(x, chip.top()));
    }
    const QColor arrow = intoDevice ? Palette::warn : Palette::accentHi;
    const qreal x = r.center().x();
    const qreal top = chip.bottom() + s * 0.06, bottom = r.bottom() - s * 0.06;
    p.setPen(QPen(arrow, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    const qreal tipY = intoDevice ? top : bottom;
    const qreal dir = intoDevice ? 1 : -1;
    QPainterPath head;
    head.moveTo(x - s * 0.16, tipY + dir * s * 0.16);
    head.lineTo(x, tipY);
    head.lineTo(x + s * 0.16, tipY + dir * s * 0.16);
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
}

// Body of the program dialogs: a dark panel under a light title row with an accent rule.
void dialogBackground(QPainter &p, const QRectF &r, int titleBand)
{
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, Palette::panel);
    body.setColorAt(1, Palette::window.darker(108));
    p.fillRect(r, body);
    const QRectF band(r.left(), r.top(), r.width(), titleBand);
    QLinearGradient title(band.topLeft(), band.bottomLeft());
    title.setColorAt(0, Palette::titleBand.lighter(110));
    title.setColorAt(1, Palette::titleBand.darker(104));
    p.fillRect(band, title);
    p.fillRect(QRectF(band.left(), band.bottom(), band.width(), 1.5), Palette::accent);
    p.setPen(QPen(Palette::border.lighter(115), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void registerScenes()
{
    add("MCUPreset/Preset_Normal", {38, 20}, [](QPainter &p, const QRectF &r) { programKey(p, r, false); });
    add("MCUPreset/Preset_Focus", {38, 20}, [](QPainter &p, const QRectF &r) { programKey(p, r, true); });
    add("MCUPreset/PresetName_Normal", {95, 36}, [](QPainter &p, const QRectF &r) { programKey(p, r, false); });
    add("MCUPreset/PresetName_Focus", {95, 36}, [](QPainter &p, const QRectF &r) { programKey(p, r, true); });
    add("MCUPreset/notCheck_ico", {14, 14}, [](QPainter &p, const QRectF &r) { radio(p, r, false); });
    add("MCUPreset/Checked_ico", {14, 14}, [](QPainter &p, const QRectF &r) { radio(p, r, true); });
    add("MCUPreset/ReadPreset_ICO", {24, 24}, [](QPainter &p, const QRectF &r) { chipIcon(p, r, false); });
    add("MCUPreset/WritePreset_ICO", {24, 24}, [](QPainter &p, const QRectF &r) { chipIcon(p, r, true); });
    add("MCUPreset/MCUPreset_BG", {356, 216}, [](QPainter &p, const QRectF &r) { dialogBackground(p, r, programTitleBand); });
    add("MCUPreset/SaveDlg", {328, 220}, [](QPainter &p, const QRectF &r) { dialogBackground(p, r, nameTitleBand); });
}

} // namespace

SKINART_AREA(registerScenes)
