#pragma once

#include "outputs/LinkDialogHolder.h"
#include "outputs/SetLinkDlg.h"
#include "ui_OutputTitleDlg.h"

#include <QWidget>

// The caption row above the output strips: column captions placed over the strips' measured
// columns, the button that resets the outputs' speaker positions, and the output link options
// dialog while it is open.
class OutputTitleDlg : public QWidget
{
    Q_OBJECT

public:
    explicit OutputTitleDlg(QWidget *parent = nullptr);
    ~OutputTitleDlg() override;

    void PlaceColumnTitles();
    void Retranslate();
    SetLinkDlg *linkDialog() const { return m_linkDlg->dialog(); }

signals:
    void OutputType_Clicked();
    void submitReg();

public slots:
    void On_CloseSetLink();
    void on_QB_SetLink_clicked();
    void On_SubmitReg();
    void on_QOutput_SetType_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::OutputTitleDlg ui;
    LinkDialogHolder *m_linkDlg;
};
