#pragma once

#include "ui_OutputDlg.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class QLabel;

// x positions of the output strip's columns, measured on the first shown strip after each
// layout, in strip coordinates: EQ, delay, phase, gain, mute, position-button centre,
// link-button centre. The output title bar places its captions over them.
extern int OutputColumnPositions[7];

// One output channel's row in the main window: gain, on/mute, phase, EQ curve, delay,
// speaker position and link group. It edits editImage only; the change detector sends.
class OutputDlg : public QWidget
{
    Q_OBJECT

public:
    explicit OutputDlg(QWidget *parent = nullptr);

    void SetChannel(int ch);
    int channel() const { return m_channel; }

    void UpdateGainMutePhase();
    void UpdateFromData();
    void Retranslate();
    void SetEQByPass(bool bypassed);
    void UpdateDelayButton();

    // Bridged pairs 12+13 and 14+15: the second strip of a pair is covered while bridged.
    void ShowBridgeOverlay(bool on);
    void ResizeBridgeOverlay();
    bool isOverlayShown() const { return m_overlayShown; }
    QLabel *bridgeOverlay() const { return m_bridgeOverlay; }

    void MeasureColumnPositions();

signals:
    void showEQDlg(int ch);
    void showHLPDlg(int ch);
    void showDelayDlg(int ch);
    void showSetLink();
    void Update_Controls(int ch);
    void updateDelayDlg(bool links);
    void CHPormpt_Clicked(int ch);
    void rightButtonClicked(int ch, QPoint globalPos);
    // The output was switched on or off; touched: the channels SetChannelOn wrote (the output,
    // its mute-linked outputs, bridged partners), empty when nothing changed.
    void chmuteClicked(int ch, const QList<int> &touched);
    void showPhaseDlg(int mode, int ch);

public slots:
    void UpdataEQButton();
    void CHGain_Changed(int v);
    void UpdateDelayCtrls();
    void on_QB_Phase_clicked();
    void on_QB_Mute_clicked();
    void on_QEQButton_clicked();
    void on_QB_Delay_clicked();
    void On_CHGain_Clicked();
    void UpdateCtrls();
    void on_QB_Link_doubleClicked();
    void On_RightButton_Clicked(QPoint globalPos);
    void SLOT_SliderGain(int v);
    void on_QB_Link_mouseClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class GainSource { Spin, Slider };
    void editGain(int v, GainSource source);
    void setPhaseTexts();

    Ui::OutputDlg ui;
    int m_channel = 0;
    QLabel *m_bridgeOverlay = nullptr;
    bool m_overlayShown = false;
};
