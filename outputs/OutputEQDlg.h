#pragma once

// The 31-band equaliser and the crossover of one output: the response graph, 31 band columns,
// the high-pass and low-pass row, and the reset, bypass-all and PEQ/GEQ buttons. A frameless
// top-level window, one per output, created and disposed of by the main window. Every edit goes
// into editImage through the link-group layer; UpdataEQButton names each output whose strip
// and open dialog must follow.

#include "controls/EqEditor.h"
#include "ui_OutputEQDlg.h"

#include <QDialog>

#include <array>

class OutEQControls;

class OutputEQDlg : public QDialog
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
    int Channel() const { return editor->channel(); }
    void UpdateFromData() { editor->updateFromData(); }
    void SetMapBypass(bool geq) { editor->setMapBypass(geq); }
    void Retranslate();

    int CurrentBand() const { return editor->currentBand(); }
    bool isGEQMode() const { return editor->isGeqMode(); }
    bool canBypass() const { return editor->canBypassAll(); }
    bool isBusy() const { return editor->crossover()->isBusy(); }
    OutEQControls *bandColumn(int band) const { return columns[size_t(band)]; }
    const Ui::OutputEQDlg &form() const { return ui; }

signals:
    void UpdataEQButton(int channel);
    void closeDlg(int channel);
    void UpdateMapBypass(int channel, bool geq);
    // Declared for the main window's wiring; the dialog never raises it.
    void UpdateEQByPass(int channel, bool bypass);

public slots:
    void SLOT_EQ_Changed(int band) { editor->bandEdited(band); }
    void SLOT_UpdateEQData(int point) { editor->graphEdited(point); }
    void SLOT_CheckEQByPass() { editor->checkBypass(); }
    void HiFreqValueChanged(int f) { editor->crossover()->commitFrequency(true, f); }
    void LoFreqValueChanged(int f) { editor->crossover()->commitFrequency(false, f); }

private slots:
    void on_QButton_ResetEQ_clicked() { editor->resetEq(); }
    void on_QButton_AllBYPASS_clicked() { editor->toggleAllBypass(); }
    void on_QBtn_PEQ_GEQ_clicked() { editor->togglePeqGeq(); }
    void on_QCOM_HiType_currentIndexChanged(int index) { editor->crossover()->pick(true, false, index); }
    void on_QCOM_HiOct_currentIndexChanged(int index) { editor->crossover()->pick(true, true, index); }
    void on_QCOM_LoType_currentIndexChanged(int index) { editor->crossover()->pick(false, false, index); }
    void on_QCOM_LoOct_currentIndexChanged(int index) { editor->crossover()->pick(false, true, index); }
    void on_QB_Close_clicked();
    void on_QB_Mini_clicked() { showMinimized(); }

private:
    void setChannelTexts();

    Ui::OutputEQDlg ui;
    std::array<OutEQControls *, BandCount> columns{};
    EqEditor *editor = nullptr;
};
