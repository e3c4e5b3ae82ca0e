// Pictures of the firmware upgrade dialogs: the browse button of the upgrade dialog and the
// rounded panel the progress dialog paints through its style sheet.

#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>

using namespace SkinArt;

namespace {

void progressPanel(QPainter &p, const QRectF &r)
{
    const QRectF f = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(f, 8, 8);
    QLinearGradient body(f.topLeft(), f.bottomLeft());
    body.setColorAt(0, Palette::panel.lighter(112));
    body.setColorAt(1, Palette::window);
    p.fillPath(shape, body);
    // A thin accent line under the top edge, as the message boxes carry under their title.
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(f.left(), f.top(), f.width(), 3), Palette::accent);
    p.restore();
    p.setPen(QPen(Palette::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void registerFirmware()
{
    addButton(QStringLiteral("Upgrade/Browse"), {27, 27}, Glyph::Folder, {State::Normal, State::Focus, State::Sel});
    add(QStringLiteral("Upgrade/Process_BG"), {330, 150}, progressPanel);
}

} // namespace

SKINART_AREA(registerFirmware)
