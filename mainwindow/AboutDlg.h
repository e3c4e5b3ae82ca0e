#pragma once

// The about box: the program's version tag, the connected device's version text and a model
// line that becomes the device's serial-number line when the device names this product.
// Built afresh for each showing, run modally, deleted when closed.

#include "ui_AboutDlg.h"

#include <QDialog>

class AboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDlg(QWidget *parent = nullptr);

    void fillVersions();

private slots:
    void on_QB_CloseDlg_clicked();

private:
    Ui::AboutDlg ui;
};
