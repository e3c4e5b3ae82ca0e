#pragma once

// The equaliser and crossover editor of one channel, for either side: the response graph, the
// band columns, the whole-EQ commands (reset, bypass-all, PEQ/GEQ) with their questions, and
// the crossover group. The input and output EQ dialogs own the form and the columns and hand
// them over; every edit goes into editImage through the link-group layer, and channelEdited
// names each channel whose strip and open dialog must follow.

#include "controls/CrossoverGroup.h"
#include "device/DataModel.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVector>

class CCFStatic;
class EqBandColumn;
class QWidget;
class myPushButton;

class EqEditor : public QObject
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

    // dialog: the window whose closing during a question counts as a declined question.
    EqEditor(ChannelSide side, QWidget *dialog, const Widgets &widgets, const QVector<EqBandColumn *> &columns);

    void setChannel(int ch);
    int channel() const { return m_channel; }
    int bandCount() const { return int(m_columns.size()); }
    int currentBand() const { return m_currentBand; }
    bool isGeqMode() const { return m_geqMode; }
    bool canBypassAll() const { return m_canBypassAll; }
    CrossoverGroup *crossover() const { return m_crossover; }

    // Everything shown again from editImage.
    void updateFromData();
    void checkBypass();
    // The graph in GEQ (true) or PEQ mode with the bands reset, for a linked channel's switch.
    void setMapBypass(bool geq);
    // The command texts in the current language, and the crossover picks refused for busyMs.
    void retranslate(int busyMs);

    // A column's stored edit (the band becomes the current one) and a graph drag or selection.
    void bandEdited(int band);
    void graphEdited(int marker);

    void resetEq();
    void toggleAllBypass();
    void togglePeqGeq();

signals:
    void channelEdited(int ch);
    void modeChanged(int ch, bool geq);

private:
    bool ask(const QString &question, int buttons);
    void setButtonTexts();
    void refreshColumns();
    void showWholeEqEdit();
    void moveHighlight(int band);
    void crossoverEdited(bool high, const TouchedChannels &touched);
    // The channels an edit reached besides this one; bridged partners follow their first
    // output in the main window.
    QList<int> others(const TouchedChannels &touched) const;

    ChannelSide m_side;
    QWidget *m_dialog;
    Widgets m_widgets;
    QVector<EqBandColumn *> m_columns;
    CrossoverGroup *m_crossover;
    QRect m_graphRect;
    int m_channel = 0;
    int m_currentBand = 0;
    bool m_geqMode = false;
    bool m_canBypassAll = false;
};
