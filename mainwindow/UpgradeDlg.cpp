/*
 * Lets the user pick a firmware file, settles which device gets it, and loads the file before
 * handing over through openProcess(). The upgrade button has the device list filled through
 * updateUSB(); a single device goes straight to startWith(), while several are put in a menu whose
 * choice ends there too. The file path, the folder, the device list and the chosen index live
 * outside the class, so they outlast the dialog.
 */
#include "mainwindow/UpgradeDlg.h"

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "controls/FramelessWindow.h"
#include "controls/GuiTimings.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/FirmwareUpgrade.h"
#include "device/ValueHelpers.h"
#include "services/FileDialogs.h"
#include "services/ShowMsgBox.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

UpgradeDlg::UpgradeDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessOptions frame;
    frame.dragBottom = 24;
    FramelessWindow::install(this, frame);
    ui.m_EHexFile->setText(firmwareFilePath);
}

void UpgradeDlg::on_m_bBrowse_clicked()
{
    // The remembered folder may have gone since, for example with a removed drive; the file dialog
    // then starts at the root.
    if (!PathExists(firmwareFolder))
        firmwareFolder = QStringLiteral("/");
    const QString chosen = GetOpenFilePath(this, tr("请选择固件文件"), firmwareFolder,
                                           QStringLiteral("files(*.bin);;All files (*.*)"));
    if (!chosen.isEmpty()) {
        chosenPath = chosen;
        firmwareFilePath = chosen;
        firmwareFolder = QFileInfo(chosen).absolutePath();
        ui.m_EHexFile->setText(firmwareFilePath);
        QSettings file = OpenSettings(settingsGroupPcFile);
        file.setValue(QString::fromLatin1(settingsKeyHexName), firmwareFilePath);
        file.setValue(QString::fromLatin1(settingsKeyHexPath), firmwareFolder);
        return;
    }
    // Cancelling keeps the file chosen earlier, so the warning appears only when there is none.
    if (firmwareFilePath.isEmpty())
        ShowMsgBox(tr("请选择固件文件"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
}

void UpgradeDlg::on_QButton_Upgrade_clicked()
{
    // Emptied first, so that the count below reflects this press and not an earlier one.
    upgradeDevicePaths.clear();
    emit updateUSB();
    if (upgradeDevicePaths.isEmpty()) {
        ShowMsgBox(tr("没有连接可以打开！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    if (upgradeDevicePaths.size() == 1) {
        startWith(0);
        return;
    }
    // Several devices: the button's next press offers them.
    if (deviceMenu)
        deviceMenu->deleteLater();
    deviceMenu = new QMenu(this);
    // The text counts from 1 and the data from 0: the third device reads USB3 and carries index 2,
    // which On_Select_USB() passes on.
    for (int i = 0; i < upgradeDevicePaths.size(); ++i)
        deviceMenu->addAction(QStringLiteral("USB%1").arg(i + 1))->setData(i);
    connect(deviceMenu, &QMenu::triggered, this, &UpgradeDlg::On_Select_USB);
    ui.QButton_Upgrade->setMenu(deviceMenu);
}

void UpgradeDlg::On_Select_USB(QAction *action)
{
    startWith(action->data().toInt());
}

void UpgradeDlg::startWith(int deviceIndex)
{
    // Set before openProcess() is emitted, so that a directly connected slot already finds the
    // chosen device. When the file check fails the dialog stays open and another file can be
    // picked.
    upgradeDeviceIndex = deviceIndex;
    upgradeArmed = false;
    if (!CheckFirmwareFile())
        return;
    emit openProcess();
    close();
}

bool UpgradeDlg::CheckFirmwareFile()
{
    switch (LoadFirmwareFile(firmwareFilePath)) {
    case FirmwareFileCheck::Ok:
        return true;
    // Both failures show the same message, but only an unreadable file has its path forgotten;
    // cancelling the next browse then warns that no file is chosen. An invalid file keeps its
    // path.
    case FirmwareFileCheck::Unreadable:
        ShowMsgBox(tr("更新固件错误!"), MsgError, ButtonsOk, 0);
        firmwareFilePath.clear();
        return false;
    case FirmwareFileCheck::Invalid:
        break;
    }
    ShowMsgBox(tr("更新固件错误!"), MsgError, ButtonsOk, 0);
    return false;
}

void UpgradeDlg::on_QB_CloseDlg_clicked()
{
    close();
}

void UpgradeDlg::on_QButton_Cancle_clicked()
{
    close();
}
