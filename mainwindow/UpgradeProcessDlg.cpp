#include "mainwindow/UpgradeProcessDlg.h"

#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/FirmwareUpgrade.h"

#include <QCloseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QStyleOption>

UpgradeProcessDlg::UpgradeProcessDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessOptions frame;
    frame.dragBottom = height(); // a press anywhere moves it
    FramelessWindow::install(this, frame);
    setAttribute(Qt::WA_TranslucentBackground);
    ui.QUpgrade_Bar->setRange(0, 0); // busy until the transfer has begun
    {
        QMutexLocker lock(&dataLock);
        packetTotal = UpgradeState.packetTotal;
    }
    percentFactor = packetTotal > 0 ? 100.0 / packetTotal : 0.0;
}

void UpgradeProcessDlg::SetStatusText(const QString &text)
{
    ui.Qlabel_Upgrade_Text->setText(tr("固件升级中，当前进度：%1").arg(text));
}

void UpgradeProcessDlg::SetPercent(int count)
{
    // Counts are coalesced on their way here; a late one never takes the display back
    // (past the end in particular).
    if (count < highestCount)
        return;
    highestCount = count;
    // Leaves the busy state from the third answered frame on (counts may arrive coalesced).
    if (ui.QUpgrade_Bar->maximum() == 0 && ui.QUpgrade_Bar->value() >= 2 && packetTotal > 0)
        ui.QUpgrade_Bar->setMaximum(packetTotal);
    if (count > 1)
        ui.QUpgrade_Bar->setValue(count);
    SetStatusText(QString::number(count * percentFactor, 'f', 2) + QLatin1Char('%'));
    if (count == packetTotal)
        ui.Qlabel_Upgrade_Text->setText(tr("固件更新完成！"));
}

void UpgradeProcessDlg::finish()
{
    finished = true;
    done(QDialog::Accepted);
}

void UpgradeProcessDlg::reject()
{
    if (finished)
        QDialog::reject();
}

void UpgradeProcessDlg::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of a transfer would leave the device half-written.
    if (finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// The background is the style sheet's (a translucent window paints nothing of its own).
void UpgradeProcessDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
