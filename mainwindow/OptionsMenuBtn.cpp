/*
 * Builds the button that drops down the options menu and carries out or passes on what is picked
 * there. A click opens the menu below the button, and the chosen action's triggered signal runs
 * its slot. The link and upgrade slots only emit a signal for others to handle, while language,
 * factory reset and the about dialog are dealt with here. The language choice lives in the shared
 * currentLanguage and in the settings; the device's link state is read under dataLock.
 */
#include "mainwindow/OptionsMenuBtn.h"

#include "controls/GuiTimings.h"

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "base/SetLanguage.h"
#include "controls/MenuPicker.h"
#include "controls/ModalLoops.h"
#include "device/DataModel.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/Marlune.h"
#include "services/ShowMsgBox.h"

#include <QAction>
#include <QMenu>
#include <QMutexLocker>
#include <QTimer>

OptionsMenuBtn::OptionsMenuBtn(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);

    optionsMenu = new QMenu(this);
    optionsMenu->setObjectName(QStringLiteral("OptionsMenu"));
    languageAction = new QAction(this);
    inLinkAction = new QAction(this);
    outLinkAction = new QAction(this);
    upgradeAction = new QAction(this);
    resetAction = new QAction(this);
    aboutAction = new QAction(this);
    // This order is both the order on screen and the index that entry() takes: language is 0,
    // about is 5.
    for (QAction *a : {languageAction, inLinkAction, outLinkAction, upgradeAction, resetAction, aboutAction})
        optionsMenu->addAction(a);
    // Gives the actions their texts, so all six must exist by now.
    Retranslate();

    connect(languageAction, &QAction::triggered, this, &OptionsMenuBtn::On_Open_Language_Dlg);
    connect(inLinkAction, &QAction::triggered, this, &OptionsMenuBtn::On_Open_InLinkSet_Dlg);
    connect(outLinkAction, &QAction::triggered, this, &OptionsMenuBtn::On_Open_OutLinkSet_Dlg);
    connect(upgradeAction, &QAction::triggered, this, &OptionsMenuBtn::On_Open_Upgrade_Dlg);
    connect(resetAction, &QAction::triggered, this, &OptionsMenuBtn::ResetFactoryFunc);
    connect(aboutAction, &QAction::triggered, this, &OptionsMenuBtn::ShowAboutDlg);
    connect(this, &QPushButton::clicked, this, &OptionsMenuBtn::popupmenu);
}

// Returns null for an index outside the menu; with the six entries of the constructor, -1 and 6
// both do.
QAction *OptionsMenuBtn::entry(int index) const
{
    const QList<QAction *> all = optionsMenu->actions();
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

// tr() translates at the moment of the call, so this has to run again after a language switch for
// the menu to follow.
void OptionsMenuBtn::Retranslate()
{
    // The first entry names the language it switches to.
    languageAction->setText(tr("English"));
    inLinkAction->setText(tr("输入联调设置"));
    outLinkAction->setText(tr("输出联调设置"));
    upgradeAction->setText(tr("固件更新"));
    resetAction->setText(tr("恢复出厂设置"));
    aboutAction->setText(tr("关于"));
}

void OptionsMenuBtn::popupmenu()
{
    // The point (0, height()) is the button's lower left corner, so the menu opens directly
    // beneath it.
    MenuPicker::exec(optionsMenu, mapToGlobal(QPoint(0, height())));
}

void OptionsMenuBtn::On_Open_Language_Dlg()
{
    SetLanguage *language = SetLanguage::instance();
    // Any value other than Chinese switches to Chinese. The variable is set before setLanguage, so
    // code that runs during the switch already reads the new language.
    if (currentLanguage == LanguageChinese) {
        currentLanguage = LanguageEnglish;
        language->setLanguage(LanguageEnglish);
    } else {
        currentLanguage = LanguageChinese;
        language->setLanguage(LanguageChinese);
    }
    // Stored even when the switch failed: the choice is the user's.
    OpenSettings(settingsGroupSetting)
        .setValue(QString::fromLatin1(settingsKeyLang), currentLanguage);
}

void OptionsMenuBtn::On_Open_InLinkSet_Dlg()
{
    emit openInLinkDlg();
}

void OptionsMenuBtn::On_Open_OutLinkSet_Dlg()
{
    emit openOutLinkDlg();
}

void OptionsMenuBtn::On_Open_Upgrade_Dlg()
{
    emit openUpgradeDlg();
}

void OptionsMenuBtn::On_Open_SignalGen_Dlg()
{
    emit showSignalGen_Dlg();
}

void OptionsMenuBtn::On_Open_Advanced_Dlg()
{
    emit openAdv_Dlg();
}

void OptionsMenuBtn::On_Open_GuideFlag_Dlg()
{
    emit openGuideDlg();
}

void OptionsMenuBtn::ResetFactoryFunc()
{
    // Only the answer 1 goes on; any other result leaves the device as it is.
    if (ShowMsgBox(tr("是否恢复出厂设置？"), MsgWarning, ButtonsNoYes, 0) != 1)
        return;
    // Read after the question, so a device unplugged while it was open is noticed. The flag is
    // copied out so that the message box does not run with dataLock held.
    bool linked;
    {
        QMutexLocker lock(&dataLock);
        linked = RequestFlags.linked != 0;
    }
    if (!linked) {
        ShowMsgBox(tr("未找到设备！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    // After the menu and the question have closed.
    QTimer::singleShot(guiTimings.factoryResetDelayMs, this, [] {
        // Tested when the timer fires, as the window may have gone during the delay. The button is
        // the timer's context, so the call is dropped if the button is destroyed first.
        if (mainWindow)
            mainWindow->ResetFactory();
    });
}

void OptionsMenuBtn::ShowAboutDlg()
{
    // Built afresh each time: its device lines show the data of this moment.
    auto *about = new AboutDlg(nullptr);
    {
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        about->exec();
    }
    // The dialog has no parent to delete it, so it is handed over here, after the Scope of its
    // modal run has ended.
    ModalLoops::DeleteWhenUnwound(about);
}
