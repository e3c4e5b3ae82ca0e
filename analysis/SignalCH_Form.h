#pragma once

#include "ui_SignalCH_Form.h"

#include <QList>
#include <QWidget>

// One output's row of the signal generator: its on/off (mute) button, the switch that routes
// the generator to it, and its name.
class SignalCH_Form : public QWidget
{
    Q_OBJECT

public:
    explicit SignalCH_Form(QWidget *parent = nullptr);

    int channel() const { return m_channel; }
    void UpdateState(int output);
    void Retranslate();
    void LoadSkin();

    myPushButton *muteButton() const { return ui.QBtn_Mute; }
    myPushButton *switchButton() const { return ui.QBtn_CH_Switch; }

signals:
    // The row's output was switched on or off; touched: the channels SetChannelOn wrote (the
    // output, its mute-linked outputs, bridged partners), empty when nothing changed.
    void chMute_Clicked(int channel, const QList<int> &touched);

private slots:
    void on_QBtn_Mute_clicked();
    void on_QBtn_CH_Switch_clicked();

private:
    Ui::SignalCH_Form ui;
    int m_channel = -1;
};
