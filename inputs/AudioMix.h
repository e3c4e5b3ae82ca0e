#pragma once

// The auxiliary source dialog: six checkable buttons (five sources and off) and the attenuation
// of the main source. It writes auxSource and mainSourceLevel itself and tells the main window
// only that the auxiliary source changed.

#include "base/LanguageFollower.h"
#include "ui_AudioMix.h"

#include <QDialog>
#include <QList>

class QPushButton;

class AudioMix : public QDialog, public LanguageFollower
{
    Q_OBJECT
public:
    explicit AudioMix(QWidget *parent = nullptr);
    ~AudioMix() override;

    void UpdateFromData();
    void Retranslate() override;

    bool isBusy() const { return busy; }
    const QList<QPushButton *> &sourceButtons() const { return buttons; }
    const Ui::AudioMix &form() const { return ui; }

signals:
    void mixChanged();
    void closeDlg();

public slots:
    void SLOT_MainSourceDec(int value);

private slots:
    void On_Source_Clicked();
    void on_QB_CloseDlg_clicked();
    void on_QB_minimize_clicked();

private:
    void RefreshSourceButtons();
    void setBusyFor(int ms);

    Ui::AudioMix ui;
    int pick = 255;
    bool busy = false;
    QList<QPushButton *> buttons;
};
