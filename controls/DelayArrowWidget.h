#pragma once

#include <QString>
#include <QWidget>

// The label row of the delay dialog: the selected output's speaker position and its delay in
// the two units that are not the current display unit. It takes dataLock itself when it reads the
// model (setChannel, painting): never call it with the lock held.
class DelayArrowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DelayArrowWidget(QWidget *parent = nullptr);

    void setChannel(int channel);
    int channel() const { return m_channel; }
    void Retranslate();

    // What the boxes show, for the owner and for checks: the position name, then value and
    // unit name of each box drawn (none for an unknown unit).
    QString positionText() const;
    QStringList boxTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_channel = 0;
    QString m_msText;
    QString m_cmText;
    QString m_inchText;
    QString m_positionNames[37];
    QString m_unitNames[3];
};
