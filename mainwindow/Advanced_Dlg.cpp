#include "mainwindow/Advanced_Dlg.h"

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "services/KeyNavigation.h"

#include <QMutexLocker>
#include <QWheelEvent>

namespace {

int storedDelay()
{
    QMutexLocker lock(&dataLock);
    return SystemBlock.powerOffDelay;
}

void storeDelay(int value)
{
    QMutexLocker lock(&dataLock);
    SystemBlock.powerOffDelay = uint8_t(qBound(0, value, 255));
}

} // namespace

Advanced_Dlg::Advanced_Dlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Moved by a press at most 24 px below its top edge; neither resized nor maximised.
    FramelessWindow::install(this);

    ui.QBtn_MQ_Switch->setChecked(ledChaserOn);
    ui.QSP_DelayOff->setSpecialValueText(tr("关闭"));
    ui.QSP_DelayOff->setRange(0, 255);
    ui.QSP_DelayOff->setValue(storedDelay());
    // Connected after the value is set, so opening the dialog changes nothing.
    connect(ui.QSP_DelayOff, qOverload<int>(&QSpinBox::valueChanged), this, &Advanced_Dlg::On_Spin_Changed);
    connect(ui.QBtn_MQ_Switch, &QPushButton::clicked, this, &Advanced_Dlg::On_MQSwitch_clicked);
    // The wheel over the box steps it only through the application-wide rule, when focused.
    ui.QSP_DelayOff->installEventFilter(this);

    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankAdvanced;
    keys.wheelHandler = [this](QWheelEvent *event) {
        if (!ui.QSP_DelayOff->hasFocus())
            return false;
        if (KeyNavigation::wheelStepsUp(event))
            stepDelayUp();
        else
            stepDelayDown();
        return true;
    };
    KeyNavigation::registerWindow(this, keys);
}

bool Advanced_Dlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.QSP_DelayOff && event->type() == QEvent::Wheel) {
        // Not focused (or no main window to ask): the box is not stepped by a passing wheel.
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Advanced_Dlg::On_Spin_Changed(int value)
{
    if (value != storedDelay())
        storeDelay(value);
}

void Advanced_Dlg::On_MQSwitch_clicked(bool checked)
{
    ledChaserOn = checked;
    OpenSettings(settingsGroupSetting)
        .setValue(QString::fromLatin1(settingsKeyMqFlag), checked);
}

void Advanced_Dlg::stepDelayUp()
{
    if (ui.QSP_DelayOff->value() > 254)
        return;
    ui.QSP_DelayOff->setValue(storedDelay() + 1);
    storeDelay(ui.QSP_DelayOff->value());
}

void Advanced_Dlg::stepDelayDown()
{
    if (ui.QSP_DelayOff->value() <= 0)
        return;
    ui.QSP_DelayOff->setValue(storedDelay() - 1);
    storeDelay(ui.QSP_DelayOff->value());
}

void Advanced_Dlg::on_QB_CloseDlg_clicked()
{
    close();
}
