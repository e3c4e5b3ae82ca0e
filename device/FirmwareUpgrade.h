#pragma once

// Firmware upgrade state shared by the file check (GUI thread, before the transfer starts)
// and the I/O thread's transfer (DataCommunicationUpgrade.cpp), the firmware file format,
// and the payloads of the firmware commands.
//
// UpgradeState is touched only by the GUI thread before the thread starts and by the I/O
// thread during the transfer, always under dataLock.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Firmware command ids (system-id frames; the id travels in the channel byte).
enum FirmwareCommand : int {
    FwStart = 54,     // the device restarts into its loader
    FwMcuHeader = 55, // first 4 bytes of the MCU image
    FwMcuData = 56,   // 48 bytes of the MCU image, the last block 0xFF-filled
    FwEnd = 57,       // one byte: imageChecksum
    FwErase = 58,     // DSP erase
    FwDspData = 59,   // address (u32) and up to 44 bytes of the DSP image
    FwConnectBurst = 255, // not a frame: 32 pairs 0x43 0x11, no answer read
};

// Firmware file layout.
constexpr int FirmwareDspOffset = 4;
constexpr int FirmwareDspSize = 0x3FFFF;          // bytes 4..0x40002
constexpr int FirmwareMcuTagOffset = 0x40004;     // "WMCU" when an MCU part follows
constexpr int FirmwareMcuAfterDspOffset = 0x40008;
constexpr qint64 FirmwareMaxSize = 0x80007;       // a DSP part and the largest MCU part
constexpr int FirmwareDspFrameBytes = 44;
constexpr int FirmwareMcuFrameBytes = 48;
constexpr int FirmwareMcuHeaderBytes = 4;
constexpr int FirmwareDspDataFrames = 5957;       // full 44-byte frames of a whole DSP image

// Waits of the firmware transfer; tests shorten them.
struct UpgradeTimings
{
    int burstMs = 1000;        // the connect burst lasts this long
    int answerStepMs = 1000;   // unit of the answer waits (54: 5, 58: 40, 59: 10, 55: 10, 56: 2, 57: 2)
    int restartPauseMs = 5000; // after the start command, while the device restarts
    int idlePauseMs = 50;      // nothing left to queue
    int zeroReportWaitMs = 10; // after an answer report that is all zero, before it is judged
};

struct UpgradeStateData
{
    QByteArray dspImage;       // still to be sent; each data frame removes its bytes from the front
    QByteArray mcuImage;       // likewise
    int dspStep = 0;           // 0 start, 1 data, 2 end due, 3 done (MCU follows), 4 done
    uint32_t dspAddress = 0;   // address of the next DSP data frame
    int mcuStep = 0;           // 0 start, 1 header, 2 data, 3 end due, 4 done
    uint8_t imageChecksum = 0; // carried by the end command
    int packetTotal = 0;       // answered frames the progress counts to
    bool connectBurst = false; // the connect burst is still to be sent
    int currentCommand = 0;    // command id sent last in upgrade mode; kept after the upgrade
    bool endAnswered = false;  // the end command was answered: the device's restart that follows is expected
};
extern UpgradeStateData UpgradeState;

// Devices offered by the upgrade dialog and the chosen one.
extern QStringList upgradeDevicePaths;
extern int upgradeDeviceIndex;

// The check byte of an MCU image: 0x12 XOR every byte from index 4 on (0x12 for 4 bytes or fewer).
uint8_t FirmwareImageChecksum(const QByteArray &mcuImage);

enum class FirmwareFileCheck {
    Ok,
    Unreadable, // cannot be opened for reading
    Invalid,    // wrong tag, wrong size or no image
};

// Checks the firmware file at `path` and, when it is valid, loads its images into
// UpgradeState, which is reset first in any case: nothing of an earlier file carries over.
// Takes dataLock.
FirmwareFileCheck LoadFirmwareFile(const QString &path);

// The payload of a firmware command frame (installed as the frame builder's firmware payload
// source). Takes the image bytes it carries out of UpgradeState. The caller holds dataLock.
void FirmwareCommandPayload(uint8_t *payload, int length, int command, bool last, int count);
