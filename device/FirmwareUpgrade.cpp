/*
 * Loads a firmware file into the shared UpgradeState and then hands it out piece by piece as
 * command payloads. Loading checks size and tags, splits the file into DSP and MCU images and
 * computes the MCU checksum in advance. Building payloads consumes those images from the front, so
 * a file must be loaded again before a second transfer.
 */
#include "device/FirmwareUpgrade.h"

#include "device/DataModel.h"
#include "device/RegularFile.h"

#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

UpgradeStateData UpgradeState;
QStringList upgradeDevicePaths;
int upgradeDeviceIndex = 0;

uint8_t FirmwareImageChecksum(const QByteArray &mcuImage)
{
    // The XOR starts from 0x12 and skips the header: data bytes 0x01 and 0x03 give 0x12 -> 0x13 ->
    // 0x10, and an image with nothing after its header gives 0x12.
    uint8_t check = 0x12;
    for (int i = FirmwareMcuHeaderBytes; i < mcuImage.size(); ++i)
        check ^= uint8_t(mcuImage[i]);
    return check;
}

namespace {

bool hasTag(const QByteArray &bytes, int at, const char *tag)
{
    return bytes.size() >= at + 4 && std::memcmp(bytes.constData() + at, tag, 4) == 0;
}

} // namespace

FirmwareFileCheck LoadFirmwareFile(const QString &path)
{
    {
        QMutexLocker lock(&dataLock);
        const int lastCommand = UpgradeState.currentCommand; // the removal handling reads it later
        // The old images go before the file is opened, so a failed load leaves none behind to be
        // sent.
        UpgradeState = UpgradeStateData();
        UpgradeState.connectBurst = true;
        UpgradeState.currentCommand = lastCommand;
    }
    QFile file(path);
    if (!OpenRegularFile(file, path))
        return FirmwareFileCheck::Unreadable;
    // Sized before it is read: nothing larger than a DSP part and the largest MCU part.
    if (file.size() > FirmwareMaxSize)
        return FirmwareFileCheck::Invalid;
    const QByteArray bytes = file.read(FirmwareMaxSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        return FirmwareFileCheck::Unreadable;
    if (bytes.size() > FirmwareMaxSize)
        return FirmwareFileCheck::Invalid;

    UpgradeStateData loaded;
    loaded.connectBurst = true;
    const int size = bytes.size();
    // Size alone picks the layout: a file too short to reach the MCU tag offset must start with
    // WMCU, a longer one with WDSP. In the longer one the MCU part is optional.
    if (size < FirmwareMcuTagOffset) {
        // An MCU-only file needs at least one image byte: with none the transfer never ends.
        if (!hasTag(bytes, 0, "WMCU") || size <= FirmwareDspOffset)
            return FirmwareFileCheck::Invalid;
        loaded.mcuImage = bytes.mid(FirmwareDspOffset);
        loaded.imageChecksum = FirmwareImageChecksum(loaded.mcuImage);
        loaded.packetTotal = size / 48 + 6;
    } else {
        if (!hasTag(bytes, 0, "WDSP"))
            return FirmwareFileCheck::Invalid;
        loaded.dspImage = bytes.mid(FirmwareDspOffset, FirmwareDspSize);
        if (hasTag(bytes, FirmwareMcuTagOffset, "WMCU")) {
            loaded.mcuImage = bytes.mid(FirmwareMcuAfterDspOffset);
            loaded.imageChecksum = FirmwareImageChecksum(loaded.mcuImage);
        }
        loaded.packetTotal = (size - 5 - FirmwareDspSize) / 48 + FirmwareDspDataFrames + 6;
    }
    QMutexLocker lock(&dataLock);
    // The lock was free while the file was read, so the command is taken afresh here instead of
    // from the earlier copy.
    loaded.currentCommand = UpgradeState.currentCommand;
    UpgradeState = loaded;
    return FirmwareFileCheck::Ok;
}

void FirmwareCommandPayload(uint8_t *payload, int length, int command, bool last, int count)
{
    UpgradeStateData &s = UpgradeState;
    switch (command) {
    case FwMcuHeader: {
        const int n = std::min({FirmwareMcuHeaderBytes, length, int(s.mcuImage.size())});
        std::memcpy(payload, s.mcuImage.constData(), size_t(n));
        s.mcuImage.remove(0, FirmwareMcuHeaderBytes);
        break;
    }
    case FwMcuData: {
        const int n = std::min({count, length, int(s.mcuImage.size())});
        // The padding must come before the copy, which then overwrites its front and leaves 0xFF
        // behind the last image bytes.
        if (last)
            std::memset(payload, 0xFF, size_t(length));
        std::memcpy(payload, s.mcuImage.constData(), size_t(n));
        s.mcuImage.remove(0, n);
        break;
    }
    case FwDspData: {
        if (length < 4)
            break;
        // The target address goes first, low byte first: 0x00012345 is sent as 45 23 01 00.
        for (int i = 0; i < 4; ++i)
            payload[i] = uint8_t(s.dspAddress >> (8 * i));
        const int n = std::min({count, length - 4, int(s.dspImage.size())});
        std::memcpy(payload + 4, s.dspImage.constData(), size_t(n));
        s.dspImage.remove(0, n);
        if (!last)
            s.dspAddress += FirmwareDspFrameBytes;
        break;
    }
    // The checksum dates from loading, since the image has been consumed by the earlier frames.
    case FwEnd:
        if (length >= 1)
            payload[0] = s.imageChecksum;
        break;
    default: // start and erase: zero bytes
        break;
    }
}
