#pragma once

#include "base/LanguageFollower.h"
#include "ui_RTADlg.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>

class FramelessWindow;
class NumLabel;
class RTA_ProgressBar;
class QTimer;

// The real-time analyser: 31 third-octave bars fed from the meter levels, in a small form
// embedded in the main window or a large frameless window of its own. Switching forms only
// sets rtaBigWindow and asks the main window to build a new analyser; everything that must
// survive lives in the process-wide values and in SystemBlock.rtaChannel.
class RTADlg : public QWidget, public LanguageFollower
{
    Q_OBJECT

public:
    static constexpr int BandCount = 31;

    explicit RTADlg(QWidget *parent = nullptr);

    bool isBigForm() const { return bigForm; }
    bool isMaximised() const;
    RTA_ProgressBar *bar(int band) const { return bars[size_t(band)]; }
    NumLabel *frequencyLabel(int i) const { return freqLabels[size_t(i)]; }
    bool isBusy() const { return busy; }

    void UpdateBars();
    void UpdateChannelCombo();
    void Retranslate() override;
    void ToggleMaximized();
    void SetResponseMode();

signals:
    void Rebuild_RTA_Window();
    void outCH_Changed(int channel);

public slots:
    void on_QB_Binding_clicked();
    void on_QB_RTA_ModelType_clicked();
    void on_QBtn_max_RTA_clicked();
    void UpdateFreqText_Postion();
    void On_ComboBox_CH_Changed(int index);
    void on_QCom_LMD_currentIndexChanged(int index);
    void SLOT_RTADB(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateModeTexts();
    void scheduleBarRepaint();
    void repaintBars();
    void onMaximisedChanged(bool maximised);

    Ui::RTADlg ui;
    const bool bigForm;
    QString imageRoot;
    std::array<RTA_ProgressBar *, BandCount> bars{};
    std::array<NumLabel *, 10> freqLabels{};
    QStringList bandNames;
    FramelessWindow *frame = nullptr;
    QTimer *barRepaint = nullptr;
    bool busy = false;
};
