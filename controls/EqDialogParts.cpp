#include "controls/EqDialogParts.h"

#include "app/ThemeLoader.h"
#include "controls/ComBoxBtn.h"
#include "controls/myPushButton.h"

#include <QColor>
#include <QSignalBlocker>

#include <algorithm>

namespace EqDialogParts {

void setupCommandButtons(myPushButton *reset, myPushButton *allBypass, myPushButton *peqGeq)
{
    const QString eq = publicRoot + "EQ/";
    const QColor white(QStringLiteral("#ffffff")), green(QStringLiteral("#12e917"));
    reset->setPixmapNames(eq + "ByPass_Normal", eq + "ByPass_Focus", eq + "ByPass_Normal", QString(), QString(),
                          QString());
    reset->setTextColors(white, white, white, white);
    for (myPushButton *b : {allBypass, peqGeq}) {
        b->setPixmapNames(eq + "ByPass_Normal", eq + "ByPass_Focus", eq + "ByPass_Normal", eq + "ByPass_Focus",
                          QString(), QString());
        b->setTextColors(white, white, green); // selected-hover: the hover colour
    }
}

int shownIndex(const QComboBox *combo, int stored)
{
    return stored >= 0 && stored < combo->count() ? stored : -1;
}

void showSlopeTypeState(ComBoxBtn *typeBox, int slope, int type, const QString &emptyText)
{
    if (slope == 0) {
        typeBox->setEnabled(false);
        typeBox->popupLineEdit()->setText(emptyText);
    } else if (!typeBox->isEnabled()) {
        restoreTypeBox(typeBox, slope, type, emptyText);
        typeBox->setEnabled(true);
    }
}

void restoreTypeBox(ComBoxBtn *typeBox, int slope, int type, const QString &emptyText)
{
    if (slope == 0) {
        typeBox->popupLineEdit()->setText(emptyText);
        return;
    }
    const QSignalBlocker block(typeBox);
    typeBox->setCurrentIndex(shownIndex(typeBox, type));
    typeBox->popupLineEdit()->setText(typeBox->currentText());
}

} // namespace EqDialogParts
