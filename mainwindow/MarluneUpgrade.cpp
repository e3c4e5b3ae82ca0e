// The main window's part of the firmware upgrade: the upgrade and progress dialogs, listing

#include "controls/GuiTimings.h"
// and opening the device, the thread's signals, the re-open after the restart and the end.

#include "mainwindow/Marlune.h"

#include "controls/ModalLoops.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/FirmwareUpgrade.h"
#include "services/ShowMsgBox.h"
#include "mainwindow/UpgradeDlg.h"
#include "mainwindow/UpgradeProcessDlg.h"

#include <QMutexLocker>
#include <QTimer>

void Marlune::SLOT_Show_Upgrade_Dlg()
{
    auto *dialog = new UpgradeDlg;
    // Direct: the device list is complete when the dialog's emit returns.
    connect(dialog, &UpgradeDlg::updateUSB, this, &Marlune::SLOT_UpData_Usb_ForUpgrade, Qt::DirectConnection);
    // Queued: the progress runs once the upgrade dialog has closed.
    connect(dialog, &UpgradeDlg::openProcess, this, &Marlune::SLOT_Show_UpgradeProcess_Dlg, Qt::QueuedConnection);
    {
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        dialog->exec();
    }
    ModalLoops::DeleteWhenUnwound(dialog);
}

void Marlune::SLOT_Show_UpgradeProcess_Dlg()
{
    QTimer::singleShot(guiTimings.upgradeOpenDelayMs, this, &Marlune::OpenUpdateHex_Usb_Connect);
    auto *dialog = new UpgradeProcessDlg;
    connect(dialog, &UpgradeProcessDlg::closeUSB, this, qOverload<bool>(&Marlune::SLOT_USB_UnLink));
    progressDlg = dialog;
    {
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        dialog->exec();
    }
    progressDlg = nullptr;
    ModalLoops::DeleteWhenUnwound(dialog);
}

void Marlune::CloseUpgradeProgress()
{
    if (progressDlg)
        progressDlg->finish();
}

void Marlune::SLOT_UpData_Usb_ForUpgrade()
{
    SLOT_USB_UnLink(false);
    link->ListUpgradeDevices();
    ledChaserOn = true;
}

void Marlune::OpenUpdateHex_Usb_Connect()
{
    if (!progressDlg)
        return; // the progress was closed before its device was opened
    if (!link->OpenUpgradeDevice(upgradeDevicePaths.value(upgradeDeviceIndex))) {
        // Claimed elsewhere or gone: the upgrade ends here, not with a dialog left waiting.
        upgradeArmed = false;
        ledChaserOn = false;
        CloseUpgradeProgress();
        ShowMsgBox(tr("固件更新失败"), MsgUpgradeFailed, ButtonsOk, 0);
        return;
    }
    link->StartUpgradeLink();
}

void Marlune::wireUpgradeComm(DataCommunication *comm)
{
    const QPointer<DataCommunication> guarded(comm);
    const auto current = [this, guarded] { return guarded && link->comm() == guarded; };
    connect(comm, &DataCommunication::USB_Closed, this,
            [this, guarded] { RunForLink(QStringLiteral("unlink"), guarded, [this] { SLOT_USB_UnLink(); }); });
    connect(comm, &DataCommunication::submitPersent, this, [this, current](int count) {
        if (current())
            SLOT_SetHexPersent(count);
    });
    connect(comm, &DataCommunication::showHexProcess, this, [this, current](const QString &text) {
        if (current())
            SLOT_SetHexProcess(text);
    });
    connect(comm, &DataCommunication::ReOpenUSB, this, [this, guarded, current] {
        if (current())
            SLOT_UpData_ReOpenUSB();
        if (guarded)
            guarded->ReopenDone(); // the thread waits for this (or for its stop)
    });
    connect(comm, &DataCommunication::closeUpDateHex, this, [this, current] {
        if (current())
            SLOT_Close_UpdateHex_Func();
    });
}

void Marlune::SLOT_UpData_ReOpenUSB()
{
    if (!link->ReopenUpgradeDevice())
        SLOT_USB_UnLink(true);
}

void Marlune::SLOT_Close_UpdateHex_Func()
{
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.upgradeMode = 0;
    }
    upgradeArmed = false;
    SLOT_USB_UnLink(false);
    CloseUpgradeProgress();
    ShowMsgBox(tr("固件更新完成！"), MsgUpgradeDone, ButtonsOk, 0);
}

void Marlune::SLOT_SetHexPersent(int count)
{
    if (progressDlg)
        progressDlg->SetPercent(count);
}

void Marlune::SLOT_SetHexProcess(const QString &text)
{
    if (progressDlg)
        progressDlg->SetStatusText(text);
}

UpgradeProcessDlg *Marlune::upgradeProgress() const
{
    return progressDlg;
}
