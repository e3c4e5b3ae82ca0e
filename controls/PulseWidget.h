#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A solid shape whose opacity pulses from 1.0 down to 0.2 and back, one step per timer tick.
// Stopping freezes the step where it is; starting again continues from there.
class PulseWidget : public QWidget
{
    Q_OBJECT

public:
    enum Shape { Rectangle, Ellipse };

    PulseWidget(int intervalMs, const QColor &color, Shape shape, QWidget *parent);

    void setAnimating(bool on);
    bool isAnimating() const;
    int brightnessStep() const { return m_step; }
    QTimer *timer() const { return m_timer; }

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 10;
    bool m_falling = false;
    const int m_intervalMs;
    const QColor m_color;
    const Shape m_shape;
};
