#pragma once

#include "ui_MsgBoxDlg.h"

#include <QDialog>
#include <QString>

// The skinned message box. Built and run by ShowMsgBox (mainwindow/ShowMsgBox.h); callers
// choose a kind (title and icon), a button set and an optional auto-close time.
class QMsgBox : public QDialog
{
    Q_OBJECT
public:
    QMsgBox(QWidget *parent, const QString &text, int kind, int buttonSet, int autoCloseMs);
    ~QMsgBox() override;

    // The answer of button set 5: 0 cancel (also Return, close, timer), 1 clear, 2 default.
    int answer() const { return result_; }
    int buttonSet() const { return buttonSet_; }
    int messageKind() const { return kind; }
    int autoCloseTime() const { return autoCloseMs; }

private slots:
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void on_QB_cancel_clicked();
    void on_QB_CloseDlg_clicked();

private:
    void applyKind();
    void applyButtonSet();

    int result_ = 0;
    Ui::QMsgBox form;
    int buttonSet_;
    int autoCloseMs;
    int kind;
    QString text;
};
