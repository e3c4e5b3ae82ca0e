#pragma once

// The main source dialog: five checkable buttons (optical, coaxial, Bluetooth, high level, low
// level). It records the pick in pendingMainSource and tells the main window, which writes the
// main source. The same class is the first-run guide (guide mode), which shakes whenever it
// loses activation.

#include "base/LanguageFollower.h"
#include "ui_AudioSetDlg.h"

#include <QDialog>
#include <QList>

class QPushButton;

class AudioSetDlg : public QDialog, public LanguageFollower
{
    Q_OBJECT
public:
    explicit AudioSetDlg(QWidget *parent = nullptr);

    void SetGuideMode(bool on);
    bool isGuideMode() const { return guideMode; }
    void UpdateFromData();
    // Checks the button of a source code; a code outside 0..4 unchecks all five.
    void CheckSourceButton(int code);
    void Retranslate() override;

    const QList<QPushButton *> &sourceButtons() const { return buttons; }
    const Ui::AudioSetDlg &form() const { return ui; }

signals:
    void inputSourceChanged();
    void closeDlg();
    void ncActive(bool active);
    void showSetType();

private slots:
    void On_Source_Clicked();
    void on_QB_minimize_clicked();
    void on_QB_CloseDlg_clicked();
    void onNcActive(bool active);

protected:
    void changeEvent(QEvent *event) override;

private:
    void Shake();

    Ui::AudioSetDlg ui;
    bool guideMode = false;
    QList<QPushButton *> buttons;
};

// Asks whether analog inputs 15 and 16 should become the low-level AUX pair (question: the
// caller's translated text) and, when the user agrees, switches them: the levels of mix
// sources 22 and 23 of every output come from the speaker positions, bridged partners follow,
// and the main window's switch button and type labels show the new state. True when switched.
bool ConfirmLowLevelSwitch(const QString &question);
