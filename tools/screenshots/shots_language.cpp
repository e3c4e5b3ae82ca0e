// Renders every modeless window of the program, all open together, in Chinese, after a switch
// to English and after the switch back, each at its least size, to PNG files in the given folder
// (default: the current folder). Runs headless. Also saves enlarged crops of the EQ dialogs'
// bottom rows and the large analyser's title band, where clipped texts would show.

#include "analysis/AnalysisState.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "inputs/InputTitleDlg.h"
#include "mainwindow/Marlune.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "outputs/OutputTitleDlg.h"
#include "tools/screenshots/ShotSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

void saveCrop(QWidget *w, const QRect &area, const QString &dir, const QString &name)
{
    const QPixmap shot = w->grab(area);
    shot.scaled(shot.size() * 2).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void saveAll(const QList<QWidget *> &windows, const QString &dir, const QString &stage)
{
    for (int i = 0; i < windows.size(); ++i) {
        QWidget *w = windows[i];
        const QString name = QStringLiteral("%1_%2_%3").arg(stage).arg(i, 2, 10, QLatin1Char('0')).arg(w->objectName());
        if (!w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")))
            qWarning("not saved: %s %dx%d", qPrintable(name), w->width(), w->height());
        if (w->objectName() == QLatin1String("InputEQDlg") || w->objectName() == QLatin1String("OutputEQDlg")) {
            saveCrop(w, QRect(0, 30, w->width(), 45), dir, name + QStringLiteral("_top"));
            saveCrop(w, QRect(0, w->height() - 80, w->width(), 80), dir, name + QStringLiteral("_bottom"));
        }
        if (w->objectName() == QLatin1String("RTADlg"))
            saveCrop(w, QRect(0, 0, w->width(), 50), dir, name + QStringLiteral("_title"));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::useOffscreenUnlessSet();
    InitDataModel();
    QApplication app(argc, argv);
    const Shots::PrivateSettings settings;
    const QString dir = Shots::outputFolder(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    SetLanguage::instance()->setLanguage(LanguageChinese);
    currentLanguage = LanguageChinese;

    Marlune window;
    window.RefreshAll();
    window.show();
    Shots::settle(150); // the analyser is built 50 ms after the window
    window.ShowInputEQDlg(4);
    window.SLOT_ShowOutputEQDlg(2);
    window.SLOT_ShowOutputHLPFDlg(2);
    window.SLOT_ShowDelayDlg(2);
    window.SLOT_Show_SignalGenDlg();
    window.SLOT_OpenInputSourceDlg();
    window.SLOT_OpenAudioMixDlg();
    window.inputTitle()->SetLink_clicked();
    window.outputTitle()->on_QB_SetLink_clicked();
    rtaBigWindow = true;
    window.SLOT_Build_RTA_Windows();
    Shots::settle(100);

    QList<QWidget *> windows{&window};
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible() && !qobject_cast<QMenu *>(top))
            windows << top;
    for (QWidget *w : windows) {
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        if (!least.isEmpty()) // a window without a layout keeps its one size
            w->resize(least);
    }
    Shots::settle(150);

    QAction *languageEntry = window.findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu"))->entry(0);
    saveAll(windows, dir, QStringLiteral("1zh"));
    languageEntry->trigger();
    Shots::settle(150);
    saveAll(windows, dir, QStringLiteral("2en"));
    languageEntry->trigger();
    Shots::settle(150);
    saveAll(windows, dir, QStringLiteral("3zh"));
    rtaBigWindow = false;
    window.CloseChannelDialogs();
    return 0;
}
