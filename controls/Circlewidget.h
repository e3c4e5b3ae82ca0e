#pragma once

// The pulsing disc over the selected marker of the EQ graph: a solid green disc with the
// marker's text, and a translucent disc growing behind it.

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

class Circlewidget : public QWidget
{
    Q_OBJECT

public:
    explicit Circlewidget(QWidget *parent = nullptr);

    // true (re)starts the 60 ms pulse, false stops it.
    void setAnimating(bool on);
    void setText(const QString &text);
    // 1 horizontal resize, 2 move, 3 vertical resize; anything else keeps the cursor.
    void setCursorShape(int kind);

    int radius = 5;      // of the growing disc
    int opacityStep = 7; // its opacity in tenths
    QString text;
    QColor discColour{0x12, 0xe9, 0x17};
    QColor textColour{0x03, 0x1a, 0x17};
    QTimer *timer;

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
};
