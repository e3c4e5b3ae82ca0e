#pragma once

// The 31-band equaliser and the crossover of one output: the response graph, 31 band columns,
// the high-pass and low-pass row, and the reset, bypass-all and PEQ/GEQ buttons. The editor
// does the editing; this dialog gives it the output form, the columns and the key order.

#include "services/EqEditor.h"
#include "ui_OutputEQDlg.h"

#include <array>

class OutEQControls;

class OutputEQDlg : public EqEditor
{
    Q_OBJECT

public:
    static constexpr int BandCount = OutputBandCount;
    static constexpr int HighPassPoint = BandCount;
    static constexpr int LowPassPoint = BandCount + 1;

    OutputEQDlg();
    ~OutputEQDlg() override;

    void SetChannel(int channel);
    void Retranslate() override;

    bool canBypass() const { return canBypassAll(); }
    bool isBusy() const { return crossover()->isBusy(); }
    OutEQControls *bandColumn(int band) const { return columns[size_t(band)]; }
    const Ui::OutputEQDlg &form() const { return ui; }

private:
    void setChannelTexts();

    Ui::OutputEQDlg ui;
    std::array<OutEQControls *, BandCount> columns{};
};
