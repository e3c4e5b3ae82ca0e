#pragma once

#include <QPoint>
#include "controls/SkinnedButton.h"

#include <QTimer>

// A push button that repeats while held: mouseClicked() 100 ms after the press, then every
// 200 ms from the press until release. It never emits clicked().
class CButton : public SkinnedButton
{
    Q_OBJECT

public:
    explicit CButton(QWidget *parent = nullptr);

signals:
    void mouseClicked();

public slots:
    void slotTimerTimeOut();
    void SLOT_PressTimeOut();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTimer m_firstTimer;
    QTimer m_repeatTimer;
};
