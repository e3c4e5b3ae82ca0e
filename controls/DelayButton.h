#pragma once

#include <QPoint>
#include "controls/SkinnedButton.h"

#include <QString>

// The delay value button of an output strip: the output's delay in the current unit
// (delayUnit) in a rounded box, with the unit name beside the number. updateText takes dataLock
// itself: never call it with the lock held.
class DelayButton : public SkinnedButton
{
    Q_OBJECT

public:
    explicit DelayButton(QWidget *parent = nullptr);

    void updateText();
    QString valueText() const { return m_valueText; }
    QString unitText() const { return m_unitText; }
    int unitWidth() const { return m_unitWidth; }

    int channel = 0; // 0-based output channel

public slots:
    void CustomRightButtonClicked(QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_valueText = QStringLiteral("0.000");
    QString m_unitText = QStringLiteral("ms");
    int m_unitWidth = 13;
};
