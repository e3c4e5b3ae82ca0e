#pragma once

// The crossover of one output on its own: the response graph in crossover view over a
// high-pass and a low-pass group (switch, type, frequency, slope). A filter is switched off by
// parking its frequency at the end of the range (20 Hz high pass, 20000 Hz low pass); switching
// it on brings back the frequency this dialog remembers. Resizable, maximisable, with a frame
// of its own. Its main-window slot is wired, but no control of the program opens it.

#include "base/LanguageFollower.h"
#include "controls/CrossoverGroup.h"
#include "device/LinkedEdits.h"
#include "ui_Output_HLPFDlg.h"

#include <QDialog>
#include <QRect>

class FramelessWindow;

class Output_HLPFDlg : public QDialog, public LanguageFollower
{
    Q_OBJECT

public:
    static constexpr int HighPassPoint = 31;
    static constexpr int LowPassPoint = 32;
    static constexpr int BothFilters = 4;

    Output_HLPFDlg();
    ~Output_HLPFDlg() override;

    void SetChannel(int channel);
    int Channel() const { return channel; }
    void UpdateFromData(int which);
    void SetHiFreqSwitch(bool off);
    void SetLoFreqSwitch(bool off);
    void RedrawCurve();
    void Retranslate() override;

    int rememberedHigh() const { return keptHigh; }
    bool isBusy() const { return filters->isBusy(); }
    bool isMaximised() const;
    FramelessWindow *frame() const { return frameHelper; }
    const Ui::Output_HLPFDlg &form() const { return ui; }

signals:
    void UpdataHLButton(int channel, int which);
    void closeDlg(int channel);
    void HiFreqSwitchChanged(int channel, bool off);
    void LoFreqSwitchChanged(int channel, bool off);

public slots:
    void HiFreqValueChanged(int f);
    void LoFreqValueChanged(int f);
    void SLOT_UpdateEQData(int point);

private slots:
    void on_QCOM_HiType_currentIndexChanged(int index);
    void on_QCOM_HiOct_currentIndexChanged(int index);
    void on_QCOM_LoType_currentIndexChanged(int index);
    void on_QCOM_LoOct_currentIndexChanged(int index);
    void on_QB_HiFreq_switch_clicked();
    void on_QB_LoFreq_switch_clicked();
    void on_QBtn_Max_Window_clicked();
    void on_QB_Mini_clicked();
    void on_QB_Close_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setChannelTexts();
    void UpdateSwitchStates(int which);
    void showMaximised(bool maximised);
    // After a pick or typed frequency: the kept frequency and switch follow a frequency.
    void crossoverEdited(bool high, bool slope);
    void toggleSwitch(bool high);
    Crossover crossover() const;

    Ui::Output_HLPFDlg ui;
    FramelessWindow *frameHelper = nullptr;
    int channel = 0;
    int keptHigh = FilterFreqMin;
    int keptLow = FilterFreqMax;
    CrossoverGroup *filters = nullptr;
};
