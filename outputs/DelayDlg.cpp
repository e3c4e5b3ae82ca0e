#include "outputs/DelayDlg.h"

#include "controls/GuiTimings.h"

#include "base/ThemeLoader.h"
#include "controls/DelayArrowWidget.h"
#include "controls/DelayUnit.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "services/KeyNavigation.h"

#include <QMutexLocker>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTimer>

QList<int> delaySpinOrder;

namespace {

constexpr int PositionCount = 36;

// Folder and base name of the pictures of each speaker symbol, in carIconGroups order.
const char *const symbolImages[][2] = {
    {"Sound/Left/", "L_Hight"},   {"Sound/Left/", "L_Gen"},    {"Sound/Right/", "R_Hight"},
    {"Sound/Right/", "R_Gen"},    {"Sound/Center/", "C_Hight"}, {"Sound/Center/", "C_Gen"},
    {"Sound/Pass/", "L_Pass"},    {"Sound/Pass/", "R_Pass"},    {"Sound/Pass/", "Pass"},
    {"Sound/Center/", "RC_Gen"},  {"Sound/Center/", "R_Hight"}, {"Sound/surround/", "Sur"},
};

int unitIndex(int unit)
{
    return qBound<int>(DelayUnitMs, unit, DelayUnitInch) - DelayUnitMs;
}

} // namespace

DelayDlg::DelayDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    FramelessWindow::install(this); // dragged by the title bar, y 0..24

    ui.QCOMBOX_DelayUint->setCurrentIndex(unitIndex(delayUnit));
    connect(ui.QCOMBOX_DelayUint, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DelayDlg::On_DelayUint_CurChanged);

    for (int n = 1; n <= PositionCount; ++n) {
        const QString code = QString::number(n);
        buttonsA << findChild<MuteButton *>(QStringLiteral("QBtn_CHDelay_") + code);
        spinsA << findChild<NumSpin *>(QStringLiteral("QSP_Delay_") + code);
        buttonsB << findChild<MuteButton *>(QStringLiteral("QBtn_CHDelayB_") + code);
        spinsB << findChild<NumSpin *>(QStringLiteral("QSP_DelayB_") + code);
    }
    allButtons = buttonsA + buttonsB;
    allSpins = spinsA + spinsB;

    for (int i = 0; i < PlaceCount; ++i) {
        NumSpin *spin = allSpins[i];
        spin->setType(delayUnit);
        spin->setRange(0, DelayMax);
        spin->setStyleSheet(QStringLiteral("NumSpin:disabled{border:none;color:#c0c1c1;background:transparent;}"));
        connect(spin, &NumSpin::spinClicked, this, &DelayDlg::DelaySpinClicked);
        connect(spin, &NumSpin::spinValue_Changed, this, &DelayDlg::DelaySpinChanged);
        connect(allButtons[i], &QPushButton::clicked, this, &DelayDlg::DelayBtnClicked);
    }

    for (size_t group = 0; group < carIconGroups.size() && group < std::size(symbolImages); ++group) {
        const QString base = skinRoot + QLatin1String(symbolImages[group][0]) + QLatin1String(symbolImages[group][1]);
        for (int code : carIconGroups[group]) {
            for (MuteButton *b : {buttonsA[code - 1], buttonsB[code - 1]})
                b->setPixmaps(base + "_Normal", base + "_Focus", base + "_Sel", base + "_Normal_Mute",
                              base + "_Focus_Mute", base + "_Sel_Mute");
        }
    }

    arrowWidget = new DelayArrowWidget(this);
    arrowWidget->setGeometry(305, 665, 300, 38);
    arrowWidget->hide();

    UpdateFromData();

    // Keys: the shown boxes in the order of the navigation list.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankDelay;
    keys.style = KeyNavigation::Style::List;
    keys.editors = [this] {
        QList<NumSpin *> shown;
        for (int index : delaySpinOrder)
            shown << allSpins.value(index);
        return shown;
    };
    KeyNavigation::registerWindow(this, keys);
}

DelayDlg::~DelayDlg()
{
    // Hidden while still whole: a spin box's commit on losing the focus calls this window.
    hide();
}

// ---------------------------------------------------------------------------------------------
// Places

int DelayDlg::PlaceOf(int output) const
{
    for (int i = 0; i < PlaceCount; ++i)
        if (!allSpins[i]->isHidden() && allSpins[i]->channel == output)
            return i;
    return -1;
}

void DelayDlg::showOutput(int place, int output, int delay, bool muted)
{
    MuteButton *button = allButtons[place];
    NumSpin *spin = allSpins[place];
    button->channel = output;
    button->setMuted(muted);
    button->show();
    spin->channel = output;
    spin->setValueChecked(delay);
    spin->show();
}

void DelayDlg::UpdateFromData()
{
    secondOutputs.clear();
    delaySpinOrder.clear();
    for (int i = 0; i < PlaceCount; ++i) {
        allButtons[i]->setMuted(false);
        allButtons[i]->hide();
        allSpins[i]->hide();
    }
    int position[OutputCount], delay[OutputCount];
    bool muted[OutputCount];
    {
        QMutexLocker lock(&dataLock);
        for (int p = 0; p < OutputCount; ++p) {
            position[p] = SystemBlock.outputPositions[p];
            delay[p] = editImage.outputs[p].delay;
            muted[p] = editImage.outputs[p].channelOn == 0;
        }
    }
    for (int p = 0; p < OutputCount; ++p) {
        if (secondOutputs.contains(p))
            continue;
        const int c = position[p];
        if (c < 1 || c > PositionCount)
            continue; // no position, or a stored code beyond the drawing: no place
        showOutput(c - 1, p, delay[p], muted[p]);
        int last = -1, count = 0;
        for (int d = 0; d < OutputCount; ++d) {
            if (position[d] == c) {
                ++count;
                last = d;
            }
        }
        if (count >= 2) {
            showOutput(PositionCount + c - 1, last, delay[last], muted[last]);
            secondOutputs << last;
        }
    }
    UpdateBridgeSpins();
    UpdateSelection();
    for (int i = 0; i < PlaceCount; ++i)
        if (!allSpins[i]->isHidden())
            delaySpinOrder << i;
    arrowWidget->hide();
}

void DelayDlg::UpdateBridgeSpins()
{
    bool pairOne, pairTwo;
    {
        QMutexLocker lock(&dataLock);
        pairOne = IsOutputBridged(12);
        pairTwo = IsOutputBridged(14);
    }
    for (int i = 0; i < PlaceCount; ++i) {
        if (allSpins[i]->isHidden())
            continue;
        const int output = allSpins[i]->channel;
        const bool covered = (output == 13 && pairOne) || (output == 15 && pairTwo);
        allButtons[i]->setEnabled(!covered);
        allSpins[i]->setEnabled(!covered);
    }
}

// ---------------------------------------------------------------------------------------------
// Selection

void DelayDlg::SelectChannel(int channel)
{
    currentChannel = channel;
    for (int i = 0; i < PlaceCount; ++i) {
        if (allSpins[i]->isHidden())
            continue;
        if (allSpins[i]->channel == channel) {
            allButtons[i]->setSelected(true);
            allSpins[i]->setFocus(Qt::OtherFocusReason);
        } else {
            allButtons[i]->setSelected(false);
        }
    }
    UpdateSelection();
}

void DelayDlg::DelaySpinClicked()
{
    auto *focused = qobject_cast<NumSpin *>(sender());
    for (int i = 0; i < PlaceCount; ++i) {
        const bool current = allSpins[i] == focused;
        if (current)
            currentChannel = allSpins[i]->channel;
        allButtons[i]->setSelected(current);
    }
    UpdateSelection();
}

void DelayDlg::UpdateSelection()
{
    if (currentChannel < 0 || currentChannel >= OutputCount)
        return;
    QList<int> linked;
    {
        QMutexLocker lock(&dataLock);
        linked = LinkedChannels(OutputSide, currentChannel, LinkDelay);
    }
    if (!linked.isEmpty())
        linked << currentChannel;
    for (int i = 0; i < PlaceCount; ++i)
        if (!allSpins[i]->isHidden() && linked.contains(allSpins[i]->channel))
            allButtons[i]->setSelected(true);
    arrowWidget->show();
    arrowWidget->setChannel(currentChannel);
}

// ---------------------------------------------------------------------------------------------
// Edits

void DelayDlg::showDelay(int output, int delay)
{
    for (int i = 0; i < PlaceCount; ++i)
        if (!allSpins[i]->isHidden() && allSpins[i]->channel == output)
            allSpins[i]->setValueChecked(delay);
}

void DelayDlg::DelaySpinChanged(int value, int channel)
{
    if (channel < 0 || channel >= OutputCount)
        return;
    // A box left without typing (the dialog focuses the selected one itself) keeps the stored
    // delay, and the linked outputs keep theirs.
    if (auto *box = qobject_cast<NumSpin *>(sender()); box && box->isCommittingUnedited())
        return;
    TouchedChannels touched;
    QList<int> stored;
    QList<bool> partner;
    {
        QMutexLocker lock(&dataLock);
        touched = SetDelay(channel, value);
        for (int t : touched) {
            stored << editImage.outputs[t].delay;
            partner << IsBridgedPartner(t);
        }
    }
    if (touched.isEmpty())
        return; // the value it already had
    emit UpdateDelay(channel);
    arrowWidget->setChannel(channel);
    for (int k = 0; k < touched.size(); ++k) {
        const int t = touched[k];
        if (t == channel)
            continue;
        showDelay(t, stored[k]);
        if (!partner[k])
            emit UpdateDelay(t);
    }
}

void DelayDlg::DelayBtnClicked()
{
    auto *button = qobject_cast<MuteButton *>(sender());
    if (!button || button->channel < 0 || button->channel >= OutputCount)
        return;
    const int ch = button->channel;
    {
        QMutexLocker lock(&dataLock);
        SetChannelOn(OutputSide, ch, button->isMuted());
    }
    emit chMuteClicked(ch, 1);
}

void DelayDlg::SetChannelMute()
{
    bool on[OutputCount];
    {
        QMutexLocker lock(&dataLock);
        for (int p = 0; p < OutputCount; ++p)
            on[p] = editImage.outputs[p].channelOn != 0;
    }
    for (int i = 0; i < PlaceCount; ++i) {
        const int output = allButtons[i]->channel;
        if (!allButtons[i]->isHidden() && output >= 0 && output < OutputCount)
            allButtons[i]->setMuted(!on[output]);
    }
}

// ---------------------------------------------------------------------------------------------
// Unit and language

void DelayDlg::On_DelayUint_CurChanged(int index)
{
    if (unitBusy) {
        // Refused while the box is refilled; once it is full again it shows the unit in use.
        if (ui.QCOMBOX_DelayUint->count() == 3 && index != unitIndex(delayUnit)) {
            const QSignalBlocker block(ui.QCOMBOX_DelayUint);
            ui.QCOMBOX_DelayUint->setCurrentIndex(unitIndex(delayUnit));
        }
        return;
    }
    if (index < 0 || index > 2)
        return;
    const int unit = DelayUnitMs + index;
    if (unit != delayUnit) {
        delayUnit = unit;
        for (NumSpin *spin : allSpins)
            spin->setType(unit, true);
    }
    emit delayUintChanged();
    arrowWidget->update();
}

void DelayDlg::fillUnitBox()
{
    ui.QCOMBOX_DelayUint->clear();
    ui.QCOMBOX_DelayUint->addItems({tr("毫秒"), tr("厘米"), tr("英寸")});
}

void DelayDlg::Retranslate()
{
    unitBusy = true;
    QTimer::singleShot(guiTimings.delayBusyMs, this, [this] { unitBusy = false; });
    setWindowTitle(tr("延时设置"));
    ui.QWidget_Title_Label->setText(tr("延时设置"));
    ui.QB_minimize->setText(QString());
    ui.QB_CloseDlg->setText(QString());
    fillUnitBox();
    arrowWidget->Retranslate();
    ui.QCOMBOX_DelayUint->setCurrentIndex(unitIndex(delayUnit));
}

// ---------------------------------------------------------------------------------------------
// Window

void DelayDlg::on_QB_minimize_clicked()
{
    showMinimized();
}

void DelayDlg::on_QB_CloseDlg_clicked()
{
    emit closeDelayDlg();
    close(); // deletes the dialog
}

void DelayDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
