#include "device/DeviceLink.h"

#include <algorithm>

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/HidNotifier.h"
#include "device/LinkQueues.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

// The link's own lines; silenced with QT_LOGGING_RULES="quorvel.link.debug=false".
Q_LOGGING_CATEGORY(linkLog, "quorvel.link")

QString devicePath;
QStringList devicePaths;
bool upgradeArmed = false;
QString firmwareFilePath;
QString firmwareFolder;
bool ledChaserOn = false;

namespace {

void setLinkFlags(bool linked, bool ioEnabled)
{
    QMutexLocker lock(&dataLock);
    RequestFlags.linked = linked ? 1 : 0;
    RequestFlags.ioEnabled = ioEnabled ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings and the claim

void ClearDeviceSettings()
{
    QSettings usb = OpenSettings(settingsGroupUsb);
    usb.remove(QString());
    usb.setValue(QString::fromLatin1(settingsKeyUsbName), QString::fromLatin1(productName));
}

bool WriteDeviceClaim()
{
    QSettings usb = OpenSettings(settingsGroupUsb);
    if (usb.status() == QSettings::NoError) {
        usb.setValue(QString::fromLatin1(settingsKeyUsbPath), devicePath);
        usb.sync();
    }
    return true;
}

void ReleaseDeviceClaim()
{
    QSettings usb = OpenSettings(settingsGroupUsb);
    if (!usb.value(QString::fromLatin1(settingsKeyUsbPath)).toString().isEmpty()) {
        usb.remove(QString::fromLatin1(settingsKeyUsbPath));
        usb.sync();
    }
}

bool IsPathFree(const QString &path)
{
    QSettings usb = OpenSettings(settingsGroupUsb);
    if (usb.status() != QSettings::NoError) {
        usb.setValue(QString::fromLatin1(settingsKeyUsbPath), path);
        return true;
    }
    return usb.value(QString::fromLatin1(settingsKeyUsbPath)).toString() != path;
}

bool OpenDevice()
{
    std::unique_ptr<HidDevice> device = Hid::open(devicePath);
    if (!device)
        return false;
    device->purge();
    Hid::setDeviceHandle(std::move(device));
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.ioEnabled = 1;
    }
    WriteDeviceClaim();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The controller

DeviceLink::DeviceLink(QObject *parent)
    : QObject(parent)
{
}

DeviceLink::~DeviceLink()
{
    EndLink();
}

void DeviceLink::RegisterDeviceNotifications()
{
    if (notifier)
        return;
    // No identity filter: any HID device arriving starts a connect attempt.
    notifier = new HidNotifier(this);
    connect(notifier, &HidNotifier::deviceArrived, this, &DeviceLink::onDeviceArrived);
    connect(notifier, &HidNotifier::deviceRemoved, this, &DeviceLink::onDeviceRemoved);
    if (!notifier->start())
        qWarning() << "device notifications unavailable";
}

bool DeviceLink::isLinked() const
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked != 0;
}

bool DeviceLink::EnumerateDevices()
{
    devicePaths = Hid::enumeratePaths();
    if (!devicePaths.isEmpty())
        return true;
    ClearDeviceSettings();
    QMutexLocker lock(&dataLock);
    RequestFlags.ioEnabled = 0;
    return false;
}

bool DeviceLink::ChooseDevicePath()
{
    if (!devicePath.isEmpty() && IsPathFree(devicePath))
        return true;
    if (!EnumerateDevices())
        return false;
    for (const QString &path : qAsConst(devicePaths)) {
        if (IsPathFree(path)) {
            devicePath = path;
            return true;
        }
    }
    devicePath.clear();
    return false;
}

bool DeviceLink::OpenFreeDevice()
{
    if (ChooseDevicePath() && OpenDevice())
        return true;
    QStringList tried;
    if (!devicePath.isEmpty())
        tried << devicePath;
    // The remembered path and the last enumeration may both be stale (a device that died
    // and came back elsewhere): try what they list, then look again before giving up.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            EnumerateDevices();
        for (const QString &path : qAsConst(devicePaths)) {
            if (tried.contains(path) || !IsPathFree(path))
                continue;
            tried << path;
            devicePath = path;
            if (OpenDevice())
                return true;
        }
    }
    devicePath.clear();
    return false;
}

bool DeviceLink::Connect()
{
    if (isLinked())
        return true;
    if (!OpenFreeDevice())
        return false;
    StartDeviceLink();
    return true;
}

void DeviceLink::StartDeviceLink()
{
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.linked = 1;
    }
    auto *comm = new DataCommunication;
    communication = comm;
    connect(comm, &QThread::finished, comm, &QObject::deleteLater);
    emit commCreated(comm);
    // The identification read is queued before the thread runs, so nothing is compared or
    // written before the device has been identified and read.
    comm->StartConnect();
    comm->start(QThread::TimeCriticalPriority);
    emit linkStarted(comm);
}

void DeviceLink::StopCommThread()
{
    DataCommunication *comm = communication;
    if (!comm)
        return;
    comm->Stop();
    comm->wait();
}

bool DeviceLink::CloseDevice()
{
    if (deviceHandle) {
        qCDebug(linkLog) << "CloseUSB";
        Hid::closeDeviceHandle();
        std::memset(inReport, 0, sizeof inReport);
        std::memset(outReport, 0, sizeof outReport);
    }
    setLinkFlags(false, false);
    // A recall or scene write cut off by the lost link must not skew the next one.
    ResetLinkSession();
    ReleaseDeviceClaim();
    emit deviceClosed();
    return true;
}

bool DeviceLink::EndLink()
{
    if (!isLinked())
        return false;
    StopCommThread();
    CloseDevice();
    return true;
}

void DeviceLink::onDeviceArrived(const QString &path)
{
    emit deviceArrived(path);
}

bool DeviceLink::connectOnArrival() const
{
    return !isLinked() && !upgradeArmed;
}

void DeviceLink::onDeviceRemoved(const QString &path)
{
    if (devicePath.isEmpty() || path.compare(devicePath, Qt::CaseInsensitive) != 0)
        return;
    bool ours;
    {
        QMutexLocker lock(&dataLock);
        ours = RequestFlags.ioEnabled && RequestFlags.linked;
    }
    if (ours) {
        // During an upgrade the command sent last tells a restart from a loss.
        int mode;
        int command;
        bool ended;
        {
            QMutexLocker lock(&dataLock);
            mode = RequestFlags.upgradeMode;
            command = UpgradeState.currentCommand;
            ended = UpgradeState.endAnswered;
        }
        if (mode && command == FwStart) {
            QMutexLocker lock(&dataLock);
            RequestFlags.ioEnabled = 0; // the restart into the loader; the thread re-opens
            return;
        }
        // The device restarts as soon as it has answered the end command, and a loaded machine
        // can report the removal before the thread has read that answer: the answer wait
        // decides, and a device gone without answering still fails the upgrade there.
        if (mode && (command == FwConnectBurst || command == FwEnd || ended))
            return;
        emit linkedDeviceRemoved();
        return;
    }
    // The failed transfer may have ended the link before the removal was reported; the
    // device is gone either way.
    if (!isLinked())
        devicePath.clear();
}

// ---------------------------------------------------------------------------------------------

namespace {

// The options are exactly the digits 0..5 of text; any other character counts for nothing.
void setOptionsFromText(const QString &text, uint8_t *options)
{
    std::fill(options, options + LinkOptionCount, uint8_t(0));
    for (const QChar ch : text) {
        const int d = ch.digitValue();
        if (d >= 0 && d < LinkOptionCount)
            options[d] = 1;
    }
}

} // namespace

void LoadRegistrySettings()
{
    {
        QSettings file = OpenSettings(settingsGroupPcFile);
        firmwareFilePath = file.value(QString::fromLatin1(settingsKeyHexName)).toString();
        firmwareFolder = file.value(QString::fromLatin1(settingsKeyHexPath)).toString();
        // Where the firmware dialog first opens: the user's documents, as for every file dialog
        // (the dialog creates the folder when it is missing), never the working folder.
        if (firmwareFolder.isEmpty())
            firmwareFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    {
        QSettings setLink = OpenSettings(settingsGroupSetLink);
        const bool stored = setLink.value(QString::fromLatin1(settingsKeySetLink)).toBool();
        inputLinkText = setLink.value(QString::fromLatin1(settingsKeyInputLink)).toString();
        outputLinkText = setLink.value(QString::fromLatin1(settingsKeyOutputLink)).toString();
        QString inputSource = inputLinkText;
        QString outputSource = outputLinkText;
        if (!stored) {
            // Until a link dialog has been confirmed both sides run on the defaults, whatever
            // strings are stored; only a missing one is filled in.
            const QString defaults = QString::fromLatin1(defaultLinkText);
            if (inputLinkText.isEmpty())
                setLink.setValue(QString::fromLatin1(settingsKeyInputLink), defaults);
            if (outputLinkText.isEmpty())
                setLink.setValue(QString::fromLatin1(settingsKeyOutputLink), defaults);
            inputLinkText = outputLinkText = inputSource = outputSource = defaults;
        }
        QMutexLocker lock(&dataLock);
        setOptionsFromText(inputSource, LinkTables.inputOptions);
        setOptionsFromText(outputSource, LinkTables.outputOptions);
    }
    {
        QSettings setting = OpenSettings(settingsGroupSetting);
        ledChaserOn = setting.value(QString::fromLatin1(settingsKeyMqFlag)).toBool();
    }
}
