#include "mainwindow/AboutDlg.h"

#include "base/GlobalConfig.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/LinkQueues.h"
#include "device/ValueHelpers.h"

#include <QMutexLocker>

AboutDlg::AboutDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Moved by a press at most 24 px below its top edge; neither resized nor maximised.
    FramelessWindow::install(this);
    fillVersions();
}

void AboutDlg::fillVersions()
{
    QString version;
    QString deviceText;
    {
        QMutexLocker lock(&dataLock);
        version = deviceVersion;
        deviceText = DeviceInfoText();
    }
    ui.QLabel_About_softwareVersion->setText(QString::fromLatin1(pcVersionTag));
    ui.QLabel_About_DrivceVersion->setText(version);
    const QString product = QString::fromLatin1(productName);
    // A device of this product carries its serial number in its identification text.
    ui.QLabel_About_ModleName->setText(deviceText.contains(product, Qt::CaseSensitive)
                                           ? QStringLiteral("S/N: ") + deviceText
                                           : product);
}

void AboutDlg::on_QB_CloseDlg_clicked()
{
    close();
}
