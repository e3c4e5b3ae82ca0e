// Pictures of the EQ graph: the maker's mark drawn faintly behind the response curve.

#include "SkinArt.h"

#include <QPainterPath>

using namespace SkinArt;

namespace {

// A watermark: light enough to stay behind the grid, the curve and the labels.
void eqLogo(QPainter &p, const QRectF &r)
{
    QColor ink = Palette::text;
    ink.setAlpha(34);
    const QRectF mark(r.left() + 2, r.top() + 4, r.height() - 8, r.height() - 8);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mark, 5, 5);
    // A bell-shaped response inside the square.
    QPainterPath bell;
    const int steps = 32;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const qreal x = mark.left() + 4 + (mark.width() - 8) * t;
        const qreal u = (t - 0.5) * 4.2;
        const qreal y = mark.bottom() - 6 - (mark.height() - 14) / (1 + u * u);
        if (i == 0)
            bell.moveTo(x, y);
        else
            bell.lineTo(x, y);
    }
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(bell);
    text(p, QRectF(mark.right() + 8, r.top(), r.width() - mark.width() - 10, r.height()), QStringLiteral("CALVORN"), ink,
         18, true, Qt::AlignLeft | Qt::AlignVCenter);
}

void registerEq()
{
    add(QStringLiteral("Public/EQ_logo"), {170, 40}, eqLogo);
    add(QStringLiteral("Public/EQ_logo"), {170, 40}, eqLogo, QStringLiteral("JQ"));
}

} // namespace

SKINART_AREA(registerEq)
