/*
 * Draws the caption bar above the input strips and passes its clicks on as signals. The
 * constructor adds four captions to those of the form and creates the holder of the link-options
 * dialog. PlaceColumnTitles moves the captions to the positions in InputColumnPositions, so a
 * strip has to be measured first.
 */
#include "inputs/InputTitleDlg.h"

#include "base/ThemeLoader.h"
#include "controls/NumLabel.h"
#include "controls/SkinFace.h"
#include "inputs/InputDlg.h"
#include "device/DataModel.h"

#include <QPainter>

namespace {

NumLabel *makeCaption(QWidget *parent, const char *name, int width)
{
    auto *caption = new NumLabel(parent);
    caption->setObjectName(QString::fromLatin1(name));
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    caption->setFixedWidth(width);
    return caption;
}

} // namespace

InputTitleDlg::InputTitleDlg(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    SkinFace::install(ui.QB_SetInputType,
                      SkinFaces::load(skinRoot + "Controls/Button_Normal", skinRoot + "Controls/Button_Focus"));
    // Hidden but still needed: PlaceColumnTitles uses its width to place the input-type button.
    ui.label_CHType_title->hide();
    eqCaption = makeCaption(this, "label_EQ_Title", 46);
    phaseCaption = makeCaption(this, "label_Phase_Title", 46);
    gainCaption = makeCaption(this, "label_Gain_Title", 60);
    muteCaption = makeCaption(this, "label_Mute_Title", 40);
    eqCaption->setText(QStringLiteral("EQ"));
    linkDialog = new LinkDialogHolder(InputSide, this);
    connect(linkDialog, &LinkDialogHolder::submitted, this, &InputTitleDlg::On_SubmitReg);
    // Captions only, since setupUi has just set the form's own texts.
    Retranslate(true);
}

InputTitleDlg::~InputTitleDlg() = default;

void InputTitleDlg::Retranslate(bool captionsOnly)
{
    phaseCaption->setText(tr("相位"));
    gainCaption->setText(tr("音量(dB)"));
    muteCaption->setText(tr("静音"));
    if (!captionsOnly)
        ui.retranslateUi(this);
}

void InputTitleDlg::PlaceColumnTitles()
{
    const InputColumnPositionData &c = InputColumnPositions;
    constexpr int row = 23;
    eqCaption->move(c.eqX, row);
    phaseCaption->move(c.phaseX, row);
    gainCaption->move(c.gainX, row);
    muteCaption->move(c.muteX, row);
    ui.QCHTypelabelName_Input->move(width() / 2 - ui.QCHTypelabelName_Input->width() / 2, 0);
    // Centre 200 and a hidden caption 60 wide give x = 200 - 30 + 3 = 173.
    ui.QB_SetInputType->move(c.positionCentre - ui.label_CHType_title->width() / 2 + 3, row);
    ui.label_link_title->move(c.linkCentre - ui.label_link_title->width() / 2, row);
}

void InputTitleDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QRect title = ui.QCHTypelabelName_Input->geometry();
    // A title at top 0 with height 20 has bottom 19, so the rule runs at y 9. Child widgets paint
    // after their parent, so the title covers it.
    const int y = (title.top() + title.bottom()) / 2;
    QPainter p(this);
    p.setPen(QColor("#787878"));
    p.drawLine(0, y, width(), y);
}

void InputTitleDlg::SetLink_clicked()
{
    linkDialog->open();
}

void InputTitleDlg::On_CloseSetLink()
{
    linkDialog->close();
}

void InputTitleDlg::On_SubmitReg()
{
    // Emitted before closing, so directly connected slots run while the dialog is still open.
    emit submitReg();
    linkDialog->close();
}

void InputTitleDlg::on_QB_SetInputType_clicked()
{
    emit InputType_Clicked();
}
