/*
 * Each radio button stores its number in m_choice, and the remaining buttons end the dialog as
 * accepted or rejected.
 */
#include "outputs/Msg_LinkCH_Dlg.h"

#include "controls/FramelessWindow.h"

Msg_LinkCH_Dlg::Msg_LinkCH_Dlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessOptions frame;
    frame.dragBottom = 29; // the title strip
    FramelessWindow::install(this, frame);
}

void Msg_LinkCH_Dlg::on_QRB_LeftToRight_clicked()
{
    m_choice = 0;
}

void Msg_LinkCH_Dlg::on_QRB_RightToLeft_clicked()
{
    m_choice = 1;
}

void Msg_LinkCH_Dlg::on_QRB_NoCopy_clicked()
{
    m_choice = 2;
}

void Msg_LinkCH_Dlg::on_QB_CloseDlg_clicked()
{
    reject();
}

void Msg_LinkCH_Dlg::on_QB_next_clicked()
{
    accept();
}

// Same result as closing: the caller sees a rejection, while m_choice keeps the last picked
// number.
void Msg_LinkCH_Dlg::on_QB_skip_clicked()
{
    reject();
}
