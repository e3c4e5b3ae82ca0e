#pragma once

// The master panel inside the main window: master volume and on/off, the main and auxiliary
// source buttons that open their dialogs, and the program slot panel at its top. It keeps no
// device data of its own; every edit is a write into the system block, which the link's change
// detector sends.

#include "ui_MainGain_Dlg.h"

#include <QWidget>

class MainGain_Dlg : public QWidget
{
    Q_OBJECT
public:
    explicit MainGain_Dlg(QWidget *parent = nullptr);

    void UpdateFromData();
    // The two source buttons for main source m (the auxiliary one from the model).
    void ShowAuxSource(int m);
    void Retranslate();

    // Text of a source code on the source buttons; empty for an unknown code.
    static QString SourceName(int code);
    // Text of a master volume: "关闭" for 0, otherwise v - 60 followed by "dB".
    static QString VolumeText(int v);

    PresetForm *presetForm() const { return ui.mPresetForm; }
    const Ui::MainGain_Dlg &form() const { return ui; }

signals:
    void openAudioMixDlg();
    void showInputSource();

public slots:
    void UpdateGainToEdit(int value);
    void Slot_MainGainAdd_Click();
    void Slot_MainGainRedu_Click();

private slots:
    void on_QButton_GainMute_clicked();
    void on_QAudioMix_clicked();
    void on_QMain_Gain_Button_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::MainGain_Dlg ui;
};
