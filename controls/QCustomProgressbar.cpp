/*
 * Paints a round indicator whose sector follows either a count or a timer-driven swing. Both modes
 * share the angle: counting mode recomputes it at each paint, while the animation moves it on from
 * wherever it stands. The pictures are fetched while painting and kept until their path changes.
 */
#include "controls/QCustomProgressbar.h"

#include "base/Pictures.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"

#include <QPainter>
#include <QTimer>

QCustomProgressbar::QCustomProgressbar(QWidget *parent)
    : QWidget(parent)
    , frameTimer(new QTimer(this))
{
    connect(frameTimer, &QTimer::timeout, this, &QCustomProgressbar::nextAnimationFrame);
}

void QCustomProgressbar::setPersent(int value)
{
    count = value;
    update();
    // Only an exact match schedules the reset; a count past the maximum leaves the disc full.
    if (count == maximum)
        QTimer::singleShot(300, this, &QCustomProgressbar::ResetPersent);
}

void QCustomProgressbar::setMaxRange(int value)
{
    maximum = value;
}

void QCustomProgressbar::startAnimation()
{
    animating = true;
    frameTimer->start(50);
    update();
}

void QCustomProgressbar::stopAnimation()
{
    animating = false;
    frameTimer->stop();
    update();
}

void QCustomProgressbar::setText(const QString &text)
{
    caption = text;
    update();
}

void QCustomProgressbar::nextAnimationFrame()
{
    // At 5 degrees per 50 ms tick, a sweep from 0 to 360 takes 72 ticks, or 3.6 seconds. A start
    // from a partly filled disc first runs down to 0.
    if (rising) {
        angle += 5;
        if (angle > 359) {
            angle = 360;
            rising = false;
        }
    } else {
        angle -= 5;
        if (angle <= 0) {
            angle = 0;
            rising = true;
        }
    }
    update();
}

void QCustomProgressbar::ResetPersent()
{
    count = 0;
    update();
}

const QPixmap &QCustomProgressbar::picture(QPixmap &cache, QString &cachedPath, const QString &name)
{
    const QString path = skinRoot + name;
    // Comparing the full path means a changed skinRoot takes effect at the next paint.
    if (path != cachedPath) {
        cache = Pictures::get(path);
        cachedPath = path;
    }
    return cache;
}

void QCustomProgressbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    const QRect outer(0, 0, side, side);
    const QRect inner(20, 20, side - 40, side - 40);

    p.setPen(Qt::NoPen);
    p.drawPixmap(outer, picture(back, backPath, QStringLiteral("Processbar/progress_back.png")), outer);
    p.setBrush(QBrush(picture(front, frontPath, QStringLiteral("Processbar/progress_front.png"))));

    if (animating) {
        // drawPie counts sixteenths of a degree, counterclockwise from 3 o'clock. Start and length
        // both grow, so at 90 the sector runs from 12 to 9 o'clock.
        p.drawPie(outer, angle * 16, angle * 16);
    } else {
        // A maximum of 0 or less draws nothing; counts beyond it draw the full disc.
        int a = 0;
        // The product is formed in 64 bits so large counts don't overflow; 30 of 120 gives 90
        // degrees, drawn from 3 back to 12 o'clock.
        if (maximum > 0)
            a = static_cast<int>(qBound<qint64>(0, qint64(count) * 360 / maximum, 360));
        angle = a;
        if (a > 0)
            p.drawPie(outer, (90 - a) * 16, a * 16);
    }

    // The CJK face available here stands in for the desktop's YaHei.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(animating && currentLanguage == LanguageEnglish ? 10 : 11);
    p.setFont(font);
    p.setPen(QColor(QStringLiteral("#DDDDDD")));
    p.drawText(inner, Qt::AlignCenter, animating ? caption : tr("数据处理中"));
}
