#pragma once

// The name entry of a program store from the program dialogs: a frameless modal dialog whose
// field keeps at most 13 device bytes, cut at whole characters.

#include "ui_SaveDlg.h"

#include <QDialog>
#include <QString>

class SaveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit SaveDlg(QWidget *parent = nullptr);

    // Shows program n's number and fills the field with its stored name.
    void SetProgram(int n);
    // The trimmed name of the last confirmation.
    QString name() const { return enteredName; }

private slots:
    void SLOT_CheckEditLimit(const QString &text);
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void on_QB_CloseDlg_clicked();

private:
    Ui::SaveDlg ui;
    QString enteredName;
};
