/*
 * Sets up a narrow output variant of the shared EQ band column: it supplies names, rectangles and
 * fonts, while editing stays in the base class, whose edit signals are passed on.
 */
#include "outputs/OutEQControls.h"

#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "device/DataModel.h"

#include <QFont>

namespace {

EqBandColumn::Layout columnLayout()
{
    // Names and rectangles are listed in the same order, so keep them in step. The last rectangle
    // ends at y 196, within the 200 pixel height set below.
    return {{QStringLiteral("QLabel_EQ_Number"), QStringLiteral("QSpin_Freq"), QStringLiteral("QSpin_EQBW"),
             QStringLiteral("QSpin_EQDB"), QStringLiteral("QSlider_EQ_DB"), QStringLiteral("QB_ByPass")},
            {QRect(1, 1, 35, 20), QRect(1, 20, 35, 20), QRect(1, 41, 35, 20), QRect(1, 62, 35, 20),
             QRect(8, 90, 16, 80), QRect(10, 180, 16, 16)},
            QStringLiteral("EQ/EQByPass_Normal")};
}

} // namespace

OutEQControls::OutEQControls(QWidget *parent)
    : EqBandColumn(OutputSide, columnLayout(), parent)
{
    setObjectName(QStringLiteral("OutEQControls"));
    resize(35, 200);
    setStyleSheet(QStringLiteral("font-size:10px;"));
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(7);
    for (NumSpin *field : {freqField(), bandwidthField(), gainField()}) {
        field->setFont(small);
        field->setFrame(true);
    }
    freqField()->setFixedSize(35, 20);
    gainField()->setFixedSize(35, 20);
    bandwidthField()->setFixedHeight(20);
    numberLabel()->setFixedHeight(20);
    // Signal-to-signal connections: the base's edits leave under the names this class declares.
    connect(this, &EqBandColumn::bandEdited, this, &OutEQControls::eqChanged);
    connect(this, &EqBandColumn::gainEdited, this, &OutEQControls::submit_DB_Changed);
}
