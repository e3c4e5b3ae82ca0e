/*
 * Shows the caption row over the output strips and passes its button clicks on as signals.
 * PlaceColumnTitles reads the shared OutputColumnPositions, so it has to run after a strip has
 * been measured and again whenever the columns move. The link options dialog is opened and closed
 * through its holder.
 */
#include "outputs/OutputTitleDlg.h"

#include "base/ThemeLoader.h"
#include "controls/SkinFace.h"
#include "device/DataModel.h"
#include "outputs/OutputDlg.h"
#include "outputs/SetLinkDlg.h"

#include <QPainter>

OutputTitleDlg::OutputTitleDlg(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    SkinFace::install(ui.QOutput_SetType, SkinFaces::load(publicRoot + "Reset_Normal", publicRoot + "Reset_Focus"));
    ui.QB_SetLink->hide();
    // Hidden, yet still in use: PlaceColumnTitles takes its width to place the reset button.
    ui.QOutput_CHType_Title->hide();
    m_linkDlg = new LinkDialogHolder(OutputSide, this);
    connect(m_linkDlg, &LinkDialogHolder::submitted, this, &OutputTitleDlg::On_SubmitReg);
}

OutputTitleDlg::~OutputTitleDlg() = default;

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
    // Half the width is rounded up: a 41 px caption centred on 300 starts at 300 - 21 = 279.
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
    // The line runs at the caption's mid height; the caption, a child widget, is painted over it.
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
    m_linkDlg->open();
}

void OutputTitleDlg::On_CloseSetLink()
{
    m_linkDlg->close();
}

void OutputTitleDlg::On_SubmitReg()
{
    // Emitted before the close, so a directly connected listener can still reach the dialog
    // through linkDialog().
    emit submitReg();
    m_linkDlg->close();
}
