#pragma once

// The 31-band equaliser and the crossover of one output: the response graph, 31 band columns,
// the high-pass and low-pass row, and the reset, bypass-all and PEQ/GEQ buttons. A frameless
// top-level window, one per output, created and disposed of by the main window. Every edit goes
// into editImage through the link-group layer; UpdataEQButton names each output whose strip
// and open dialog must follow.

#include "app/LanguageFollower.h"
#include "ui_OutputEQDlg.h"

#include <QDialog>
#include <QList>
#include <QRect>

#include <array>

class OutEQControls;

class OutputEQDlg : public QDialog, public LanguageFollower
{
    Q_OBJECT

public:
    static constexpr int BandCount = 31;
    static constexpr int HighPassPoint = 31;
    static constexpr int LowPassPoint = 32;
    // How long the type and slope boxes write nothing after a language change.
    static int busyMs;

    OutputEQDlg();
    ~OutputEQDlg() override;

    void SetChannel(int channel);
    int Channel() const { return channel; }
    void UpdateFromData();
    void SetMapBypass(bool geq);
    void Retranslate() override;

    int CurrentBand() const { return currentBand; }
    bool isGEQMode() const { return geqMode; }
    bool canBypass() const { return canBypassAll; }
    bool isBusy() const { return busy; }
    OutEQControls *bandColumn(int band) const { return columns[size_t(band)]; }
    const Ui::OutputEQDlg &form() const { return ui; }

signals:
    void UpdataEQButton(int channel);
    void closeDlg(int channel);
    void UpdateMapBypass(int channel, bool geq);
    // Declared for the main window's wiring; the dialog never raises it.
    void UpdateEQByPass(int channel, bool bypass);

public slots:
    void SLOT_EQ_Changed(int band);
    void SLOT_UpdateEQData(int point);
    void SLOT_CheckEQByPass();
    void HiFreqValueChanged(int f);
    void LoFreqValueChanged(int f);

private slots:
    void on_QButton_ResetEQ_clicked();
    void on_QButton_AllBYPASS_clicked();
    void on_QBtn_PEQ_GEQ_clicked();
    void on_QCOM_HiType_currentIndexChanged(int index);
    void on_QCOM_HiOct_currentIndexChanged(int index);
    void on_QCOM_LoType_currentIndexChanged(int index);
    void on_QCOM_LoOct_currentIndexChanged(int index);
    void on_QB_Close_clicked();
    void on_QB_Mini_clicked();

private:
    // Asks a question; false also when the dialog was closed or destroyed meanwhile (a bulk
    // transfer closes the channel dialogs), so a late answer changes nothing.
    bool ask(const QString &question, int buttons);
    void setButtonTexts();
    void setChannelTexts();
    void ShowCrossover();
    void ShowSlopeTypeState(int point);
    void setHighlight(int band);
    void refreshColumns();
    void commitFrequency(bool high, int f);
    void commitTypeOrSlope(bool high, bool slope, int index);
    // UpdataEQButton for the outputs an edit reached besides this one; bridged partners are
    // repainted by the main window with their first output.
    void announceOthers(const QList<int> &touched);
    QList<int> otherOutputs(const QList<int> &touched) const;

    Ui::OutputEQDlg ui;
    std::array<OutEQControls *, BandCount> columns{};
    int channel = 0;
    int currentBand = 0;
    QRect graphRect;
    bool canBypassAll = false;
    bool geqMode = false;
    bool busy = false;
};
