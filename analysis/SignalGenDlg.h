#pragma once

#include "base/LanguageFollower.h"
#include "ui_SignalGenDlg.h"

#include <QDialog>
#include <QList>

#include <array>

class QRadioButton;
class SignalCH_Form;

// The test-signal generator: signal type, level, sine frequency, the outputs that carry the
// signal and each output's on/off. It writes SystemBlock bytes 64..69 and the outputs'
// channelOn; the change detector sends them (system id 10, output records).
class SignalGenDlg : public QDialog, public LanguageFollower
{
    Q_OBJECT

public:
    explicit SignalGenDlg(QWidget *parent = nullptr);
    ~SignalGenDlg() override;

    void UpdateFromData();
    void UpdateChannel(int output);
    void Retranslate() override;

    SignalCH_Form *row(int output) const { return rows[size_t(output)]; }
    int frequencyIndex() const { return freqIndex; }

signals:
    // Kind 2: output channel was switched in its row; touched: the channels that switch
    // reached (SignalCH_Form::chMute_Clicked).
    void chMute_Clicked(int channel, int kind, const QList<int> &touched);
    void closeDlg();

public slots:
    void on_QB_CloseDlg_clicked();
    void On_QRB_Switch_Clicked();
    void On_GainSL_Changed(int value);
    void On_GainSP_Changed(int value);
    void On_FreqSL_Changed(int index);
    void On_FreqSP_Changed(int frequency);
    void On_CHMute_Clicked(int channel, const QList<int> &touched);

private:
    void ApplyTypeToChannels();

    Ui::SignalGenDlg ui;
    std::array<SignalCH_Form *, 16> rows{};
    QList<QRadioButton *> typeButtons;
    int freqIndex = 0;
};
