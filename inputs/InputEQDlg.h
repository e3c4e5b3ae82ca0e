#pragma once

// The equaliser and crossover of one input channel: the response graph, ten band columns, the
// high-pass and low-pass fields, and the bypass-all, reset and PEQ/GEQ buttons. A frameless
// top-level window, one per input, created and destroyed by the main window. Every edit goes
// into editImage through the link-group layer; UpdataEQButton tells the main window which
// input changed so that the strips and the linked inputs' open dialogs follow.

#include "controls/EqEditor.h"
#include "ui_InputEQDlg.h"

#include <QDialog>

#include <array>

class EqEditor;
class InEQControls;

class InputEQDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int BandCount = 10;
    static constexpr int HighPassMarker = 10;
    static constexpr int LowPassMarker = 11;
    // Length of the type-combo guard after a language change; shortened by tests.
    static int guardMs;

    explicit InputEQDlg(QWidget *parent = nullptr);
    ~InputEQDlg() override;

    void SetChannel(int ch);
    int Channel() const { return editor->channel(); }
    void UpdateFromData() { editor->updateFromData(); }
    void SetMapBypass(bool geq) { editor->setMapBypass(geq); }
    void Retranslate();

    int CurrentBand() const { return editor->currentBand(); }
    bool isGEQMode() const { return editor->isGeqMode(); }
    bool isBypassAllEnabled() const { return editor->canBypassAll(); }
    bool isTypeComboGuarded() const { return editor->crossover()->isBusy(); }
    InEQControls *bandColumn(int band) const { return bandColumns[size_t(band)]; }
    const Ui::InputEQDlg &form() const { return ui; }

signals:
    void UpdataEQButton(int ch);
    void closeDlg(int ch);
    void UpdateMapBypass(int ch, bool geq);
    // Declared for the main window's wiring; the dialog never raises it.
    void UpdateEQByPass(int ch, bool bypass);

public slots:
    void SLOT_EQ_Changed(int band) { editor->bandEdited(band); }
    void SLOT_UpdateEQData(int marker) { editor->graphEdited(marker); }
    void SLOT_CheckEQByPass() { editor->checkBypass(); }
    void HiFreqValueChanged(int v) { editor->crossover()->commitFrequency(true, v); }
    void LoFreqValueChanged(int v) { editor->crossover()->commitFrequency(false, v); }

private slots:
    void on_QButton_ResetEQ_clicked() { editor->resetEq(); }
    void on_QButton_AllBYPASS_clicked() { editor->toggleAllBypass(); }
    void on_QBtn_PEQ_GEQ_clicked() { editor->togglePeqGeq(); }
    void on_QB_Mini_clicked() { showMinimized(); }
    void on_QB_Close_clicked();
    void on_QCOM_HiType_currentIndexChanged(int index) { editor->crossover()->pick(true, false, index); }
    void on_QCOM_HiOct_currentIndexChanged(int index) { editor->crossover()->pick(true, true, index); }
    void on_QCOM_LoType_currentIndexChanged(int index) { editor->crossover()->pick(false, false, index); }
    void on_QCOM_LoOct_currentIndexChanged(int index) { editor->crossover()->pick(false, true, index); }

private:
    void setChannelTexts();

    Ui::InputEQDlg ui;
    std::array<InEQControls *, BandCount> bandColumns{};
    EqEditor *editor = nullptr;
};
