#pragma once

// The caption bar above the 19 input strips: the area's title on a rule, a caption over each
// strip column placed from the positions a strip measured, the input-type button, and the
// input link-options dialog that the options menu opens through it.

#include "outputs/LinkDialogHolder.h"
#include "outputs/SetLinkDlg.h"
#include "ui_InputTitleDlg.h"

#include <QWidget>

class NumLabel;

class InputTitleDlg : public QWidget
{
    Q_OBJECT

public:
    explicit InputTitleDlg(QWidget *parent = nullptr);
    ~InputTitleDlg() override;

    void Retranslate(bool captionsOnly);
    void PlaceColumnTitles();
    SetLinkDlg *linkOptionsDialog() const { return linkDialog->dialog(); }
    const Ui::InputTitleDlg &form() const { return ui; }

signals:
    void InputType_Clicked();
    void submitReg();
    // Declared for the main window's wiring; the bar never raises it.
    void USB_Click(bool connect);

public slots:
    void SetLink_clicked();
    void On_CloseSetLink();
    void On_SubmitReg();

private slots:
    void on_QB_SetInputType_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::InputTitleDlg ui;
    NumLabel *eqCaption;
    NumLabel *phaseCaption;
    NumLabel *gainCaption;
    NumLabel *muteCaption;
    LinkDialogHolder *linkDialog; // the input link-options dialog while it is open
};
