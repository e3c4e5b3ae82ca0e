#pragma once

// The two buses behind device/HidDevice.h; used only by the HID layer itself.

#include "device/HidDevice.h"

#include <QRegularExpression>

namespace HidRawBus {
QList<HidDeviceInfo> enumerateAll();
std::unique_ptr<HidDevice> open(const QString &path, QString *error);
bool identify(const QString &path, HidDeviceInfo *info);
} // namespace HidRawBus

namespace VirtualBus {
// "VVVV-PPPP-RRRR-NAME.sock": vendor, product, release in lower-case hex, then the name.
const QRegularExpression &socketNamePattern();
// Identity from a socket file name; false when the name does not have the bus's form.
bool parseSocketName(const QString &fileName, HidDeviceInfo *info);
// The path of a device of the bus: the socket file's clean absolute path.
QString devicePath(const QString &directory, const QString &fileName);
bool isSocketFile(const QString &path);
QList<HidDeviceInfo> enumerateAll(const QString &directory);
std::unique_ptr<HidDevice> open(const QString &path, QString *error);
bool identify(const QString &path, HidDeviceInfo *info);
} // namespace VirtualBus
