/*
 * Shows and edits the mute state and the signal routing of one output; the state itself lives in
 * editImage and SystemBlock.sigGenChannels, and the buttons mirror it. UpdateState ties the row to
 * an output, and until it has run with a valid one both click slots return at once. A click writes
 * under dataLock and then sets its button; a mute click also reports which channels it reached.
 */
#include "analysis/SignalCH_Form.h"

#include "analysis/AnalysisState.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QMutexLocker>

SignalCH_Form::SignalCH_Form(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    LoadSkin();
}

void SignalCH_Form::LoadSkin()
{
    const QString root = skinRoot + QStringLiteral("SignalGen/");
    ui.QBtn_Mute->setPixmapNames(root + QStringLiteral("Mute_Normal"), root + QStringLiteral("Mute_Focus"),
                                 root + QStringLiteral("Mute_Sel"), root + QStringLiteral("Mute_Sel_Focus"),
                                 QString(), QString());
    // The switch images carry the caption, so they follow the language.
    const QString lang = currentLanguage == 1 ? QStringLiteral("EN_Switch_") : QStringLiteral("CH_Switch_");
    ui.QBtn_CH_Switch->setPixmapNames(root + lang + QStringLiteral("Normal"), root + lang + QStringLiteral("Focus"),
                                      root + lang + QStringLiteral("Sel"), root + lang + QStringLiteral("Sel_Focus"),
                                      QString(), QString());
}

void SignalCH_Form::UpdateState(int output)
{
    // Keeps m_channel either -1 or a valid index, which the other methods rely on when they index
    // with it.
    if (output < 0 || output >= OutputCount)
        return;
    m_channel = output;
    ui.QSignal_CH_Info->setText(outputNames[output]);
    bool muted, routed;
    {
        QMutexLocker lock(&dataLock);
        muted = editImage.outputs[output].channelOn == 0;
        // Bit n stands for output n: with mask 0x0005, output 2 gives 5 >> 2 = 1 and is routed,
        // output 1 gives 2 & 1 = 0 and is not.
        routed = (uint16_t(SystemBlock.sigGenChannels) >> output) & 1;
    }
    ui.QBtn_Mute->setSelected(muted);
    ui.QBtn_CH_Switch->setSelected(routed);
}

void SignalCH_Form::Retranslate()
{
    LoadSkin();
    if (m_channel >= 0)
        ui.QSignal_CH_Info->setText(outputNames[m_channel]);
}

void SignalCH_Form::on_QBtn_Mute_clicked()
{
    if (m_channel < 0)
        return;
    bool muted = ui.QBtn_Mute->isSelected();
    TouchedChannels touched;
    {
        // A muted output is switched on; the mute-linked outputs follow here. A bridged second
        // output refuses the edit, and its button keeps showing so.
        QMutexLocker lock(&dataLock);
        touched = SetChannelOn(OutputSide, m_channel, muted);
        muted = editImage.outputs[m_channel].channelOn == 0;
    }
    ui.QBtn_Mute->setSelected(muted);
    // Emitted after dataLock is released, so a receiver can take the lock itself.
    emit chMute_Clicked(m_channel, touched);
}

void SignalCH_Form::on_QBtn_CH_Switch_clicked()
{
    if (m_channel < 0)
        return;
    const bool routed = ui.QBtn_CH_Switch->isSelected();
    {
        QMutexLocker lock(&dataLock);
        uint16_t mask = SystemBlock.sigGenChannels;
        if (routed)
            mask = uint16_t(mask & ~(1u << m_channel));
        else
            mask = uint16_t(mask | (1u << m_channel));
        SystemBlock.sigGenChannels = mask;
        // Only a selection made while a signal is on is remembered;
        // SignalGenDlg::ApplyTypeToChannels brings it back at the next switch-on.
        if (SystemBlock.sigGenType != 0) {
            sigGenChannelsRemembered = true;
            sigGenSavedChannels = mask;
        }
    }
    ui.QBtn_CH_Switch->setSelected(!routed);
}
