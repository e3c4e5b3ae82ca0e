#pragma once

// The advanced settings: the LED-chaser switch (a setting of the program only, "MQ_Flag") and
// the device's power-off delay (0..255 s, 0 = off; sent with system id 6 by the change
// detector). Modal, created for one showing by the main window; no control opens it.

#include "ui_Advanced_Dlg.h"

#include <QDialog>

class Advanced_Dlg : public QDialog
{
    Q_OBJECT
public:
    explicit Advanced_Dlg(QWidget *parent = nullptr);

    // One wheel step of the delay (the application-wide wheel handling calls these while a spin
    // box of the dialog has the focus).
    void stepDelayUp();
    void stepDelayDown();

public slots:
    void On_Spin_Changed(int value);
    void On_MQSwitch_clicked(bool checked);

private slots:
    void on_QB_CloseDlg_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::Advanced_Dlg ui;
};
