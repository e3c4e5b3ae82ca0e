#include "services/DeviceReadGuard.h"

#include "controls/GuiTimings.h"
#include "device/LinkQueues.h"
#include "services/ShowMsgBox.h"

#include <QCoreApplication>

bool RefuseWhileDeviceReads()
{
    if (!ConnectReadRunning())
        return false;
    // Refused rather than held until the read ends: the answer was given about the settings
    // on screen, which the read is replacing.
    ShowMsgBox(QCoreApplication::translate("DeviceReadGuard", "正在读取设备数据，请稍后再试！"), MsgWarning, ButtonsOk,
               guiTimings.passingNoticeMs);
    return true;
}
