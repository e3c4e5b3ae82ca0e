/*
 * Shows the link options of one side as tick boxes and writes them back on confirmation. SetMode
 * chooses the side and loads the boxes, so it has to run before the dialog is used. Confirming
 * stores the option array and the digit string, then emits submitRegData; the other two buttons
 * emit closeDlg and store nothing. Closing is left to the owner.
 */
#include "outputs/SetLinkDlg.h"

#include "controls/FramelessWindow.h"

#include "base/GlobalConfig.h"
#include "device/DataModel.h"

#include <QCheckBox>
#include <QMutexLocker>

SetLinkDlg::SetLinkDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessOptions frame;
    frame.dragBottom = 24; // the title strip
    FramelessWindow::install(this, frame);
    // The position in m_boxes is also the option's index in LinkTables, so the names in the form
    // must keep their numbers.
    for (int i = 0; i < LinkOptionCount; ++i)
        m_boxes << findChild<QCheckBox *>(QStringLiteral("QCB_Config%1").arg(i));
}

void SetLinkDlg::SetMode(int mode)
{
    m_mode = mode;
    uint8_t options[LinkOptionCount];
    {
        QMutexLocker lock(&dataLock);
        const uint8_t *side = mode == InputSide ? LinkTables.inputOptions : LinkTables.outputOptions;
        std::copy(side, side + LinkOptionCount, options);
    }
    for (int i = 0; i < LinkOptionCount; ++i)
        m_boxes[i]->setChecked(options[i] != 0);

    if (mode == InputSide) {
        // The inputs have no delay: close the gap its box would leave.
        const QPoint delayPos = ui.QCB_Config5->pos();
        const QPoint phasePos = ui.QCB_Config3->pos();
        const QPoint volumePos = ui.QCB_Config4->pos();
        ui.QCB_Config3->move(delayPos);
        ui.QCB_Config4->move(phasePos);
        ui.QCB_Config2->move(volumePos);
        ui.QCB_Config5->hide();
    }
    showTitle();
}

void SetLinkDlg::showTitle()
{
    const QString title = m_mode == InputSide ? tr("输入联调设置") : tr("输出联调设置");
    ui.QWidget_Title_Label->setText(title);
    setWindowTitle(title);
}

// The texts only: the boxes keep their ticks and places, nothing is confirmed.
void SetLinkDlg::Retranslate()
{
    ui.retranslateUi(this);
    showTitle();
}

void SetLinkDlg::on_QB_next_clicked()
{
    QString text;
    {
        QMutexLocker lock(&dataLock);
        uint8_t *options = m_mode == InputSide ? LinkTables.inputOptions : LinkTables.outputOptions;
        // Cleared first, so unticked options end as 0. Ticks on boxes 0, 2 and 5 set those three
        // entries to 1 and give the text 025.
        std::fill(options, options + LinkOptionCount, uint8_t(0));
        for (int i = 0; i < m_boxes.size(); ++i) {
            QCheckBox *box = m_boxes[i];
            if (box && box->objectName() == QStringLiteral("QCB_Config%1").arg(i) && box->isChecked()) {
                text += QString::number(i);
                options[i] = 1;
            }
        }
    }
    (m_mode == InputSide ? inputLinkText : outputLinkText) = text;
    emit submitRegData();
}

void SetLinkDlg::on_QB_skip_clicked()
{
    emit closeDlg();
}

void SetLinkDlg::on_QB_CloseDlg_clicked()
{
    emit closeDlg();
}
