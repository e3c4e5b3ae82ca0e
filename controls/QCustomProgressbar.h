#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QTimer;

// Round progress indicator: in counting mode a sector grows clockwise from 12 o'clock with
// count / maximum; in animated mode a sector swings back and forth under a caption.
class QCustomProgressbar : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomProgressbar(QWidget *parent = nullptr);

    void setPersent(int value);   // empties the disc 300 ms after the count reaches the maximum
    void setMaxRange(int value);
    void startAnimation();
    void stopAnimation();
    void setText(const QString &text);

    int progress() const { return count; }
    int maxRange() const { return maximum; }
    bool isAnimating() const { return animating; }
    int sweepAngle() const { return angle; } // last drawn fill angle, or the animation position

public slots:
    void nextAnimationFrame();
    void ResetPersent();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &picture(QPixmap &cache, QString &cachedPath, const QString &name);

    int angle = 0;
    int count = 0;
    int maximum = 100;
    QString caption;
    bool animating = false;
    bool rising = false;
    QTimer *frameTimer;

    QPixmap back, front;
    QString backPath, frontPath;
};
