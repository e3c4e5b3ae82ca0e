#pragma once

// The main window's options button: a menu of six entries (language, input and output link
// settings, firmware update, factory reset, about). Most entries only raise a signal that the
// main window has connected to the dialog in charge; the language entry switches the language
// itself, the reset entry asks first, and the about entry runs the about box.

#include <QPushButton>

class QAction;
class QMenu;

class OptionsMenuBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit OptionsMenuBtn(QWidget *parent = nullptr);

    // Sets the six entry texts in the current language.
    void Retranslate();

    QMenu *menu() const { return optionsMenu; }
    // The entries in menu order: 0 language, 1 input links, 2 output links, 3 firmware,
    // 4 factory reset, 5 about.
    QAction *entry(int index) const;

public slots:
    void popupmenu();
    void On_Open_Language_Dlg();
    void On_Open_InLinkSet_Dlg();
    void On_Open_OutLinkSet_Dlg();
    void On_Open_Upgrade_Dlg();
    void ResetFactoryFunc();
    void ShowAboutDlg();
    // Connected to no entry: the windows they open are opened by no control.
    void On_Open_SignalGen_Dlg();
    void On_Open_Advanced_Dlg();
    void On_Open_GuideFlag_Dlg();

signals:
    void openInLinkDlg();
    void openOutLinkDlg();
    void openUpgradeDlg();
    void showSignalGen_Dlg();
    void openAdv_Dlg();
    void openGuideDlg();

private:
    QMenu *optionsMenu = nullptr;
    QAction *languageAction = nullptr;
    QAction *inLinkAction = nullptr;
    QAction *outLinkAction = nullptr;
    QAction *upgradeAction = nullptr;
    QAction *resetAction = nullptr;
    QAction *aboutAction = nullptr;
};
