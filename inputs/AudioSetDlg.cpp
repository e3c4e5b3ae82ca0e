/*
 * Lets the user choose the main source and, in guide mode, shakes the window when it loses
 * activation. A click only records the choice in pendingMainSource and emits inputSourceChanged;
 * mainSource itself is read here but not written. The switch of inputs 15 and 16 to low level is a
 * free function, as the auxiliary source dialog asks the same question.
 */
#include "inputs/AudioSetDlg.h"

#include "base/SharedGlobals.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "services/MainWindowCalls.h"
#include "services/ShowMsgBox.h"

#include <QEvent>
#include <QMutexLocker>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

// Pairs count from 0 with two inputs each, so pair 7 holds inputs 2 * 7 + 1 = 15 and 16.
constexpr int PairFlagInputs15And16 = 7;

bool inputsAreHighLevel()
{
    QMutexLocker lock(&dataLock);
    return SystemBlock.inputPairFlags[PairFlagInputs15And16] != 0;
}

} // namespace

bool ConfirmLowLevelSwitch(const QString &question)
{
    // Asked without holding dataLock, so other users of the model are not blocked while the
    // message is open. An answer other than 1 changes nothing.
    if (ShowMsgBox(question, MsgNotice, ButtonsNoYes) != 1)
        return false;
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.inputPairFlags[PairFlagInputs15And16] = 0;
        // Runs under the same lock as the flag change, because functions that change the model
        // expect the caller to hold it.
        SyncAllBridgedOutputs();
    }
    // Called after the lock is released, and skipped when no main window is registered.
    if (MainWindowCalls *mainWindow = mainWindowCalls())
        mainWindow->UpdateHiAuxInputs();
    return true;
}

AudioSetDlg::AudioSetDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessWindow::install(this);
    // The list order is the source code order: CheckSourceButton and the click handler use the
    // position as the code.
    buttons = {ui.QB_Optical, ui.QB_Coaxial, ui.QB_BLE, ui.QB_Hilevel, ui.QB_AUX};
    for (QPushButton *button : qAsConst(buttons))
        connect(button, &QPushButton::clicked, this, &AudioSetDlg::On_Source_Clicked);
    connect(this, &AudioSetDlg::ncActive, this, &AudioSetDlg::onNcActive);
    UpdateFromData();
}

void AudioSetDlg::SetGuideMode(bool on)
{
    guideMode = on;
}

void AudioSetDlg::UpdateFromData()
{
    {
        QMutexLocker lock(&dataLock);
        // The pending choice follows the stored source, while the button marked below follows
        // displayedMainSource.
        pendingMainSource = SystemBlock.mainSource;
    }
    CheckSourceButton(displayedMainSource);
}

void AudioSetDlg::CheckSourceButton(int code)
{
    for (int k = 0; k < buttons.size(); ++k)
        buttons[k]->setChecked(k == code);
}

void AudioSetDlg::Retranslate()
{
    setWindowTitle(tr("输入音源种类选择"));
    ui.QWidget_Title_Label->setText(tr("主音源选择"));
    ui.QB_Optical->setText(tr("光纤"));
    ui.QB_Coaxial->setText(tr("同轴"));
    ui.QB_BLE->setText(tr("蓝牙"));
    ui.QB_Hilevel->setText(tr("高电平"));
    ui.QB_AUX->setText(tr("低电平"));
}

void AudioSetDlg::On_Source_Clicked()
{
    const int k = buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (k < 0)
        return;
    pendingMainSource = k;
    CheckSourceButton(k);
    if (k == SourceLowLevel && inputsAreHighLevel()
        && !ConfirmLowLevelSwitch(tr("当前输入15、16通道为高电平通道，是否切换成低电平通道？"))) {
        // Undoes the pending choice and the button mark made above, and no signal is sent.
        UpdateFromData();
        return;
    }
    emit inputSourceChanged();
}

void AudioSetDlg::on_QB_minimize_clicked()
{
    showMinimized();
}

void AudioSetDlg::on_QB_CloseDlg_clicked()
{
    firstRun = false;
    close();
    emit closeDlg();
}

void AudioSetDlg::changeEvent(QEvent *event)
{
    // Qt sends this event when the window gains or loses activation, and isActiveWindow already
    // gives the new state.
    if (event->type() == QEvent::ActivationChange)
        emit ncActive(isActiveWindow());
    QDialog::changeEvent(event);
}

void AudioSetDlg::onNcActive(bool active)
{
    if (guideMode && !active)
        Shake();
}

void AudioSetDlg::Shake()
{
    const QPoint p = pos();
    auto *shake = new QPropertyAnimation(this, "pos", this);
    shake->setDuration(500);
    shake->setLoopCount(2);
    static const int offsets[11][2] = {{-3, -3}, {6, 6}, {-6, 6}, {6, -6}, {-6, -6}, {6, 6},
                                       {-6, 6},  {6, -6}, {-6, -6}, {6, 6}, {-3, -3}};
    // The offsets are measured from the position at the start, not from the previous step. With
    // 500 ms per loop the steps are 50 ms apart, so p + (6, 6) is reached at 50 ms.
    for (int i = 0; i <= 10; ++i)
        shake->setKeyValueAt(i / 10.0, p + QPoint(offsets[i][0], offsets[i][1]));
    // The animation deletes itself at the end, so repeated shakes do not pile up as children of
    // the dialog.
    shake->start(QAbstractAnimation::DeleteWhenStopped);
}
