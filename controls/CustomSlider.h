#pragma once

#include <QSlider>

// A standard slider that takes focus on click (or gives it to a buddy) and ignores the wheel
// unless it has focus, so an unfocused wheel turn reaches the parent.
class CustomSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CustomSlider(QWidget *parent = nullptr);
    explicit CustomSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setSliderValue(int v);
    void setRangeValue(int min, int max);
    void stepUp();
    void stepDown();
    void setBuddy(QWidget *buddy, bool use);

signals:
    void sliderClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_value = 0;
    int m_min = 0;
    int m_max = 0;
    bool m_useBuddy = false;
    QWidget *m_buddy = nullptr;
};
