#pragma once

// The equaliser and crossover editor of one channel, for either side: the response graph, the
// band columns, the whole-EQ commands (reset, bypass-all, PEQ/GEQ) with their questions, and
// the crossover group. The input and output EQ dialogs derive from it, own the form and the
// columns and hand them over; every edit goes into editImage through the link-group layer, and
// channelsEdited carries the channels that layer says it wrote, for the host to refresh. A frameless
// top-level window, one per channel, created and disposed of by the main window.

#include "base/LanguageFollower.h"
#include "controls/CrossoverGroup.h"
#include "device/DataModel.h"

#include <QList>
#include <QDialog>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>

class CCFStatic;
class EqBandColumn;
class myPushButton;

class EqEditor : public QDialog, public LanguageFollower
{
    Q_OBJECT

public:
    struct Widgets
    {
        CCFStatic *graph;
        myPushButton *reset, *allBypass, *peqGeq;
        CrossoverGroup::Boxes crossover;
    };
    template <class Form> static Widgets widgetsOf(CCFStatic *graph, const Form &ui)
    {
        return {graph, ui.QButton_ResetEQ, ui.QButton_AllBYPASS, ui.QBtn_PEQ_GEQ, CrossoverGroup::boxesOf(ui)};
    }

    EqEditor(ChannelSide side, QWidget *parent);

    int Channel() const { return m_channel; }
    int CurrentBand() const { return m_currentBand; }
    bool isGEQMode() const { return m_geqMode; }
    int bandCount() const { return int(m_columns.size()); }
    bool canBypassAll() const { return m_canBypassAll; }
    CrossoverGroup *crossover() const { return m_crossover; }

    // Everything shown again from editImage.
    void UpdateFromData();
    // The graph in GEQ (true) or PEQ mode with the bands reset, for a linked channel's switch.
    void SetMapBypass(bool geq);

signals:
    // The channels one edit wrote, as the link-group layer named them: the host refreshes
    // exactly these (strips and open dialogs).
    void channelsEdited(const QList<int> &touched);
    void closeDlg(int ch);
    void UpdateMapBypass(int ch, bool geq);
    // Declared for the main window's wiring; the dialog never raises it.
    void UpdateEQByPass(int ch, bool bypass);

public slots:
    // A column's stored edit: the band becomes the current one.
    void SLOT_EQ_Changed(int band);
    // A graph drag or selection.
    void SLOT_UpdateEQData(int marker);
    void SLOT_CheckEQByPass();
    void HiFreqValueChanged(int f) { m_crossover->commitFrequency(true, f); }
    void LoFreqValueChanged(int f) { m_crossover->commitFrequency(false, f); }

private slots:
    void on_QButton_ResetEQ_clicked();
    void on_QButton_AllBYPASS_clicked();
    void on_QBtn_PEQ_GEQ_clicked();
    void on_QCOM_HiType_currentIndexChanged(int index) { m_crossover->pick(true, false, index); }
    void on_QCOM_HiOct_currentIndexChanged(int index) { m_crossover->pick(true, true, index); }
    void on_QCOM_LoType_currentIndexChanged(int index) { m_crossover->pick(false, false, index); }
    void on_QCOM_LoOct_currentIndexChanged(int index) { m_crossover->pick(false, true, index); }
    void on_QB_Mini_clicked() { showMinimized(); }
    void on_QB_Close_clicked();

protected:
    // Called by the dialog once its form and columns exist.
    void setUpEditor(const Widgets &widgets, const QVector<EqBandColumn *> &columns);
    // Binds the editor to a channel and shows it.
    void setEditorChannel(int ch);
    // The command texts in the current language, and the crossover picks refused for busyMs.
    void retranslateEditor(int busyMs);
    // Keys walk the band editors band after band, each band's three fields in the given order;
    // the wheel may also step a focused crossover frequency.
    enum class BandField { Bandwidth, Freq, Gain };
    void registerKeys(int rank, const std::array<BandField, 3> &order, bool wheelStepsCrossover);

private:
    bool ask(const QString &question, int buttons);
    void setButtonTexts();
    void refreshColumns();
    void showWholeEqEdit(const TouchedChannels &touched);
    void moveHighlight(int band);
    void crossoverEdited(const TouchedChannels &touched);
    // The channels an edit reached besides this one; bridged partners follow their first
    // output in the main window.
    QList<int> others(const TouchedChannels &touched) const;

    ChannelSide m_side;
    Widgets m_widgets{};
    QVector<EqBandColumn *> m_columns;
    CrossoverGroup *m_crossover = nullptr;
    QRect m_graphRect;
    int m_channel = 0;
    int m_currentBand = 0;
    bool m_geqMode = false;
    bool m_canBypassAll = false;
};
