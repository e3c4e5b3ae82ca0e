#pragma once

// One input channel strip of the main window: name, link group, sensitivity, speaker position,
// mute, gain, phase and the EQ curve button of one of the 19 inputs, with its signal lamp.
// Every edit goes into the channel's record in editImage (and, as the input link options say,
// into the linked inputs' records); the change detector sends it. The strip never talks to the
// device.

#include "controls/SignalWidget.h"
#include "device/DataModel.h"
#include "ui_InputDlg.h"

#include <QString>
#include <QTimer>
#include <QWidget>

// Column positions measured on one strip, in strip coordinates; read by the input title bar
// and the main window.
struct InputColumnPositionData
{
    int switchX = 0;        // centre of the name label - 15: the high-level/AUX button
    int positionCentre = 0; // centre of the position button
    int eqX = 0;            // x of the EQ button
    int phaseX = 0;         // x of the phase button - 5
    int gainX = 0;          // x of the gain slider - 10
    int muteX = 0;          // x of the mute button - 6
    int linkCentre = 0;     // centre of the link button
};
extern InputColumnPositionData InputColumnPositions;

class InputDlg : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LampThreshold = 70; // a meter value above this is a signal

    explicit InputDlg(QWidget *parent = nullptr);
    ~InputDlg() override;

    void SetChannel(int ch);
    int Channel() const { return channel; }

    void UpdateFromData();
    void UpdateGainMutePhase();
    void UpdateTypeLabel(bool textsOnly);
    void UpdateTypeLabelStyle();
    void UpdateSensitivity();
    bool UpdatePositionLock();
    void UpdateLevelLamp();
    void SetEQByPass(bool bypassed);
    void Retranslate();
    void MeasureColumnPositions();

    bool isSensitivityGuarded() const { return sensitivityGuard; }
    bool isLampLit() const { return !lamp->isHidden(); }
    SignalWidget *signalLamp() const { return lamp; }
    QTimer *lampHoldTimer() { return &lampTimer; }
    const Ui::InputDlg &form() const { return ui; }

signals:
    void Update_Controls(int ch);
    void CHPormpt_Clicked(int ch);
    void rightButtonClicked(int ch, QPoint globalPos);
    // A speaker position was picked: the channel's crossover was reset to its defaults.
    void positionPicked(int ch);

public slots:
    void UpdataEQButton();
    void UpdateHLPCtrls();

private slots:
    void CHGain_Changed(int v);
    void SLOT_SliderGain(int v);
    void On_CHGain_Clicked();
    void On_RightButton_Clicked(QPoint globalPos);
    void SLOT_QEQButton_clicked();
    void on_QB_Mute_clicked();
    void on_QB_Phase_clicked();
    void on_QB_Link_mouseClicked();
    void on_comboBox_sensivy_currentIndexChanged(int index);
    void CloseSingle_Buffer();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setGain(int v, bool fromSlider);
    void toggle(myPushButton *button, QList<int> (*edit)(ChannelSide side, int ch, bool on));
    void setPhaseTexts();
    void setSliderLook(bool enabled);
    void setSensitivityLocked(bool locked, bool mouseTransparent);
    void lockPosition(bool locked);
    void blockPosition(bool blocked);
    void showPositionText();
    // The analog input's stored position as it is used: a code beyond the table counts as none.
    int shownPosition() const;
    void fitNameBesideLamp();
    bool isAnalog() const { return channel >= 3; }

    Ui::InputDlg ui;
    SignalWidget *lamp = nullptr;
    int channel = 0;
    bool sensitivityGuard = false;
    int sliderLook = -1; // the slider's pictures: 1 enabled, 0 disabled, -1 none yet
    QTimer lampTimer;
    QString highLevelText;
    int nameFontPx = -1; // pixel size the name label was given; -1 before the first fit
};
