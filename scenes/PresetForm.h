#pragma once

// The program slot panel of the master-volume panel: stores the current sound into one of the
// six programs in the device's memory, calls one back, or deletes one (right press on a
// program button). It never talks to the device: it copies names and records inside the model
// and sets request flags, which the link's change detector turns into the program transfers.

#include "ui_PresetForm.h"

#include <QList>
#include <QWidget>

class QPushButton;

class PresetForm : public QWidget
{
    Q_OBJECT
public:
    explicit PresetForm(QWidget *parent = nullptr);

    // Texts in the current language; check marks and mode stay.
    void Retranslate();
    // Checks program button index (0..5) and unchecks the others; any other index unchecks all.
    void SetCurrentPreset(int index);

    bool isRecallMode() const { return recallMode; }
    const QList<QPushButton *> &programButtons() const { return presetButtons; }

private slots:
    void OnClickPresetBtn();
    void on_QRBtn_Read_clicked();
    void on_QRBtn_Write_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void StoreProgram(int n);
    void RecallProgram(int index);
    void DeleteProgram(int n);
    void showCurrentProgram();

    Ui::PresetForm ui;
    QList<QPushButton *> presetButtons;
    bool recallMode = true;
};
