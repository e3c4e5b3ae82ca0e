/*
 * Opens the program dialog from two buttons, one for recall and one for store. Both go through
 * openSlotDialog, which disposes of the former dialog before it makes a new one. The dialog's
 * closeDlg signal ends in SLOT_DeleteDlg, and the QPointer reads as null once the dialog has been
 * destroyed.
 */
#include "scenes/MCUPresetDlg.h"

#include "controls/ModalLoops.h"

#include "scenes/MCUPreset_Load_Save_Dlg.h"

MCUPresetDlg::MCUPresetDlg(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
}

MCUPresetDlg::~MCUPresetDlg()
{
    // The program dialog is a window of its own; it goes with the bar.
    delete slotDialog.data();
}

void MCUPresetDlg::CloseSlotDialog()
{
    if (!slotDialog)
        return;
    MCUPreset_Load_Save_Dlg *dialog = slotDialog;
    // Cleared before close(), so whatever runs during the close finds no dialog here and returns
    // early.
    slotDialog = nullptr;
    dialog->close();
    ModalLoops::DeleteWhenUnwound(dialog);
}

void MCUPresetDlg::openSlotDialog(bool recall)
{
    CloseSlotDialog();
    slotDialog = new MCUPreset_Load_Save_Dlg;
    connect(slotDialog, &MCUPreset_Load_Save_Dlg::closeDlg, this, &MCUPresetDlg::SLOT_DeleteDlg);
    slotDialog->SetMode(recall);
    slotDialog->show();
}

void MCUPresetDlg::on_QB_Read_MCUPreset_clicked()
{
    openSlotDialog(true);
}

void MCUPresetDlg::on_QB_Write_MCUPreset_clicked()
{
    openSlotDialog(false);
}

void MCUPresetDlg::SLOT_DeleteDlg()
{
    if (!slotDialog)
        return;
    slotDialog->hide();
    ModalLoops::DeleteWhenUnwound(slotDialog);
    slotDialog = nullptr;
}

void MCUPresetDlg::Retranslate()
{
    ui.retranslateUi(this);
    if (slotDialog)
        slotDialog->Retranslate();
}

void MCUPresetDlg::RefreshNames()
{
    if (slotDialog)
        slotDialog->UpdateButtonNames();
}
