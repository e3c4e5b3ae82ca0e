// Renders the message box of every kind and the loading veil, in Chinese and English,
// to PNG files in the given folder (default: the current folder). Runs headless.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/QCustomProgressbar.h"
#include "services/LoadDisplayDlg.h"
#include "services/MsgBoxDlg.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QPainter>

using Shots::save;

// Each language pass builds its boxes and its window from scratch after the language is set, so no
// text from the previous pass can linger in a picture.
int main(int argc, char *argv[])
{
    // QApplication loads its platform plugin while it is constructed, so the platform has to be
    // settled before the next line.
    Shots::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QString dir = Shots::outputFolder(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);

    struct Sample {
        int kind, set;
        const char *zh, *en;
    };
    const Sample samples[] = {
        {1, 0, "未找到设备！", "Device not found!"},
        {2, 4, "是否恢复出厂设置？所有通道的设置将被覆盖。", "Restore the factory settings? Every channel setting will be overwritten."},
        {3, 0, "文件格式错误，无法加载。", "Wrong file format, cannot load."},
        {4, 0, "固件更新失败，请重新连接设备后再试。", "Firmware update failed. Reconnect the device and try again."},
        {5, 0, "固件更新成功！", "Firmware update completed!"},
        {6, 0, "USB连接已断开！", "USB disconnected!"},
        {7, 1, "无法打开设备。", "Cannot open the device."},
        {2, 5, "请选择通道类型操作", "Choose what to do with the channel types"},
        {1, 3, "三个按钮", "Three buttons"},
        {1, 6, "退出", "Quit"},
    };
    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        // The language is kept both in the SetLanguage object and in this global; the two are set
        // together, before a box or veil is built.
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");
        for (const Sample &s : samples) {
            QMsgBox box(nullptr, lang == 1 ? QString::fromUtf8(s.en) : QString::fromUtf8(s.zh), s.kind, s.set, 0);
            // Kinds 1 and 2 occur more than once in the table, so the file name carries the set as
            // well. A new sample needs an unused pair of kind and set, or it overwrites an earlier
            // picture.
            save(box, dir, QStringLiteral("msgbox_%1_kind%2_set%3").arg(tag).arg(s.kind).arg(s.set));
        }

        // The veil over a stand-in main window.
        QWidget window;
        window.resize(960, 600);
        window.setStyleSheet(QStringLiteral("background:#1b1d21;"));
        window.setAutoFillBackground(true);
        // Twelve strips of 70 pixels at a pitch of 78 leave gaps of 8; the last runs from 878 to
        // 948, inside the 960 wide window, which owns them all.
        for (int i = 0; i < 12; ++i) {
            auto *strip = new QWidget(&window);
            strip->setStyleSheet(QStringLiteral("background:#2c3036;border:1px solid #4a505a;"));
            strip->setGeometry(20 + i * 78, 60, 70, 500);
        }
        // Declared after the window, the veil is destroyed first, so the window never tries to
        // delete a child that lives on the stack.
        LoadDisplayDlg veil(&window);
        veil.hide();
        window.show();
        veil.setCoverRect(QRect(0, 0, window.width(), window.height()));
        veil.setMaxRange(35);
        veil.setPersent(13);
        save(window, dir, QStringLiteral("loading_%1_counting").arg(tag));
        veil.progressWidget()->setText(lang == 1 ? QStringLiteral("Upgrading...") : QStringLiteral("升级中..."));
        veil.progressWidget()->startAnimation();
        // The frames are stepped by hand, so the picture shows the animation thirty steps on
        // without waiting for them in real time.
        for (int i = 0; i < 30; ++i)
            veil.progressWidget()->nextAnimationFrame();
        save(window, dir, QStringLiteral("loading_%1_animated").arg(tag));
        veil.progressWidget()->stopAnimation();
    }
    return 0;
}
