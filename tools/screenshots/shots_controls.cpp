// Renders one of each control in its states, with the skin's own pictures, in Chinese and in
// English, to PNG files in the given folder (default: the current folder). Runs headless; for
// looking at the controls, not a test.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/CButton.h"
#include "controls/CH_Map_Button.h"
#include "controls/ChannelAnimationFrame.h"
#include "controls/ComBoxBtn.h"
#include "controls/CustomButton.h"
#include "controls/StripParts.h"
#include "controls/CustomSlider.h"
#include "controls/DelayArrowWidget.h"
#include "controls/DelayButton.h"
#include "controls/DelayUnit.h"
#include "controls/MuteButton.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/RTA_ProgressBar.h"
#include "controls/SignalWidget.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

using Shots::save;

namespace {

// Language of the captions that pick() returns; main() sets it before it builds a page, because a
// caption keeps the text it was made with.
bool english = false;

// Both texts are UTF-8 literals in this source, so they are decoded as such; the choice is made at
// the call, and changing the language later does not alter labels that already exist.
QString pick(const char *zh, const char *en)
{
    return QString::fromUtf8(english ? en : zh);
}

// Puts a control into its hover state without a mouse. sendEvent() delivers at once, so the state
// is there on return, and no leave event follows to undo it before the grab.
void hover(QWidget *w)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
}

// A captioned cell: the control with a small grey state name under it.
QWidget *cell(QWidget *control, const QString &caption)
{
    // The box starts without a parent; section() places it in a row, and from there the page owns
    // it.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // Adding the control to the layout makes box its parent, so the control is deleted along with
    // the page. Bottom alignment here and top alignment for the caption keep the two together when
    // cells differ in height.
    layout->addWidget(control, 0, Qt::AlignHCenter | Qt::AlignBottom);
    auto *label = new QLabel(caption);
    label->setStyleSheet(QStringLiteral("color:#8a9099;font-size:11px;"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter | Qt::AlignTop);
    return box;
}

// One titled row of cells.
QWidget *section(const QString &title, const QList<QWidget *> &cells)
{
    auto *frame = new QWidget;
    // The page's style sheet in gallery() finds the sections by this name; without it a section
    // loses its ground and border.
    frame->setObjectName(QStringLiteral("GallerySection"));
    auto *outer = new QVBoxLayout(frame);
    outer->setContentsMargins(12, 8, 12, 8);
    auto *heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("color:#DCDFE4;font-size:13px;font-weight:bold;"));
    outer->addWidget(heading);
    // The row has no parent widget while the cells go in; addLayout() below is what hands them to
    // frame.
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    for (QWidget *c : cells)
        row->addWidget(c, 0, Qt::AlignBottom);
    // The stretch keeps the cells at the left. It is also the last item of the row, which
    // gallery() counts on when it inserts further cells into the slider row.
    row->addStretch();
    outer->addLayout(row);
    return frame;
}

// Makes one button for a given mix of states. The picture names are built from skinRoot at the
// call, so the theme has to be loaded first, and the enter event is sent last, onto a button whose
// selection and enabling are already settled.
myPushButton *imageButton(const QString &text, bool selected, bool hovered, bool enabled)
{
    auto *b = new myPushButton;
    const QString base = skinRoot + QStringLiteral("Controls/Button");
    b->setPixmapNames(base + "_Normal", base + "_Focus", base + "_Sel", base + "_Sel_Focus", base + "_Disable", QString());
    b->setTextColors(QColor("#DCDFE4"), QColor("#FFFFFF"), QColor("#FFFFFF"), QColor("#FFFFFF"));
    b->setTexts(text, text);
    b->setSelected(selected);
    b->setEnabled(enabled);
    if (hovered)
        hover(b);
    return b;
}

// Takes raw integers, not the displayed figures: the EQ gain entry gets 635 with offset 600, so it
// stands 35 raw units above the offset in a range reaching 120 to either side. The value is set
// last, once type, range, step, offset and suffix are in place.
NumSpin *spin(int type, int min, int max, double step, int offset, int value, const QString &suffix = QString())
{
    auto *s = new NumSpin;
    s->setType(type);
    s->setRange(min, max);
    s->setStep(step);
    s->setOffset(offset);
    s->setSuffix(suffix);
    s->setValue(value);
    s->setFixedSize(64, 22);
    return s;
}

// The vertical flag only chooses between the _V and _H pictures here; no orientation is set
// separately. The range is 0 to 660 for both kinds, so a value of 600 sits near the upper end.
PixmapSlider *slider(bool vertical, int value, bool active)
{
    auto *s = new PixmapSlider;
    const QString o = vertical ? QStringLiteral("V") : QStringLiteral("H");
    const QString base = skinRoot + QStringLiteral("Controls/Slider_") + o;
    s->setGroovePixmaps(base + "_Groove", base + "_Fill");
    s->setHandlePixmaps(base + "_Handle", base + "_Handle_Active");
    s->setRange(0, 660);
    s->step = 10;
    s->setValue(value, false);
    if (active) {
        // The active knob shows after a press on the knob itself.
        s->grab();
        // The grab just done is wanted for its side effect, and its picture is dropped: the slider
        // has not been shown yet, and this way the knob's rectangle is read after a first paint.
        const QPoint c = s->handleRect().center();
        QMouseEvent press(QEvent::MouseButtonPress, c, s->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // No release is sent afterwards, so the slider stays pressed and the page shows its active
        // knob.
        QApplication::sendEvent(s, &press);
    }
    return s;
}

// The items go in before the index, which needs an entry to point at: with the four slopes of
// gallery(), index 1 selects 12dB/Oct and index 3 selects 24dB/Oct.
ComBoxBtn *combo(const QStringList &items, int index, bool hovered, bool locked)
{
    auto *c = new ComBoxBtn;
    c->setPixmaps(skinRoot + "Controls/ComboBox_Normal", skinRoot + "Controls/ComboBox_Focus");
    c->addItems(items);
    c->setCurrentIndex(index);
    if (hovered)
        hover(c);
    c->setLocked(locked);
    return c;
}

// The six pictures are normal, hovered and selected, once plain and once muted; gallery() asks for
// one marker of each combination.
MuteButton *marker(bool selected, bool hovered, bool muted)
{
    auto *m = new MuteButton;
    const QString base = skinRoot + QStringLiteral("Controls/Speaker");
    m->setPixmaps(base + "_Normal", base + "_Focus", base + "_Sel", base + "_Normal_Mute", base + "_Focus_Mute",
                  base + "_Sel_Mute");
    m->setSelected(selected);
    m->setMuted(muted);
    if (hovered)
        hover(m);
    return m;
}

// Channel and unit are both set before updateText(), so that the text is made from them.
DelayButton *delayButton(int channel, int unit, bool hovered, bool enabled)
{
    auto *d = new DelayButton;
    d->setFixedSize(62, 20);
    d->channel = channel;
    // This is a global, not a property of the button: the unit stays changed after the call for
    // whatever reads it next.
    delayUnit = unit;
    d->updateText();
    d->setEnabled(enabled);
    if (hovered)
        hover(d);
    return d;
}

// Builds the whole page anew and returns it without a parent, so the caller has to delete it. On
// the way it writes sample values into the global edit image, the link table and the delay unit,
// and these stay after the page is gone.
QWidget *gallery()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Gallery"));
    // The selectors name the page and the sections, so the grounds and the border do not spread to
    // the controls inside them.
    page->setStyleSheet(QStringLiteral("QWidget#Gallery{background:#1B1D21;}"
                                       "QWidget#GallerySection{background:#24272C;border:1px solid #31353C;border-radius:4px;}"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    const QString mute = pick("静音", "Mute");
    layout->addWidget(section(pick("图像按钮", "Image button"), {
        cell(imageButton(mute, false, false, true), pick("常态", "normal")),
        cell(imageButton(mute, false, true, true), pick("悬停", "hover")),
        cell(imageButton(mute, true, false, true), pick("选中", "selected")),
        cell(imageButton(mute, true, true, true), pick("选中悬停", "selected hover")),
        cell(imageButton(mute, false, false, false), pick("禁用", "disabled")),
        cell(imageButton(mute, true, false, false), pick("禁用选中", "disabled selected")),
    }));

    // Sample delays for outputs 0 to 2, the channels given to the delay buttons and the arrow
    // further down; they must be stored before those controls are built.
    editImage.outputs[0].delay = 960;
    editImage.outputs[1].delay = 1920;
    editImage.outputs[2].delay = 37;
    // The entries of type 4, 5 and 6 hold the same raw 960 in the same range, so the row shows one
    // delay in three units.
    layout->addWidget(section(pick("数值输入框", "Numeric entry"), {
        cell(spin(0, 0, 295, 1, 0, 133), "Q"),
        cell(spin(7, 20, 20000, 1, 0, 1000, "Hz"), pick("频率", "frequency")),
        cell(spin(2, 480, 720, 10, 600, 635), pick("EQ增益", "EQ gain")),
        cell(spin(3, 0, 660, 10, 60, 600), pick("通道增益", "channel gain")),
        cell(spin(4, 0, 1920, 1, 0, 960), "ms"),
        cell(spin(5, 0, 1920, 1, 0, 960), "cm"),
        cell(spin(6, 0, 1920, 1, 0, 960), "inch"),
        cell(spin(10, 0, 60, 1, 60, 36), pick("电平", "level")),
        cell(spin(13, 20, 200, 1, 20, 110), pick("相位", "phase")),
        cell(spin(18, 0, 150, 1, 0, 45), pick("温度", "temperature")),
    }));

    auto *sliderRow = section(pick("图像滑块与步进按钮", "Image sliders and step buttons"), {
        cell(slider(false, 600, false), pick("水平", "horizontal")),
        cell(slider(false, 200, true), pick("水平 激活", "horizontal active")),
        cell(slider(true, 600, false), pick("垂直", "vertical")),
        cell(slider(true, 150, true), pick("垂直 激活", "vertical active")),
    });
    {
        auto *up = new CButton;
        up->setText(QStringLiteral("+"));
        up->setFixedSize(26, 26);
        auto *down = new CButton;
        down->setText(QString::fromUtf8("−"));
        down->setFixedSize(26, 26);
        // The two buttons share one plain widget so that they fill a single cell under one
        // caption.
        auto *pair = new QWidget;
        auto *h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(up);
        h->addWidget(down);
        auto *standard = new CustomSlider(Qt::Horizontal);
        standard->setRangeValue(0, 100);
        standard->setSliderValue(35);
        standard->setFixedWidth(140);
        // section() returns only the frame, so its row is looked up by layout type. This is done
        // before pair goes in, as pair brings a QHBoxLayout of its own.
        auto *row = sliderRow->findChild<QHBoxLayout *>();
        // Inserts ahead of the trailing stretch: four sliders and the stretch make a count of 5,
        // so this cell goes to index 4, and the next one, at a count of 6, to index 5.
        row->insertWidget(row->count() - 1, cell(pair, pick("连发按钮", "repeat buttons")), 0, Qt::AlignBottom);
        row->insertWidget(row->count() - 1, cell(standard, pick("标准滑块", "standard slider")), 0, Qt::AlignBottom);
    }
    layout->addWidget(sliderRow);

    const QStringList slopes{"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct"};
    auto *title = new NumLabel;
    title->setText(pick("输出 3", "OUT 3"));
    title->setTextColor(QStringLiteral("#4CD68F"));
    title->setFontPointSize(11);
    title->setClickable(true);
    auto *plain = new NumLabel;
    plain->setText(QStringLiteral("-12.5"));
    plain->setTextColor(QStringLiteral("#DCDFE4"));
    layout->addWidget(section(pick("下拉框与标签", "Combo box and labels"), {
        cell(combo(slopes, 1, false, false), pick("常态", "normal")),
        cell(combo(slopes, 3, true, false), pick("悬停", "hover")),
        cell(combo(slopes, 0, false, true), pick("锁定", "locked")),
        cell(title, pick("可点击标签", "clickable label")),
        cell(plain, pick("数值标签", "number label")),
    }));

    // Gives output 4 a link group for the linked button below, whose channel is 4; it has to be
    // stored before updateLinkText() runs. The unlinked sample uses channel 5, which gets no group
    // here.
    LinkTables.outputGroup[4] = 3;
    auto *unlinked = new CustomButton;
    unlinked->setObjectName(QStringLiteral("QB_Link"));
    StripParts::setupLinkButton(unlinked); // as the strips give it its pictures
    unlinked->channel = 5;
    unlinked->channelType = 4;
    unlinked->setFixedSize(30, 20);
    unlinked->updateLinkText();
    auto *linked = new CustomButton;
    linked->setObjectName(QStringLiteral("QB_Link"));
    StripParts::setupLinkButton(linked); // as the strips give it its pictures
    linked->channel = 4;
    linked->channelType = 4;
    linked->setFixedSize(30, 20);
    linked->updateLinkText();
    linked->setChecked(true);
    QList<QWidget *> positionCells{cell(unlinked, pick("未联调", "unlinked")), cell(linked, pick("联调 3", "link 3"))};
    const char *states[][2] = {{"常态", "normal"}, {"锁定", "locked"}, {"联调中", "blocked"}};
    // Index 0 is the normal state, 1 the locked and 2 the blocked one, in the order of the
    // captions; the buttons stand for channels 6, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        auto *p = new CH_Map_Button;
        p->setObjectName(QStringLiteral("QB_CH_TypeName"));
        p->side = 4;
        p->channel = i == 0 ? 6 : i;
        p->setFixedSize(76, 20);
        p->setLocked(i == 1);
        p->updateText();
        if (i == 1)
            p->setLocked(true);
        p->setBlocked(i == 2);
        positionCells << cell(p, pick(states[i][0], states[i][1]));
    }
    layout->addWidget(section(pick("联调与喇叭位置按钮", "Link and speaker-position buttons"), positionCells));

    // A braced list is evaluated from left to right, so one delayButton() call sets the global
    // unit and makes its text before the next call changes the unit.
    layout->addWidget(section(pick("延时位置控件", "Delay position widgets"), {
        cell(marker(false, false, false), pick("常态", "normal")),
        cell(marker(false, true, false), pick("悬停", "hover")),
        cell(marker(true, false, false), pick("选中", "selected")),
        cell(marker(false, false, true), pick("静音", "muted")),
        cell(marker(false, true, true), pick("静音悬停", "muted hover")),
        cell(marker(true, false, true), pick("静音选中", "muted selected")),
        cell(delayButton(0, 4, false, true), "ms"),
        cell(delayButton(1, 5, true, true), pick("cm 悬停", "cm hover")),
        cell(delayButton(2, 6, false, true), "inch"),
        cell(delayButton(0, 4, false, false), pick("禁用", "disabled")),
    }));
    // Sets the unit the arrow's caption promises, so the arrow does not depend on which delay
    // button was built last.
    delayUnit = 4;
    auto *arrow = new DelayArrowWidget;
    arrow->setFixedSize(290, 24);
    arrow->setChannel(0);
    layout->addWidget(section(pick("延时标签", "Delay labels"), {cell(arrow, pick("输出 1, 毫秒显示", "output 1, shown in ms"))}));

    // Analyser bars with a smooth spectrum and peaks above it, lamps and the pulse frame.
    auto *bars = new QWidget;
    auto *barRow = new QHBoxLayout(bars);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(2);
    for (int i = 0; i < 31; ++i) {
        auto *bar = new RTA_ProgressBar;
        bar->setFixedSize(9, 90);
        // A hump around bar 9 with a ripple on it: bar 0 gets 31, bar 9 gets 49 (44 + 5.8, cut to
        // an integer) and bar 30 gets 20. These stay inside the limits of qBound(), which matter
        // only if the formula is changed.
        const int peak = int(44 - std::abs(i - 9) * 1.4 + 6 * std::sin(i * 0.9));
        bar->setValue(qBound(2, peak, 60));
        // Between 2 and 10 calls, different for neighbouring bars: bars 0, 1, 2 and 3 get 2, 9, 7
        // and 5.
        const int fallen = 2 + (i * 7) % 9;
        for (int k = 0; k < fallen; ++k)
            bar->RTALine_Buffer();
        barRow->addWidget(bar);
    }
    QList<QWidget *> meterCells{cell(bars, pick("实时分析", "analyser bars"))};
    // Steps a new lamp until it reports the wanted brightness, captioned as 100%, 60% and 20%. The
    // loop has no other exit, so a step that the lamp's animation never reaches would hang the
    // program.
    for (int step : {10, 6, 2}) {
        auto *lamp = new SignalWidget;
        lamp->setFixedSize(12, 12);
        while (lamp->brightnessStep() != step)
            lamp->nextAnimationFrame();
        meterCells << cell(lamp, QStringLiteral("%1%").arg(step * 10));
    }
    auto *frame = new ChannelAnimationFrame;
    frame->setFixedSize(60, 40);
    // Stepped by hand to a fixed point of the pulse instead of waiting for a timer.
    for (int i = 0; i < 4; ++i)
        frame->nextAnimationFrame();
    meterCells << cell(frame, pick("通道动画", "channel pulse"));
    layout->addWidget(section(pick("电平条与动画", "Meter bar and animations"), meterCells));
    return page;
}

// The two menus as they pop up (the position menu with its front submenu open).
void saveMenus(const QString &dir, const QString &tag)
{
    // The ground only on the host: a sheet without selector would reach the menus (children of
    // the buttons) and paint over the application's own rules for them.
    QWidget host;
    host.setObjectName(QStringLiteral("MenuHost"));
    host.setStyleSheet(QStringLiteral("QWidget#MenuHost{background:#1B1D21;}"));
    host.resize(10, 10);
    host.show();
    // Both buttons are children of host, which lives on the stack, so they are deleted when the
    // function returns.
    auto *link = new CustomButton(&host);
    link->setObjectName(QStringLiteral("QB_Link"));
    // popup() returns at once and leaves the menu open for the grab; exec() would block here until
    // someone closed it.
    link->linkMenu()->popup(QPoint(0, 0));
    save(*link->linkMenu(), dir, QStringLiteral("controls_linkmenu_") + tag);
    link->linkMenu()->hide();

    SystemBlock.outputPositions[3] = 2; // two holders of code 2: disabled everywhere
    auto *position = new CH_Map_Button(&host);
    position->side = 4;
    position->channel = 0;
    position->updateText();
    QMenu *menu = position->positionMenu();
    // Sets the state of all 37 entries by hand, codes 0 to 36: code 2 is disabled and code 1 is
    // checked.
    for (int code = 0; code < 37; ++code) {
        position->positionAction(code)->setEnabled(code != 2);
        position->positionAction(code)->setChecked(code == 1);
    }
    menu->popup(QPoint(0, 0));
    save(*menu, dir, QStringLiteral("controls_positionmenu_") + tag);
    // Relies on the front submenu being the second entry of the menu; menu() returns null for an
    // entry without a submenu, so a new order of entries needs a new index here.
    QMenu *front = menu->actions().at(1)->menu();
    front->popup(QPoint(0, 0));
    save(*front, dir, QStringLiteral("controls_positionmenu_front_") + tag);
    front->hide();
    menu->hide();
    // Ends the doubled use of code 2, so that it does not remain in the global block for the next
    // language pass.
    SystemBlock.outputPositions[3] = 8;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform plugin when it is constructed.
    Shots::useOffscreenUnlessSet();
    InitDataModel();
    QApplication app(argc, argv);
    const QString dir = Shots::outputFolder(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);

    // Chinese (2) first, then English (1). The captions, the global language number and the
    // translator are switched separately, and all three before the page is built.
    for (int lang : {2, 1}) {
        english = lang == 1;
        currentLanguage = lang;
        SetLanguage::instance()->setLanguage(lang);
        const QString tag = english ? QStringLiteral("en") : QStringLiteral("zh");
        QWidget *page = gallery();
        save(*page, dir, QStringLiteral("controls_gallery_") + tag);
        // Takes the sections, cells and controls with it, as they are all children of the page.
        delete page;
        saveMenus(dir, tag);
    }
    return 0;
}
