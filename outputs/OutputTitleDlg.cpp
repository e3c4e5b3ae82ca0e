#include "outputs/OutputTitleDlg.h"

#include "controls/ModalLoops.h"
#include "device/DataModel.h"
#include "outputs/OutputDlg.h"
#include "outputs/SetLinkDlg.h"

#include <QPainter>

OutputTitleDlg::OutputTitleDlg(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    ui.QB_SetLink->hide();
    ui.QOutput_CHType_Title->hide();
}

OutputTitleDlg::~OutputTitleDlg()
{
    // The dialog has no parent: it would outlive its owner.
    delete m_linkDlg;
}

void OutputTitleDlg::PlaceColumnTitles()
{
    const int *p = OutputColumnPositions;
    constexpr int y = 23;
    ui.QOutput_EQ_Title->move(p[0], y);
    ui.QOutput_Delay_Title->move(p[1], y);
    ui.QOutput_Phase_Title->move(p[2], y);
    ui.QOutput_Gain_Title->move(p[3], y);
    ui.QOutput_Mute_Title->move(p[4], y);
    // Centred over the position buttons, as the hidden type caption would stand.
    ui.QOutput_SetType->move(p[5] - (ui.QOutput_CHType_Title->width() + 1) / 2 - 3, y);
    ui.label_link_title->move(p[6] - (ui.label_link_title->width() + 1) / 2, y);
    ui.QCHTypelabelName_Output->move((width() + 1) / 2 - (ui.QCHTypelabelName_Output->width() + 1) / 2, 0);
}

void OutputTitleDlg::Retranslate()
{
    ui.QOutput_Mute_Title->setText(tr("静音"));
    ui.QOutput_Delay_Title->setText(tr("延时"));
    ui.QOutput_Phase_Title->setText(tr("相位"));
    ui.QOutput_EQ_Title->setText(QStringLiteral("EQ"));
    ui.QOutput_Gain_Title->setText(tr("音量(dB)"));
    ui.QCHTypelabelName_Output->setText(tr("输出"));
    ui.QB_SetLink->setText(QString());
    ui.label_link_title->setText(tr("联调"));
    ui.QOutput_CHType_Title->setText(tr("类型"));
    ui.QOutput_SetType->setText(tr("重置"));
}

void OutputTitleDlg::paintEvent(QPaintEvent *)
{
    const QRect r = ui.QCHTypelabelName_Output->geometry();
    const int y = (r.top() + r.bottom()) / 2;
    QPainter p(this);
    p.setPen(QColor("#787878"));
    p.drawLine(0, y, width(), y);
}

void OutputTitleDlg::on_QOutput_SetType_clicked()
{
    emit OutputType_Clicked();
}

void OutputTitleDlg::on_QB_SetLink_clicked()
{
    if (m_linkDlg) {
        m_linkDlg->show();
        m_linkDlg->raise();
        m_linkDlg->activateWindow();
        return;
    }
    m_linkDlg = new SetLinkDlg;
    m_linkDlg->SetMode(OutputSide);
    connect(m_linkDlg, &SetLinkDlg::closeDlg, this, &OutputTitleDlg::On_CloseSetLink);
    connect(m_linkDlg, &SetLinkDlg::submitRegData, this, &OutputTitleDlg::On_SubmitReg);
    m_linkDlg->show();
}

void OutputTitleDlg::On_CloseSetLink()
{
    if (!m_linkDlg)
        return;
    SetLinkDlg *dlg = m_linkDlg;
    m_linkDlg = nullptr;
    dlg->close();
    // The request may come from inside the dialog's own signal.
    ModalLoops::DeleteWhenUnwound(dlg);
}

void OutputTitleDlg::On_SubmitReg()
{
    emit submitReg();
    On_CloseSetLink();
}
