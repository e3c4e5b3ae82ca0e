#pragma once

// A small program bar, "预置音效" with the buttons "调用" and "存储", each opening the program
// dialog in its mode. Holds at most one program dialog.

#include "ui_MCUPresetDlg.h"

#include <QPointer>
#include <QWidget>

class MCUPreset_Load_Save_Dlg;

class MCUPresetDlg : public QWidget
{
    Q_OBJECT
public:
    explicit MCUPresetDlg(QWidget *parent = nullptr);
    ~MCUPresetDlg() override;

    void Retranslate();
    void RefreshNames();
    MCUPreset_Load_Save_Dlg *slotDialogShown() const { return slotDialog; }

private slots:
    void on_QB_Read_MCUPreset_clicked();
    void on_QB_Write_MCUPreset_clicked();
    void SLOT_DeleteDlg();

private:
    void CloseSlotDialog();
    void openSlotDialog(bool recall);

    Ui::MCUPresetDlg ui;
    QPointer<MCUPreset_Load_Save_Dlg> slotDialog;
};
