#pragma once

#include <QPoint>
#include <QPushButton>
#include <QString>

// The delay value button of an output strip: the output's delay in the current unit
// (delayUnit) in a rounded box, with the unit name beside the number. updateText takes dataLock
// itself: never call it with the lock held.
class DelayButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DelayButton(QWidget *parent = nullptr);

    void updateText();
    QString valueText() const { return m_valueText; }
    QString unitText() const { return m_unitText; }
    int unitWidth() const { return m_unitWidth; }
    bool isHovered() const { return m_hovered; }

    int channel = 0; // 0-based output channel

signals:
    void rightButtonClicked(QPoint globalPos);

public slots:
    void CustomRightButtonClicked(QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_valueText = QStringLiteral("0.000");
    QString m_unitText = QStringLiteral("ms");
    bool m_hovered = false;
    int m_unitWidth = 13;
};
