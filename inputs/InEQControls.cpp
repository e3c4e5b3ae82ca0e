/*
 * Builds one input EQ band column on the shared EqBandColumn: columnLayout supplies object names,
 * rectangles and the bypass picture, and the constructor passes the base's edit signals on as
 * eqChanged and checkByPass.
 */
#include "inputs/InEQControls.h"

#include "device/DataModel.h"

namespace {

EqBandColumn::Layout columnLayout()
{
    // Names and rectangles run in the same order, from the number label to the bypass button.
    return {{QStringLiteral("QLabel_EQ_Number"), QStringLiteral("QSP_Freq"), QStringLiteral("QSP_Q"),
             QStringLiteral("QSP_dB"), QStringLiteral("QSlider_EQ_DB"), QStringLiteral("QB_ByPass")},
            {QRect(1, 3, 35, 16), QRect(1, 22, 35, 20), QRect(1, 44, 35, 20), QRect(1, 66, 35, 20),
             QRect(7, 96, 16, 80), QRect(10, 181, 16, 16)},
            QStringLiteral("EQ/EQByPass_Focus")};
}

} // namespace

InEQControls::InEQControls(QWidget *parent)
    : EqBandColumn(InputSide, columnLayout(), parent)
{
    setObjectName(QStringLiteral("InEQControls"));
    resize(82, 405);
    connect(this, &EqBandColumn::bandEdited, this, &InEQControls::eqChanged);
    connect(this, &EqBandColumn::gainEdited, this, &InEQControls::checkByPass);
}
