#pragma once

#include "base/LanguageFollower.h"
#include "device/DataModel.h"
#include "ui_SetLinkDlg.h"

#include <QDialog>
#include <QList>

class QCheckBox;

// The link options of one side: which settings the channels of a link group share (EQ,
// crossover, mute, phase, gain, delay). Mode 3 edits the inputs, mode 4 the outputs. The dialog
// sets the options and the side's digit string on "确定"; its owner stores them and deletes it.
class SetLinkDlg : public QDialog, public LanguageFollower
{
    Q_OBJECT

public:
    explicit SetLinkDlg(QWidget *parent = nullptr);

    void SetMode(int mode);
    void Retranslate() override;
    int mode() const { return m_mode; }

signals:
    void closeDlg();
    void submitRegData();

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();

private:
    void showTitle();

    Ui::SetLinkDlg ui;
    int m_mode = OutputSide;
    QList<QCheckBox *> m_boxes; // entry i is "QCB_Config" + i
};
