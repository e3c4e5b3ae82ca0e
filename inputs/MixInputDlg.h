#pragma once

// The mix matrix: 16 output columns by 24 mix-source rows, each cell a level field with a small
// slider. Every edit writes the output's mix level in editImage; the change detector sends it.
// Rows of inputs the main window does not show, the digital rows excluded by the main source
// and the columns of bridged partners are locked.

#include "ui_MixControl.h"
#include "ui_MixInputDlg.h"
#include "ui_MixRouteWidget.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <array>

class NumLabel;
class QKeyEvent;
class QLabel;

// One cell: the level of one source into one output.
class MixControl : public QWidget
{
    Q_OBJECT
public:
    explicit MixControl(QWidget *parent = nullptr);

    void setOutput(int output);
    void setSource(int source);
    int output() const { return out; }
    int source() const { return src; }
    bool isFocused() const { return focused; }
    void UpdateFromData();
    // Enables or disables the number field only; a disabled field shows the stored value again.
    void setCellEnabled(bool on);
    void UpdateSliderLook();
    NumSpin *field() const { return ui.QSP_MixEdit; }
    PixmapSlider *slider() const { return ui.QSlider_Mix; }

public slots:
    void On_SPMIXEdit_Changed(int value);
    void On_SliderMix_Changed(int value);
    void On_Spin_Clicked();
    void On_SpinFocus_Out();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void store(int value);

    Ui::MixControl ui;
    int out = -1;
    int src = -1;
    bool focused = false;
};

// One output column of 24 cells; the columns of outputs 13 and 15 carry a bridge overlay.
class MixRouteWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MixRouteWidget(QWidget *parent = nullptr);

    void setColumn(int output);
    int column() const { return out; }
    void UpdateFromData();
    void UpdateBridgeState();
    void RefreshCell(int source);
    MixControl *cell(int source) const { return cells[size_t(source)]; }
    QLabel *bridgeOverlay() const { return overlay; }

    // Top of the cell of a row inside its column; rows 6 and 7 are hidden and take no place.
    static int cellTop(int row);

private:
    Ui::MixRouteWidget ui;
    int out = -1;
    std::array<MixControl *, 24> cells{};
    QLabel *overlay = nullptr;
};

class MixInputDlg : public QDialog
{
    Q_OBJECT
public:
    explicit MixInputDlg(QWidget *parent = nullptr);
    ~MixInputDlg() override;

    // The open mixer, or null; its cells reach it through this.
    static MixInputDlg *current();

    bool KeyNavigate(QKeyEvent *event);
    void HighlightRow();
    MixRouteWidget *column(int output) const { return columns[size_t(output)]; }
    NumLabel *rowLabel(int source) const { return rowLabels[size_t(source)]; }
    // The enabled cell fields in keyboard order: column 0 rows 0..23, then column 1, ...
    QList<NumSpin *> enabledFields() const;

public slots:
    void InitMixData();

private slots:
    void on_btnMenu_Close_clicked();

private:
    Ui::MixInputDlg ui;
    std::array<MixRouteWidget *, 16> columns{};
    std::array<NumLabel *, 24> rowLabels{};
};
