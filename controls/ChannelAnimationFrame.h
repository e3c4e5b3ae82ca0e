#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A pulsing dark-blue rectangle (opacity 1.0 down to 0.2 and back, one step per 120 ms tick).
class ChannelAnimationFrame : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelAnimationFrame(QWidget *parent = nullptr);

    void setAnimating(bool on);
    bool isAnimating() const;
    int brightnessStep() const { return m_step; }
    QTimer *timer() const { return m_timer; }

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step = 10;
    bool m_falling = false;
    QColor m_color{"#053154"};
    QTimer *m_timer;
};
