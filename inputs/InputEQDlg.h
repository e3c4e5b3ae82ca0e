#pragma once

// The equaliser and crossover of one input channel: the response graph, ten band columns, the
// high-pass and low-pass fields, and the bypass-all, reset and PEQ/GEQ buttons. The editor
// does the editing; this dialog gives it the input form, the columns and the key order.

#include "services/EqEditor.h"
#include "ui_InputEQDlg.h"

#include <array>

class InEQControls;

class InputEQDlg : public EqEditor
{
    Q_OBJECT

public:
    static constexpr int BandCount = InputBandCount;
    static constexpr int HighPassMarker = BandCount;
    static constexpr int LowPassMarker = BandCount + 1;

    explicit InputEQDlg(QWidget *parent = nullptr);
    ~InputEQDlg() override;

    void SetChannel(int ch);
    void Retranslate() override;

    bool isBypassAllEnabled() const { return canBypassAll(); }
    bool isTypeComboGuarded() const { return crossover()->isBusy(); }
    InEQControls *bandColumn(int band) const { return bandColumns[size_t(band)]; }
    const Ui::InputEQDlg &form() const { return ui; }

private:
    void setChannelTexts();

    Ui::InputEQDlg ui;
    std::array<InEQControls *, BandCount> bandColumns{};
};
