#pragma once

#include "ui_Msg_LinkCH_Dlg.h"

#include <QDialog>

// A question before two channels are linked: copy left to right (0), right to left (1) or
// nothing (2). Run modally; the caller reads choice() after an accepted result.
class Msg_LinkCH_Dlg : public QDialog
{
    Q_OBJECT

public:
    explicit Msg_LinkCH_Dlg(QWidget *parent = nullptr);

    int choice() const { return m_choice; }

private slots:
    void on_QRB_LeftToRight_clicked();
    void on_QRB_RightToLeft_clicked();
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void on_QRB_NoCopy_clicked();

private:
    Ui::Msg_LinkCH_Dlg ui;
    int m_choice = 0;
};
