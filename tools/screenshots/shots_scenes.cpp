// Renders the file menu, the program slot panel and the program dialogs, in Chinese and
// English, to PNG files in the given folder (default: the current folder). Runs headless.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "scenes/MCUPresetDlg.h"
#include "scenes/MCUPreset_Load_Save_Dlg.h"
#include "scenes/PresetFileBtn.h"
#include "scenes/PresetForm.h"
#include "scenes/SaveDlg.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

// Runs a nested event loop for 30 ms, so that pending layout, paint and timer events are handled
// before a picture is taken. It needs a living QApplication.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// Leaves the widget visible; the caller's scope ends its life. A second call with the same name
// replaces the first picture.
void save(QWidget &w, const QString &dir, const QString &name)
{
    w.show();
    settle();
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A stand-in for the master panel's dark area, so the panel is seen on its own background.
struct Host : QWidget
{
    Host()
    {
        // The style sheet selects by this name, so the background colour applies to the host alone
        // and isn't inherited by the panel placed on it.
        setObjectName(QStringLiteral("MainGain_Dlg"));
        setStyleSheet(QStringLiteral("QWidget#MainGain_Dlg{background:#5f5d5e;}"));
        // A QWidget subclass without its own painting draws a style sheet background only with
        // this attribute set.
        setAttribute(Qt::WA_StyledBackground);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // True for an unset variable as well as an empty one, so a platform chosen by the user is
    // kept. It must run before QApplication is constructed, which loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InitDataModel();
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Creates missing parent folders too, and does no harm when the folder is already there.
    QDir().mkpath(dir);
    int skin = 0;
    ThemeLoader::loadTheme(skin);

    StringToBytes(presetImages[0].groupName, 14, QStringLiteral("摇滚现场"));
    StringToBytes(presetImages[2].groupName, 14, QStringLiteral("Jazz Club"));
    // No device is opened here, so the flag is set by hand for the code that tests it.
    RequestFlags.linked = 1;
    SystemArea.state.currentProgram = 3;

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");

        // The file name says the reverse of the flag: locked gives "unlinked", not locked gives
        // "linked".
        for (bool locked : {false, true}) {
            QWidget bar;
            bar.setObjectName(QStringLiteral("bar"));
            bar.setStyleSheet(QStringLiteral("QWidget#bar{background:#e9e9e9;}"));
            bar.resize(200, 30);
            PresetFileBtn button(&bar);
            button.setObjectName(QStringLiteral("QB_File_Menu"));
            button.setText(lang == 1 ? QStringLiteral("File (F)") : QStringLiteral("文件(F)"));
            button.setGeometry(10, 5, 50, 20);
            button.setLocked(locked);
            bar.show();
            // popup returns at once, where exec would wait for a choice that nobody makes here.
            // The bar is shown first so that the button has a place on the screen to map from.
            button.menu()->popup(button.mapToGlobal(QPoint(0, button.height())));
            settle();
            // The menu is a window of its own, so a picture of the bar would not contain it.
            button.menu()->grab().save(dir + QStringLiteral("/filemenu_%1_%2.png").arg(tag, locked ? "unlinked" : "linked"));
            button.menu()->hide();
        }

        {
            // The host comes before the panel so that it is destroyed after it; the other way
            // round it would delete a child living on the stack.
            Host host;
            host.resize(235, 170);
            PresetForm panel(&host);
            panel.Retranslate();
            panel.SetCurrentPreset(2);
            save(host, dir, QStringLiteral("presetform_%1").arg(tag));
        }
        {
            Host host;
            host.resize(374, 93);
            MCUPresetDlg bar(&host);
            bar.Retranslate();
            save(host, dir, QStringLiteral("programbar_%1").arg(tag));
        }
        // One dialog class serves both jobs: true gives the "call" picture, false the "store"
        // picture.
        for (bool recall : {true, false}) {
            MCUPreset_Load_Save_Dlg dialog;
            dialog.Retranslate();
            dialog.SetMode(recall);
            save(dialog, dir, QStringLiteral("programdialog_%1_%2").arg(tag, recall ? "call" : "store"));
        }
        {
            SaveDlg dialog;
            dialog.SetProgram(1);
            save(dialog, dir, QStringLiteral("namedialog_%1").arg(tag));
        }
    }
    return 0;
}
