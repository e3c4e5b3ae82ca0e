#pragma once

// The equaliser and crossover of one input channel: the response graph, ten band columns, the
// high-pass and low-pass fields, and the bypass-all, reset and PEQ/GEQ buttons. A frameless
// top-level window, one per input, created and destroyed by the main window. Every edit goes
// into editImage through the link-group layer; UpdataEQButton tells the main window which
// input changed so that the strips and the linked inputs' open dialogs follow.

#include "app/LanguageFollower.h"
#include "ui_InputEQDlg.h"

#include <QDialog>
#include <QRect>

#include <array>

class InEQControls;

class InputEQDlg : public QDialog, public LanguageFollower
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
    int Channel() const { return channel; }
    void UpdateFromData();
    void SetMapBypass(bool geq);
    void Retranslate() override;

    int CurrentBand() const { return currentBand; }
    bool isGEQMode() const { return geqMode; }
    bool isBypassAllEnabled() const { return bypassAllEnabled; }
    bool isTypeComboGuarded() const { return typeComboGuard; }
    InEQControls *bandColumn(int band) const { return bandColumns[size_t(band)]; }
    const Ui::InputEQDlg &form() const { return ui; }

signals:
    void UpdataEQButton(int ch);
    void closeDlg(int ch);
    void UpdateMapBypass(int ch, bool geq);
    // Declared for the main window's wiring; the dialog never raises it.
    void UpdateEQByPass(int ch, bool bypass);

public slots:
    void SLOT_EQ_Changed(int band);
    void SLOT_UpdateEQData(int marker);
    void SLOT_CheckEQByPass();
    void HiFreqValueChanged(int v);
    void LoFreqValueChanged(int v);

private slots:
    void on_QButton_ResetEQ_clicked();
    void on_QButton_AllBYPASS_clicked();
    void on_QBtn_PEQ_GEQ_clicked();
    void on_QB_Mini_clicked();
    void on_QB_Close_clicked();
    void on_QCOM_HiType_currentIndexChanged(int index);
    void on_QCOM_HiOct_currentIndexChanged(int index);
    void on_QCOM_LoType_currentIndexChanged(int index);
    void on_QCOM_LoOct_currentIndexChanged(int index);

private:
    bool ask(const QString &question, int buttons);
    void setButtonTexts();
    void setChannelTexts();
    void RefreshCrossover();
    void RefreshTypeCombo(bool high);
    void setFrequency(bool high, int v);
    void pickCrossover(bool high, bool slope, int index);
    void announceLinked(const QList<int> &touched);
    void moveHighlight(int band);
    void refreshColumns();

    Ui::InputEQDlg ui;
    std::array<InEQControls *, BandCount> bandColumns{};
    QRect graphRect;
    int currentBand = 0;
    int channel = 0;
    bool geqMode = false;
    bool bypassAllEnabled = false;
    bool typeComboGuard = false;
};
