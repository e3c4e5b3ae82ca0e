#pragma once

#include "ui_ConfigPrint_Dlg.h"

#include <QDialog>

class FramelessWindow;
class PrintForm;

// The window of the installation and quotation sheet: a frameless, resizable dialog with its
// own title row, the sheet in a vertical scroll area and a bar of five commands, all of which
// the sheet carries out.
class ConfigPrint_Dlg : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigPrint_Dlg(QWidget *parent = nullptr);

    // Return or Enter anywhere in the program while the window exists.
    void NextCell();

    PrintForm *sheet() const { return printForm; }
    bool isMaximisedWindow() const;

signals:
    void CFP_Close();

public slots:
    void On_ResizePrint_Height(bool grow);
    void On_SaveRegDataOver();
    void on_QBtn_Print_Submit_clicked();
    void on_QBtn_OutputPDF_clicked();
    void on_QBtn_SaveCFP_clicked();
    void on_QB_minimize_clicked();
    void on_btnMenu_Max_clicked();
    void on_btnMenu_Close_clicked();
    void on_QBtn_SaveCurData_clicked();
    void on_QBtn_ClearData_clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Ui::ConfigPrint_Dlg ui;
    PrintForm *printForm = nullptr;
    FramelessWindow *frameHelper = nullptr;
};
