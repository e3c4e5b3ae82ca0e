#include "scenes/PresetFileBtn.h"

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "base/SharedGlobals.h"
#include "controls/GuiTimings.h"
#include "controls/ModalLoops.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "services/DeviceReadGuard.h"
#include "services/FileDialogs.h"
#include "services/MainWindowCalls.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "scenes/ProgramSlots.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMutexLocker>
#include <QShortcut>
#include <QTimer>

#include <utility>

namespace {

constexpr int suffixLength = 5; // ".jssh" and ".jsah"

QSettings fileSettings()
{
    return OpenSettings(settingsGroupPcFile);
}

} // namespace

PresetFileBtn::PresetFileBtn(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);

    fileMenu = new QMenu(this);
    fileMenu->setObjectName(QStringLiteral("PresetFileMenu"));
    saveSingle = new QAction(this);
    saveAll = new QAction(this);
    openSingle = new QAction(this);
    openAll = new QAction(this);
    saveSingle->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    openSingle->setShortcut(QKeySequence::Open);
    fileMenu->addAction(openSingle);
    fileMenu->addAction(saveSingle);
    fileMenu->addAction(openAll);
    fileMenu->addAction(saveAll);
    createMenu();

    connect(this, &QPushButton::clicked, this, &PresetFileBtn::popupmenu);
    connect(openSingle, &QAction::triggered, this, &PresetFileBtn::OnOpenSiglePreset);
    connect(saveSingle, &QAction::triggered, this, &PresetFileBtn::OnSaveSiglePreset);
    connect(openAll, &QAction::triggered, this, &PresetFileBtn::OnOpenAllPreset);
    connect(saveAll, &QAction::triggered, this, &PresetFileBtn::OnSaveAllPreset);
    // The two keys work anywhere in the button's window, menu closed.
    auto *saveKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this);
    saveKey->setContext(Qt::WindowShortcut);
    connect(saveKey, &QShortcut::activated, this, &PresetFileBtn::OnSaveSiglePreset);
    auto *openKey = new QShortcut(QKeySequence::Open, this);
    openKey->setContext(Qt::WindowShortcut);
    connect(openKey, &QShortcut::activated, this, &PresetFileBtn::OnOpenSiglePreset);

    setLocked(true);
    presetPathKey = QStringLiteral("Preset_Path");
    presetFolder = fileSettings().value(presetPathKey).toString();
    checkFolder();
}

void PresetFileBtn::createMenu()
{
    openSingle->setText(tr("加载 电脑上场景文件"));
    saveSingle->setText(tr("另存为 电脑上场景文件"));
    openAll->setText(tr("加载 整机场景"));
    saveAll->setText(tr("保存 整机场景"));
}

void PresetFileBtn::setLocked(bool locked)
{
    openAll->setEnabled(!locked);
    saveAll->setEnabled(!locked);
}

void PresetFileBtn::popupmenu()
{
    const ModalLoops::Scope loop;
    fileMenu->exec(mapToGlobal(QPoint(0, height())));
}

void PresetFileBtn::checkFolder()
{
    if (presetFolder.isEmpty() || !PathExists(presetFolder))
        presetFolder = QStringLiteral("/");
}

void PresetFileBtn::rememberFolder(const QString &path)
{
    presetFolder = QFileInfo(path).absolutePath();
    QSettings settings = fileSettings();
    settings.setValue(presetPathKey, presetFolder);
}

void PresetFileBtn::OnOpenSiglePreset()
{
    openPreset(true);
}

void PresetFileBtn::OnOpenAllPreset()
{
    openPreset(false);
}

void PresetFileBtn::openPreset(bool single)
{
    checkFolder();
    const QString path = GetOpenFilePath(this, single ? tr("打开电脑上的场景文件") : tr("打开电脑上整机场景"),
                                         presetFolder,
                                         QString::fromLatin1(single ? sceneFilter : machineFilter));
    if (path.isEmpty())
        return;
    if (RefuseWhileDeviceReads())
        return;

    {
        // The detector compares nothing while the images are rewritten.
        QMutexLocker lock(&dataLock);
        if (RequestFlags.linked)
            RequestFlags.requestPending = 1;
    }
    // The file's main source replaces the one the device plays, which the device keeps
    // reporting until the system block is written: as with the factory reset, those reports
    // must not put the old source back into the model before it is sent.
    if (!single) {
        if (MainWindowCalls *mainWindow = mainWindowCalls())
            mainWindow->RaiseSourceGuard();
    }
    if (!fileInfo.load(path, single)) {
        ShowMsgBox(single ? tr("场景文件错误！") : tr("加载整机场景错误！"), MsgError, ButtonsOk, guiTimings.passingNoticeMs);
        QMutexLocker lock(&dataLock);
        RequestFlags.requestPending = 0;
        return;
    }
    {
        // The operation's flag last, once the model holds the whole file.
        QMutexLocker lock(&dataLock);
        if (RequestFlags.linked) {
            if (single)
                RequestFlags.writeAllChannels = 1;
            else
                RequestFlags.writeWholeMachine = 1;
            sceneWriteBusy = 1;
        }
    }
    presetRecalled = true;
    nameProgramFromFile(path);
    emit updateControls(false);
}

void PresetFileBtn::OnSaveSiglePreset()
{
    checkFolder();
    const QString path = GetSaveFilePath(this, tr("另存为电脑上的场景文件"), presetFolder,
                                         QString::fromLatin1(sceneFilter));
    if (path.isEmpty())
        return;
    // While a re-plugged device is read the model still holds the device before it: the file
    // would not hold the device being read, and the name it gives would go to that device.
    if (RefuseWhileDeviceReads())
        return;
    rememberFolder(path);
    savePreset(path, true);
}

void PresetFileBtn::OnSaveAllPreset()
{
    checkFolder();
    machineSavePath = GetSaveFilePath(this, tr("保存整机场景"), presetFolder, QString::fromLatin1(machineFilter));
    if (machineSavePath.isEmpty())
        return;
    // Asked for now, the programs would be read once the device being read is known, and the
    // file and the name it gives would then belong to a device the user did not save from.
    if (RefuseWhileDeviceReads()) {
        machineSavePath.clear();
        return;
    }
    rememberFolder(machineSavePath);
    bool requested = false;
    {
        // A read of the stored programs asked for without a link would outlive it and write
        // the file, unasked, after some later connection.
        QMutexLocker lock(&dataLock);
        if (RequestFlags.linked) {
            RequestFlags.readAllPrograms = 1;
            requested = true;
        }
    }
    if (!requested) {
        machineSavePath.clear();
        ShowMsgBox(tr("保存整机场景错误！"), MsgError, ButtonsOk, guiTimings.passingNoticeMs);
    }
}

void PresetFileBtn::SaveAllPresetFile()
{
    // Only the read this button asked for writes a file, and only once.
    if (!machineSavePath.isEmpty())
        savePreset(std::exchange(machineSavePath, QString()), false);
}

void PresetFileBtn::LinkEnded()
{
    setLocked(true);
    if (machineSavePath.isEmpty())
        return;
    // The read of the stored programs was cut off: no file is written, and the user must not
    // take the lost-link notice for the whole story. The error follows once that notice is gone.
    machineSavePath.clear();
    cutOffSaveUnreported = true;
    QTimer::singleShot(0, this, &PresetFileBtn::reportCutOffSave);
}

void PresetFileBtn::reportCutOffSave()
{
    if (!cutOffSaveUnreported)
        return;
    if (QMsgBox *shown = currentNotice()) {
        connect(shown, &QObject::destroyed, this, &PresetFileBtn::reportCutOffSave, Qt::QueuedConnection);
        connect(shown, &QDialog::finished, this, &PresetFileBtn::reportCutOffSave, Qt::QueuedConnection);
        return;
    }
    RunOutsideModalBoxes(this, QStringLiteral("cut-off save"),
                         [this] {
                             if (!std::exchange(cutOffSaveUnreported, false))
                                 return;
                             ShowMsgBox(tr("保存整机场景错误！"), MsgError, ButtonsOk, guiTimings.passingNoticeMs);
                         });
}

void PresetFileBtn::savePreset(const QString &path, bool single)
{
    if (fileInfo.save(path, single)) {
        nameProgramFromFile(path);
        ShowMsgBox(single ? tr("保存场景成功！") : tr("保存整机场景成功！"), MsgNotice, ButtonsOk, guiTimings.passingNoticeMs);
    } else {
        ShowMsgBox(single ? tr("另存为电脑上场景保存错误！") : tr("保存整机场景错误！"), MsgError, ButtonsOk, guiTimings.passingNoticeMs);
    }
}

void PresetFileBtn::On_Open_ConfigPrint_Dlg()
{
    emit openCFP_Dlg();
}

void PresetFileBtn::nameProgramFromFile(const QString &path)
{
    if (!DeviceLinked())
        return;
    QString name = QFileInfo(path).fileName();
    name.chop(suffixLength);
    name = TruncateToDeviceBytes(name, 13);
    {
        QMutexLocker lock(&dataLock);
        // Bytes 0..13, zero-filled; 14 and 15 stay as they are.
        StringToBytes(editImage.groupName, 14, name);
        RequestFlags.writeProgramName = 1;
    }
    emit updateEffName();
}
