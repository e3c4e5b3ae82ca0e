#pragma once

#include "ui_SetPhaseDlg.h"

#include <QDialog>
#include <QPixmap>

// The modal phase dialog of an output: polarity, and the bass phase carried by band 30 as an
// all-pass filter (20 = off; 21..200 is the all-pass frequency, shown as (v - 20) * 2 degrees).
// Writes editImage directly; linked outputs follow under the phase link option.
class SetPhaseDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SetPhaseDlg(QWidget *parent = nullptr);
    ~SetPhaseDlg() override;

    void SetChannel(int mode, int ch);
    int channel() const { return m_channel; }

signals:
    // The input forms are declared for the input side and never emitted: only outputs open it.
    void phaseInChanged(int ch);
    void phaseOutChanged(int ch);
    void Update_InControls(int ch);
    void Update_OutControls(int ch);

public slots:
    void on_QB_CloseDlg_clicked();
    void Slot_PhaseChanged(int v);
    void Slot_SliderPhaseChanged(int v);
    void on_QBtn_Phase_clicked();

private:
    void Refresh();
    void ApplyBassPhase(int v);

    Ui::SetPhaseDlg ui;
    int m_mode = 0;
    int m_channel = 0;
    QPixmap m_normalPicture;
    QPixmap m_invertedPicture;
};
