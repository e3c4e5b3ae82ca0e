#pragma once

// The modal progress of a firmware upgrade. The user cannot close it: it stays until the
// transfer ends, closed by the main window (finish()) on success or failure.

#include "ui_UpgradeProcessDlg.h"

#include <QDialog>

class UpgradeProcessDlg : public QDialog
{
    Q_OBJECT
public:
    explicit UpgradeProcessDlg(QWidget *parent = nullptr);

    // The label shows the status with `text` as the progress.
    void SetStatusText(const QString &text);
    // count answered frames of packetTotal (packetTotal itself at the end).
    void SetPercent(int count);
    // Closes the dialog: the transfer has ended.
    void finish();

signals:
    void closeUSB(bool showMessage);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::UpgradeProcessDlg ui;
    double percentFactor = 0;
    int packetTotal = 0;
    int highestCount = 0;
    bool finished = false;
};
