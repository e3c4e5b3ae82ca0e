#include "outputs/DelayDlg.h"

#include "controls/GuiTimings.h"

#include "base/Pictures.h"
#include "base/ThemeLoader.h"
#include "base/WindowBackgrounds.h"
#include "controls/DelayArrowWidget.h"
#include "controls/DelayUnit.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "services/KeyNavigation.h"

#include <QBoxLayout>
#include <QMutexLocker>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

QList<int> delaySpinOrder;

namespace {

constexpr int PositionCount = 36;

// Folder and base name of the pictures of each speaker symbol, in carIconGroups order.
const char *const symbolImages[][2] = {
    {"Sound/Left/", "L_Hight"},   {"Sound/Left/", "L_Gen"},    {"Sound/Right/", "R_Hight"},
    {"Sound/Right/", "R_Gen"},    {"Sound/Center/", "C_Hight"}, {"Sound/Center/", "C_Gen"},
    {"Sound/Pass/", "L_Pass"},    {"Sound/Pass/", "R_Pass"},    {"Sound/Pass/", "Pass"},
    {"Sound/Center/", "RC_Gen"},  {"Sound/Center/", "R_Hight"}, {"Sound/surround/", "Sur"},
};

int unitIndex(int unit)
{
    return qBound<int>(DelayUnitMs, unit, DelayUnitInch) - DelayUnitMs;
}

// Where the form puts a place's button or box: its geometry on the dialog, or the row (one of the
// form's ten two-slot rows, which centre a lone widget) and slot it takes there; and its rank in
// the form's order, which sets what it is painted over and where it stands in the focus chain.
struct PlaceWidget
{
    short x, y, width, height;
    short rank;
    signed char row; // -1: on the dialog
    signed char slot;
};

struct PlaceForm
{
    PlaceWidget button, spin;
};

// Places 0..35 are set A of codes 1..36, places 36..71 set B.
const PlaceForm placeForms[DelayDlg::PlaceCount] = {
    {{357, 124, 31, 23, 4, -1, 0}, {313, 134, 42, 22, 5, -1, 0}}, // 1
    {{357, 164, 31, 23, 8, -1, 0}, {313, 174, 42, 22, 9, -1, 0}}, // 2
    {{357, 204, 31, 23, 12, -1, 0}, {313, 214, 42, 22, 13, -1, 0}}, // 3
    {{353, 284, 31, 23, 16, -1, 0}, {309, 294, 42, 22, 17, -1, 0}}, // 4
    {{357, 244, 31, 23, 20, -1, 0}, {313, 254, 42, 22, 21, -1, 0}}, // 5
    {{357, 284, 31, 23, 24, -1, 0}, {313, 294, 42, 22, 25, -1, 0}}, // 6
    {{627, 124, 31, 23, 28, -1, 0}, {683, 134, 42, 22, 29, -1, 0}}, // 7
    {{627, 164, 31, 23, 32, -1, 0}, {683, 174, 42, 22, 33, -1, 0}}, // 8
    {{627, 204, 31, 23, 36, -1, 0}, {683, 214, 42, 22, 37, -1, 0}}, // 9
    {{630, 284, 31, 23, 40, -1, 0}, {683, 294, 42, 22, 41, -1, 0}}, // 10
    {{627, 244, 31, 23, 44, -1, 0}, {683, 254, 42, 22, 45, -1, 0}}, // 11
    {{627, 284, 31, 23, 48, -1, 0}, {683, 294, 42, 22, 49, -1, 0}}, // 12
    {{358, 340, 32, 23, 52, -1, 0}, {311, 352, 42, 18, 53, -1, 0}}, // 13
    {{358, 412, 32, 23, 56, -1, 0}, {311, 424, 42, 18, 57, -1, 0}}, // 14
    {{358, 486, 32, 23, 60, -1, 0}, {311, 498, 42, 18, 61, -1, 0}}, // 15
    {{628, 340, 32, 23, 64, -1, 0}, {683, 352, 42, 18, 65, -1, 0}}, // 16
    {{628, 412, 32, 23, 68, -1, 0}, {683, 424, 42, 18, 69, -1, 0}}, // 17
    {{628, 486, 32, 23, 72, -1, 0}, {683, 498, 42, 18, 73, -1, 0}}, // 18
    {{0, 0, 0, 0, 132, 1, 0}, {0, 0, 0, 0, 141, 4, 0}}, // 19
    {{0, 0, 0, 0, 133, 1, 1}, {0, 0, 0, 0, 142, 4, 1}}, // 20
    {{0, 0, 0, 0, 138, 3, 0}, {0, 0, 0, 0, 150, 7, 0}}, // 21
    {{430, 500, 31, 23, 76, -1, 0}, {430, 550, 42, 22, 77, -1, 0}}, // 22
    {{561, 500, 31, 23, 80, -1, 0}, {563, 550, 42, 22, 81, -1, 0}}, // 23
    {{498, 500, 31, 23, 84, -1, 0}, {500, 550, 42, 22, 85, -1, 0}}, // 24
    {{358, 375, 32, 23, 88, -1, 0}, {311, 387, 42, 18, 89, -1, 0}}, // 25
    {{628, 375, 32, 23, 92, -1, 0}, {683, 387, 42, 18, 93, -1, 0}}, // 26
    {{434, 184, 31, 23, 96, -1, 0}, {401, 194, 42, 22, 97, -1, 0}}, // 27
    {{549, 184, 31, 23, 100, -1, 0}, {591, 194, 42, 22, 101, -1, 0}}, // 28
    {{0, 0, 0, 0, 139, 3, 1}, {0, 0, 0, 0, 151, 7, 1}}, // 29
    {{358, 449, 32, 23, 104, -1, 0}, {311, 461, 42, 18, 105, -1, 0}}, // 30
    {{628, 449, 32, 23, 108, -1, 0}, {683, 461, 42, 18, 109, -1, 0}}, // 31
    {{434, 374, 31, 23, 112, -1, 0}, {401, 385, 42, 22, 113, -1, 0}}, // 32
    {{549, 373, 31, 23, 116, -1, 0}, {591, 384, 42, 22, 117, -1, 0}}, // 33
    {{0, 0, 0, 0, 153, 8, 0}, {0, 0, 0, 0, 135, 2, 0}}, // 34
    {{434, 284, 31, 23, 120, -1, 0}, {401, 294, 42, 22, 121, -1, 0}}, // 35
    {{549, 284, 31, 23, 124, -1, 0}, {591, 294, 42, 22, 125, -1, 0}}, // 36
    {{257, 124, 31, 23, 6, -1, 0}, {213, 134, 42, 22, 7, -1, 0}}, // 1 B
    {{257, 164, 31, 23, 10, -1, 0}, {213, 174, 42, 22, 11, -1, 0}}, // 2 B
    {{257, 204, 31, 23, 14, -1, 0}, {213, 214, 42, 22, 15, -1, 0}}, // 3 B
    {{253, 284, 31, 23, 18, -1, 0}, {209, 294, 42, 22, 19, -1, 0}}, // 4 B
    {{257, 244, 31, 23, 22, -1, 0}, {213, 254, 42, 22, 23, -1, 0}}, // 5 B
    {{257, 284, 31, 23, 26, -1, 0}, {213, 294, 42, 22, 27, -1, 0}}, // 6 B
    {{727, 124, 31, 23, 30, -1, 0}, {780, 134, 42, 22, 31, -1, 0}}, // 7 B
    {{727, 164, 31, 23, 34, -1, 0}, {780, 174, 42, 22, 35, -1, 0}}, // 8 B
    {{727, 204, 31, 23, 38, -1, 0}, {780, 214, 42, 22, 39, -1, 0}}, // 9 B
    {{730, 284, 31, 23, 42, -1, 0}, {783, 294, 42, 22, 43, -1, 0}}, // 10 B
    {{727, 244, 31, 23, 46, -1, 0}, {780, 254, 42, 22, 47, -1, 0}}, // 11 B
    {{727, 284, 31, 23, 50, -1, 0}, {780, 294, 42, 22, 51, -1, 0}}, // 12 B
    {{258, 340, 32, 23, 54, -1, 0}, {211, 352, 42, 18, 55, -1, 0}}, // 13 B
    {{258, 412, 32, 23, 58, -1, 0}, {211, 424, 42, 18, 59, -1, 0}}, // 14 B
    {{258, 486, 32, 23, 62, -1, 0}, {211, 498, 42, 18, 63, -1, 0}}, // 15 B
    {{728, 340, 32, 23, 66, -1, 0}, {780, 352, 42, 18, 67, -1, 0}}, // 16 B
    {{728, 412, 32, 23, 70, -1, 0}, {780, 424, 42, 18, 71, -1, 0}}, // 17 B
    {{728, 486, 32, 23, 74, -1, 0}, {780, 498, 42, 18, 75, -1, 0}}, // 18 B
    {{0, 0, 0, 0, 156, 9, 0}, {0, 0, 0, 0, 144, 5, 0}}, // 19 B
    {{0, 0, 0, 0, 157, 9, 1}, {0, 0, 0, 0, 145, 5, 1}}, // 20 B
    {{0, 0, 0, 0, 147, 6, 0}, {0, 0, 0, 0, 129, 0, 0}}, // 21 B
    {{430, 570, 31, 23, 78, -1, 0}, {430, 620, 42, 22, 79, -1, 0}}, // 22 B
    {{561, 570, 31, 23, 82, -1, 0}, {563, 620, 42, 22, 83, -1, 0}}, // 23 B
    {{498, 570, 31, 23, 86, -1, 0}, {500, 620, 42, 22, 87, -1, 0}}, // 24 B
    {{258, 375, 32, 23, 90, -1, 0}, {211, 387, 42, 18, 91, -1, 0}}, // 25 B
    {{728, 375, 32, 23, 94, -1, 0}, {780, 387, 42, 18, 95, -1, 0}}, // 26 B
    {{434, 219, 31, 23, 98, -1, 0}, {401, 229, 42, 22, 99, -1, 0}}, // 27 B
    {{549, 219, 31, 23, 102, -1, 0}, {591, 229, 42, 22, 103, -1, 0}}, // 28 B
    {{0, 0, 0, 0, 148, 6, 1}, {0, 0, 0, 0, 130, 0, 1}}, // 29 B
    {{258, 449, 32, 23, 106, -1, 0}, {211, 461, 42, 18, 107, -1, 0}}, // 30 B
    {{728, 449, 32, 23, 110, -1, 0}, {780, 461, 42, 18, 111, -1, 0}}, // 31 B
    {{434, 409, 31, 23, 114, -1, 0}, {401, 420, 42, 22, 115, -1, 0}}, // 32 B
    {{549, 409, 31, 23, 118, -1, 0}, {591, 420, 42, 22, 119, -1, 0}}, // 33 B
    {{0, 0, 0, 0, 154, 8, 1}, {0, 0, 0, 0, 136, 2, 1}}, // 34 B
    {{434, 319, 31, 23, 122, -1, 0}, {401, 329, 42, 22, 123, -1, 0}}, // 35 B
    {{549, 319, 31, 23, 126, -1, 0}, {591, 329, 42, 22, 127, -1, 0}}, // 36 B
};

} // namespace

DelayDlg::DelayDlg(QWidget *parent)
    : QDialog(parent)
{
    // The pictures of the speakers placed are decoded on a worker while the dialog is built and
    // polished: the places ask for them as they are built. The window-sized background waits
    // for the window to be shown (showEvent), so that its decoding runs while the window system
    // maps the window instead of taking the cores the build needs. A button's other states are
    // decoded when first drawn.
    QStringList pictures;
    {
        QMutexLocker lock(&dataLock);
        for (int p = 0; p < OutputCount; ++p) {
            const int code = SystemBlock.outputPositions[p];
            for (size_t group = 0; group < carIconGroups.size() && group < std::size(symbolImages); ++group) {
                const auto &codes = carIconGroups[group];
                if (std::find(codes.begin(), codes.end(), code) == codes.end())
                    continue;
                const QString base = skinRoot + QLatin1String(symbolImages[group][0]) + QLatin1String(symbolImages[group][1]);
                pictures << base + QStringLiteral("_Normal"); // the state most are shown in
            }
        }
    }
    Pictures::prefetch(pictures);

    // One sheet for every place's button and box, set before any widget exists: the buttons'
    // clear background, the boxes' look when disabled. Like a sheet of their own, it comes
    // before the application's.
    setStyleSheet(QStringLiteral("MuteButton{background:transparent;}"
                                 "NumSpin:disabled{border:none;color:#c0c1c1;background:transparent;}"));
    ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    FramelessWindow::install(this); // dragged by the title bar, y 0..24

    ui.QCOMBOX_DelayUint->setCurrentIndex(unitIndex(delayUnit));
    connect(ui.QCOMBOX_DelayUint, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DelayDlg::On_DelayUint_CurChanged);

    // A place's button and box are built when an output is first shown there.
    for (int i = 0; i < PlaceCount; ++i) {
        allButtons << nullptr;
        allSpins << nullptr;
    }
    rows = {ui.layoutWidget,   ui.layoutWidget_2, ui.layoutWidget_3, ui.layoutWidget_4, ui.layoutWidget_5,
            ui.layoutWidget_6, ui.layoutWidget_7, ui.layoutWidget_8, ui.layoutWidget_9, ui.layoutWidget_10};

    arrowWidget = new DelayArrowWidget(this);
    arrowWidget->setGeometry(305, 665, 300, 38);
    arrowWidget->hide();

    UpdateFromData();

    // Keys: the shown boxes in the order of the navigation list.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankDelay;
    keys.style = KeyNavigation::Style::List;
    keys.editors = [this] {
        QList<NumSpin *> shown;
        for (int index : delaySpinOrder)
            shown << allSpins.value(index);
        return shown;
    };
    KeyNavigation::registerWindow(this, keys);
}

DelayDlg::~DelayDlg()
{
    // Hidden while still whole: a spin box's commit on losing the focus calls this window.
    hide();
}

// ---------------------------------------------------------------------------------------------
// Places

bool DelayDlg::isShown(int place) const
{
    return allSpins[place] && !allSpins[place]->isHidden();
}

void DelayDlg::placeWidget(QWidget *w, int place, bool box, const QList<QWidget *> &built)
{
    const PlaceWidget &form = box ? placeForms[place].spin : placeForms[place].button;
    if (form.row < 0) {
        w->setGeometry(form.x, form.y, form.width, form.height);
        // Under the form's later widgets: the next built place on the dialog, else the rows.
        const PlaceWidget *above = nullptr;
        QWidget *under = rows.first();
        for (int i = 0; i < built.size(); ++i) {
            const PlaceWidget &other = i % 2 ? placeForms[i / 2].spin : placeForms[i / 2].button;
            if (built[i] && other.row < 0 && other.rank > form.rank && (!above || other.rank < above->rank)) {
                above = &other;
                under = built[i];
            }
        }
        w->stackUnder(under);
        return;
    }
    // In its row, after the slot before it when that one is built.
    auto *row = static_cast<QBoxLayout *>(rows[form.row]->layout());
    int index = 0;
    for (int i = 0; i < row->count(); ++i) {
        const QWidget *other = row->itemAt(i)->widget();
        for (int p = 0; p < PlaceCount; ++p) {
            const PlaceWidget *o = other == allButtons[p] ? &placeForms[p].button
                                 : other == allSpins[p]   ? &placeForms[p].spin
                                                          : nullptr;
            if (o && o->slot < form.slot)
                index = i + 1;
        }
    }
    row->insertWidget(index, w);
}

void DelayDlg::buildPlace(int place)
{
    if (allButtons[place])
        return;
    const PlaceForm &form = placeForms[place];
    const int code = place % PositionCount + 1;
    const bool setB = place >= PositionCount;
    QList<QWidget *> built; // button and box of every place, in place order
    for (int i = 0; i < PlaceCount; ++i)
        built << allButtons[i] << allSpins[i];

    auto *button = new MuteButton(form.button.row < 0 ? static_cast<QWidget *>(this) : rows[form.button.row]);
    button->setObjectName((setB ? QStringLiteral("QBtn_CHDelayB_") : QStringLiteral("QBtn_CHDelay_")) + QString::number(code));
    placeWidget(button, place, false, built);
    for (size_t group = 0; group < carIconGroups.size() && group < std::size(symbolImages); ++group) {
        const auto &codes = carIconGroups[group];
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            continue;
        const QString base = skinRoot + QLatin1String(symbolImages[group][0]) + QLatin1String(symbolImages[group][1]);
        button->setPixmaps(base + "_Normal", base + "_Focus", base + "_Sel", base + "_Normal_Mute", base + "_Focus_Mute",
                           base + "_Sel_Mute");
    }

    auto *spin = new NumSpin(form.spin.row < 0 ? static_cast<QWidget *>(this) : rows[form.spin.row]);
    spin->setObjectName((setB ? QStringLiteral("QSP_DelayB_") : QStringLiteral("QSP_Delay_")) + QString::number(code));
    // The form's look of every box: white text on no background, greyed when disabled.
    QPalette palette;
    QBrush white(QColor(255, 255, 255, 255));
    QBrush clear(QColor(255, 255, 255, 0));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setBrush(group, QPalette::Text, white);
        palette.setBrush(group, QPalette::Base, clear);
    }
    palette.setBrush(QPalette::Disabled, QPalette::Text, QBrush(QColor(120, 120, 120, 255)));
    palette.setBrush(QPalette::Disabled, QPalette::Base, QBrush(QColor(240, 240, 240, 255)));
    spin->setPalette(palette);
    spin->setContextMenuPolicy(Qt::NoContextMenu);
    spin->setFrame(false);
    spin->setAlignment(Qt::AlignCenter);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    placeWidget(spin, place, true, built);
    spin->setType(delayUnit);
    spin->setRange(0, DelayMax);

    // In the focus chain where the form puts it: after the built box before it, else after the
    // unit box.
    QWidget *before = ui.QCOMBOX_DelayUint;
    int beforeRank = -1;
    for (int i = 0; i < PlaceCount; ++i) {
        if (allSpins[i] && placeForms[i].spin.rank < form.spin.rank && placeForms[i].spin.rank > beforeRank) {
            before = allSpins[i];
            beforeRank = placeForms[i].spin.rank;
        }
    }
    setTabOrder(before, spin);

    // Hidden until an output is shown there, as every place not showing one.
    button->hide();
    spin->hide();
    connect(spin, &NumSpin::spinClicked, this, &DelayDlg::DelaySpinClicked);
    connect(spin, &NumSpin::spinValue_Changed, this, &DelayDlg::DelaySpinChanged);
    connect(button, &QPushButton::clicked, this, &DelayDlg::DelayBtnClicked);
    allButtons[place] = button;
    allSpins[place] = spin;
}

const QList<MuteButton *> &DelayDlg::buttons()
{
    for (int i = 0; i < PlaceCount; ++i)
        buildPlace(i);
    return allButtons;
}

const QList<NumSpin *> &DelayDlg::spins()
{
    for (int i = 0; i < PlaceCount; ++i)
        buildPlace(i);
    return allSpins;
}

int DelayDlg::PlaceOf(int output) const
{
    for (int i = 0; i < PlaceCount; ++i)
        if (isShown(i) && allSpins[i]->channel == output)
            return i;
    return -1;
}

void DelayDlg::showOutput(int place, int output, int delay, bool muted)
{
    buildPlace(place);
    MuteButton *button = allButtons[place];
    NumSpin *spin = allSpins[place];
    button->channel = output;
    button->setMuted(muted);
    button->show();
    spin->channel = output;
    spin->setValueChecked(delay);
    spin->show();
}

void DelayDlg::UpdateFromData()
{
    secondOutputs.clear();
    delaySpinOrder.clear();
    for (int i = 0; i < PlaceCount; ++i) {
        if (!allButtons[i])
            continue;
        allButtons[i]->setMuted(false);
        allButtons[i]->hide();
        allSpins[i]->hide();
    }
    int position[OutputCount], delay[OutputCount];
    bool muted[OutputCount];
    {
        QMutexLocker lock(&dataLock);
        for (int p = 0; p < OutputCount; ++p) {
            position[p] = SystemBlock.outputPositions[p];
            delay[p] = editImage.outputs[p].delay;
            muted[p] = editImage.outputs[p].channelOn == 0;
        }
    }
    for (int p = 0; p < OutputCount; ++p) {
        if (secondOutputs.contains(p))
            continue;
        const int c = position[p];
        if (c < 1 || c > PositionCount)
            continue; // no position, or a stored code beyond the drawing: no place
        showOutput(c - 1, p, delay[p], muted[p]);
        int last = -1, count = 0;
        for (int d = 0; d < OutputCount; ++d) {
            if (position[d] == c) {
                ++count;
                last = d;
            }
        }
        if (count >= 2) {
            showOutput(PositionCount + c - 1, last, delay[last], muted[last]);
            secondOutputs << last;
        }
    }
    UpdateBridgeSpins();
    UpdateSelection();
    for (int i = 0; i < PlaceCount; ++i)
        if (isShown(i))
            delaySpinOrder << i;
    arrowWidget->hide();
}

void DelayDlg::UpdateBridgeSpins()
{
    bool pairOne, pairTwo;
    {
        QMutexLocker lock(&dataLock);
        pairOne = IsOutputBridged(12);
        pairTwo = IsOutputBridged(14);
    }
    for (int i = 0; i < PlaceCount; ++i) {
        if (!isShown(i))
            continue;
        const int output = allSpins[i]->channel;
        const bool covered = (output == 13 && pairOne) || (output == 15 && pairTwo);
        allButtons[i]->setEnabled(!covered);
        allSpins[i]->setEnabled(!covered);
    }
}

// ---------------------------------------------------------------------------------------------
// Selection

void DelayDlg::SelectChannel(int channel)
{
    currentChannel = channel;
    for (int i = 0; i < PlaceCount; ++i) {
        if (!isShown(i))
            continue;
        if (allSpins[i]->channel == channel) {
            allButtons[i]->setSelected(true);
            allSpins[i]->setFocus(Qt::OtherFocusReason);
        } else {
            allButtons[i]->setSelected(false);
        }
    }
    UpdateSelection();
}

void DelayDlg::DelaySpinClicked()
{
    auto *focused = qobject_cast<NumSpin *>(sender());
    for (int i = 0; i < PlaceCount; ++i) {
        if (!allSpins[i])
            continue;
        const bool current = allSpins[i] == focused;
        if (current)
            currentChannel = allSpins[i]->channel;
        allButtons[i]->setSelected(current);
    }
    UpdateSelection();
}

void DelayDlg::UpdateSelection()
{
    if (currentChannel < 0 || currentChannel >= OutputCount)
        return;
    QList<int> linked;
    {
        QMutexLocker lock(&dataLock);
        linked = LinkedChannels(OutputSide, currentChannel, LinkDelay);
    }
    if (!linked.isEmpty())
        linked << currentChannel;
    for (int i = 0; i < PlaceCount; ++i)
        if (isShown(i) && linked.contains(allSpins[i]->channel))
            allButtons[i]->setSelected(true);
    arrowWidget->show();
    arrowWidget->setChannel(currentChannel);
}

// ---------------------------------------------------------------------------------------------
// Edits

void DelayDlg::showDelay(int output, int delay)
{
    for (int i = 0; i < PlaceCount; ++i)
        if (isShown(i) && allSpins[i]->channel == output)
            allSpins[i]->setValueChecked(delay);
}

void DelayDlg::DelaySpinChanged(int value, int channel)
{
    if (channel < 0 || channel >= OutputCount)
        return;
    // A box left without typing (the dialog focuses the selected one itself) keeps the stored
    // delay, and the linked outputs keep theirs.
    if (auto *box = qobject_cast<NumSpin *>(sender()); box && box->isCommittingUnedited())
        return;
    TouchedChannels touched;
    QList<int> stored;
    QList<bool> partner;
    {
        QMutexLocker lock(&dataLock);
        touched = SetDelay(channel, value);
        for (int t : touched) {
            stored << editImage.outputs[t].delay;
            partner << IsBridgedPartner(t);
        }
    }
    if (touched.isEmpty())
        return; // the value it already had
    emit UpdateDelay(channel);
    arrowWidget->setChannel(channel);
    for (int k = 0; k < touched.size(); ++k) {
        const int t = touched[k];
        if (t == channel)
            continue;
        showDelay(t, stored[k]);
        if (!partner[k])
            emit UpdateDelay(t);
    }
}

void DelayDlg::DelayBtnClicked()
{
    auto *button = qobject_cast<MuteButton *>(sender());
    if (!button || button->channel < 0 || button->channel >= OutputCount)
        return;
    const int ch = button->channel;
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetChannelOn(OutputSide, ch, button->isMuted());
    }
    emit chMuteClicked(ch, 1, touched);
}

void DelayDlg::SetChannelMute()
{
    bool on[OutputCount];
    {
        QMutexLocker lock(&dataLock);
        for (int p = 0; p < OutputCount; ++p)
            on[p] = editImage.outputs[p].channelOn != 0;
    }
    for (int i = 0; i < PlaceCount; ++i) {
        if (!allButtons[i])
            continue;
        const int output = allButtons[i]->channel;
        if (!allButtons[i]->isHidden() && output >= 0 && output < OutputCount)
            allButtons[i]->setMuted(!on[output]);
    }
}

// ---------------------------------------------------------------------------------------------
// Unit and language

void DelayDlg::On_DelayUint_CurChanged(int index)
{
    if (unitBusy) {
        // Refused while the box is refilled; once it is full again it shows the unit in use.
        if (ui.QCOMBOX_DelayUint->count() == 3 && index != unitIndex(delayUnit)) {
            const QSignalBlocker block(ui.QCOMBOX_DelayUint);
            ui.QCOMBOX_DelayUint->setCurrentIndex(unitIndex(delayUnit));
        }
        return;
    }
    if (index < 0 || index > 2)
        return;
    const int unit = DelayUnitMs + index;
    if (unit != delayUnit) {
        delayUnit = unit;
        for (NumSpin *spin : allSpins)
            if (spin)
                spin->setType(unit, true);
    }
    emit delayUintChanged();
    arrowWidget->update();
}

void DelayDlg::fillUnitBox()
{
    ui.QCOMBOX_DelayUint->clear();
    ui.QCOMBOX_DelayUint->addItems({tr("毫秒"), tr("厘米"), tr("英寸")});
}

void DelayDlg::Retranslate()
{
    unitBusy = true;
    QTimer::singleShot(guiTimings.delayBusyMs, this, [this] { unitBusy = false; });
    setWindowTitle(tr("延时设置"));
    ui.QWidget_Title_Label->setText(tr("延时设置"));
    ui.QB_minimize->setText(QString());
    ui.QB_CloseDlg->setText(QString());
    fillUnitBox();
    arrowWidget->Retranslate();
    ui.QCOMBOX_DelayUint->setCurrentIndex(unitIndex(delayUnit));
}

// ---------------------------------------------------------------------------------------------
// Window

void DelayDlg::on_QB_minimize_clicked()
{
    showMinimized();
}

void DelayDlg::on_QB_CloseDlg_clicked()
{
    emit closeDelayDlg();
    close(); // deletes the dialog
}

void DelayDlg::showEvent(QShowEvent *event)
{
    // Wanted at the first paint, which follows the mapping of the window; nothing once decoded.
    Pictures::prefetch({WindowBackgrounds::pictureOf(QStringLiteral("DelayDlg"))});
    QDialog::showEvent(event);
}

void DelayDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
