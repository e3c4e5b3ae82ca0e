#pragma once

// The time-alignment window: the car interior seen from above, with two places (sets A and B)
// for each of the 36 speaker positions. Every output with a position is shown at its place as a
// position button (on/off, selection) and a delay box. Delays are edited in samples at 96 kHz
// and shown in the unit of delayUnit; delay-linked outputs follow by the same difference, the
// second output of a bridged pair follows its first and cannot be edited on its own.

#include "base/LanguageFollower.h"
#include "controls/MuteButton.h"
#include "controls/NumSpin.h"
#include "ui_DelayDlg.h"

#include <QDialog>
#include <QList>

class DelayArrowWidget;

// The indices into DelayDlg's allSpins of the boxes shown by its last refresh, ascending; the
// keyboard handling moves the focus along them.
extern QList<int> delaySpinOrder;

class DelayDlg : public QDialog, public LanguageFollower
{
    Q_OBJECT

public:
    static constexpr int PlaceCount = 72; // 36 positions, sets A and B

    explicit DelayDlg(QWidget *parent = nullptr);
    ~DelayDlg() override;

    void SelectChannel(int channel);
    void UpdateSelection();
    void UpdateFromData();
    void SetChannelMute();
    void UpdateBridgeSpins();
    void Retranslate() override;

    int CurrentChannel() const { return currentChannel; }
    // Place of an output (index into allSpins), or -1 when it is not shown.
    int PlaceOf(int output) const;
    // Every place's button and box, in place order; a place not shown yet is built (hidden) first.
    const QList<MuteButton *> &buttons();
    const Ui::DelayDlg &form() const { return ui; }
    const QList<NumSpin *> &spins();
    DelayArrowWidget *arrow() const { return arrowWidget; }
    bool isUnitBusy() const { return unitBusy; }

signals:
    void UpdateDelay(int channel);
    void closeDelayDlg();
    void delayUintChanged();
    // Kind 1: output channel was switched on or off at its place; touched: the channels
    // SetChannelOn wrote (the output, its mute-linked outputs, bridged partners).
    void chMuteClicked(int channel, int kind, const QList<int> &touched);

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_minimize_clicked();
    void DelayBtnClicked();
    void DelaySpinChanged(int value, int channel);
    void DelaySpinClicked();
    void On_DelayUint_CurChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showOutput(int place, int output, int delay, bool muted);
    // Sets the shown box of an output to a stored value without any signal.
    void showDelay(int output, int delay);
    void fillUnitBox();
    // A place's button and box are built the first time an output is shown there.
    void buildPlace(int place);
    // Puts a new button (or box) of a place where the form has it: on the dialog or in its row.
    void placeWidget(QWidget *w, int place, bool box, const QList<QWidget *> &built);
    bool isShown(int place) const;

    Ui::DelayDlg ui;
    int currentChannel = -1;
    bool unitBusy = false;
    DelayArrowWidget *arrowWidget = nullptr;
    QList<MuteButton *> allButtons; // nullptr while a place is not built
    QList<NumSpin *> allSpins;
    QList<int> secondOutputs;
    QList<QWidget *> rows; // the form's two-slot rows
};
