#pragma once

#include <QWidget>

class CustomSlider;
class NumSpin;
class QLabel;
class myPushButton;

// A compact panel for one output (channel button, phase, mute, gain and delay) that edits the
// output record directly, without links or bridges. No window of the program places it.
class CH_OutRoute : public QWidget
{
    Q_OBJECT

public:
    explicit CH_OutRoute(QWidget *parent = nullptr);

    void SetChannel(int ch);
    int channel() const { return m_channel; }
    void Refresh();
    void SetSelected(bool selected);

public slots:
    void on_QButton_CH_clicked();
    void on_QCH_B_Pharse_clicked();
    void on_QCH_B_Mute_clicked();
    void On_Change_GainToSlider(int v);
    void On_Change_GainToSpin(int v);
    void on_QSpin_CH_Delay_valueChanged(int v);

private:
    int m_channel = 0;
    myPushButton *m_channelButton;
    myPushButton *m_phaseButton;
    myPushButton *m_muteButton;
    QLabel *m_delayLabel;
    CustomSlider *m_gainSlider;
    NumSpin *m_gainSpin;
    NumSpin *m_delaySpin;
};
