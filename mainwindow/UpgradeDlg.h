#pragma once

// The firmware upgrade dialog: the user picks the firmware file, and the device when several
// are present; the file is checked and loaded before the main window takes over.

#include "ui_UpgradeDlg.h"

#include <QDialog>

class QAction;
class QMenu;

class UpgradeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit UpgradeDlg(QWidget *parent = nullptr);

    // Checks firmwareFilePath and loads its images for the transfer; tells the user when the
    // file cannot be used.
    bool CheckFirmwareFile();

signals:
    // Asks the main window to end the link and list the devices into upgradeDevicePaths
    // (connected directly: the list is complete when the emit returns).
    void updateUSB();
    // The file is loaded and the device chosen: the main window starts the transfer.
    void openProcess();

public slots:
    void on_m_bBrowse_clicked();
    void on_QButton_Upgrade_clicked();
    void On_Select_USB(QAction *action);
    void on_QB_CloseDlg_clicked();
    void on_QButton_Cancle_clicked();

private:
    void startWith(int deviceIndex);

    Ui::UpgradeDlg ui;
    QString chosenPath; // the path last returned by the file dialog
    QMenu *deviceMenu = nullptr;
};
