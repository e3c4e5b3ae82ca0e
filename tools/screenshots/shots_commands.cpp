// Renders the options menu, the channel menu, the type question, the about box (with and
// without a device) and the advanced settings, in Chinese and English, to PNG files in the
// given folder (default: the current folder). Runs headless.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/DeviceLink.h"
#include "device/LinkQueues.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/Advanced_Dlg.h"
#include "mainwindow/Marlune.h"
#include "services/MsgBoxDlg.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "services/ShowMsgBox.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>

#include <cstring>

namespace {

using Shots::settle;

void save(QWidget &w, const QString &path)
{
    w.show();
    settle();
    w.grab().save(path);
}

// Grabs the popup that a modal menu run opens, then closes it.
void grabPopupSoon(const QString &path)
{
    QTimer::singleShot(150, [path] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->grab().save(path);
            popup->close();
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::useOffscreenUnlessSet();
    InitDataModel();
    QApplication app(argc, argv);
    const QString dir = Shots::outputFolder(argc, argv);
    Shots::PrivateSettings settings; // the main window reads and writes settings
    int skin = 0;
    ThemeLoader::loadTheme(skin);

    Marlune window;
    window.RefreshAll();
    window.show();
    settle(200);

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");
        settle();

        auto *options = window.findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu"));
        grabPopupSoon(dir + QStringLiteral("/optionsmenu_%1.png").arg(tag));
        options->popupmenu();
        window.grab(QRect(0, 0, 420, 60)).save(dir + QStringLiteral("/topbar_%1.png").arg(tag));

        grabPopupSoon(dir + QStringLiteral("/channelmenu_%1.png").arg(tag));
        window.ShowCopyPasteMenu(OutputSide, 3, window.mapToGlobal(QPoint(900, 200)));

        {
            QMsgBox box(nullptr, QCoreApplication::translate("Marlune", "输出配置清空或恢复默认"), MsgNotice, ButtonsClearDefaultCancel, 0);
            save(box, dir + QStringLiteral("/typequestion_%1.png").arg(tag));
        }
        {
            // The refusal of an action answered while a device is still being read.
            QMsgBox box(nullptr, QCoreApplication::translate("DeviceReadGuard", "正在读取设备数据，请稍后再试！"), MsgWarning,
                        ButtonsOk, 0);
            save(box, dir + QStringLiteral("/stillreading_%1.png").arg(tag));
        }
        {
            deviceVersion.clear();
            std::memset(SystemArea.info.text, 0, sizeof SystemArea.info.text);
            AboutDlg about;
            save(about, dir + QStringLiteral("/about_nodevice_%1.png").arg(tag));
        }
        {
            deviceVersion = QStringLiteral("MPQZ-PV1.00");
            const char text[] = "  Quorvel QZ2026120001   ";
            std::memcpy(SystemArea.info.text, text, sizeof text - 1);
            AboutDlg about;
            save(about, dir + QStringLiteral("/about_device_%1.png").arg(tag));
        }
        for (int delay : {0, 30}) {
            SystemBlock.powerOffDelay = uint8_t(delay);
            ledChaserOn = delay != 0;
            Advanced_Dlg dialog;
            save(dialog, dir + QStringLiteral("/advanced_%1_%2.png").arg(tag).arg(delay));
        }
    }
    return 0;
}
