#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

// The skinned slider, drawn from two groove and two handle images. The groove image's shape
// gives the orientation (taller than wide, or square: vertical, maximum at the top). A click
// beside the handle moves by one step toward the click; dragging the handle follows the pointer.
// Wheel and keys are left to the parent, which calls stepUp/stepDown.
class PixmapSlider : public QWidget
{
    Q_OBJECT

public:
    explicit PixmapSlider(QWidget *parent = nullptr);

    void setGroovePixmaps(const QString &groove, const QString &grooveFill);
    void setHandlePixmaps(const QString &handle, const QString &activeHandle);
    void setRange(int min, int max);
    void setMargins(int left, int top, int right, int bottom);
    void setValue(int v, bool emitSignal);
    void stepUp();
    void stepDown();
    void setBuddy(QWidget *buddy, bool use);

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    bool isVertical() const { return m_vertical; }
    bool isActive() const { return m_active; }
    // Centre of the handle along the slider's axis, as painted.
    int handleCentre() const;
    QRect handleRect() const { return m_handleRect; }

    int step = 1; // amount of one step

signals:
    void sliderClicked();
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int span() const;
    int handleAlong() const; // handle size along the axis
    int posOf(int v) const;
    int valueAt(int p) const;
    int clampCentre(int p) const;
    QRect computeHandleRect() const;

    bool m_active = false;
    bool m_pressed = false;
    bool m_grabbed = false;
    int m_grabOffset = 0;
    bool m_vertical = false;
    int m_value = 0;
    int m_maximum = 0;
    int m_minimum = 0;
    int m_handleHeight = 0;
    int m_handleWidth = 0;
    bool m_useBuddy = false;
    QWidget *m_buddy = nullptr;
    QPixmap m_groove;
    QPixmap m_grooveFill;
    QPixmap m_handle;
    QPixmap m_activeHandle;
    QRect m_grooveRect;
    QRect m_handleRect;
    QRect m_fillRect;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
};
