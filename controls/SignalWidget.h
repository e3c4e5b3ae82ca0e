#pragma once

#include <QWidget>

class QTimer;

// The signal lamp of an input strip: a green dot that pulses (opacity 1.0 down to 0.2 and back,
// one step per 160 ms tick) while the input carries signal.
class SignalWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SignalWidget(QWidget *parent = nullptr);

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
};
