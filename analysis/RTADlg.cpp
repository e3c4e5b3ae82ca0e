#include "analysis/RTADlg.h"

#include "controls/GuiTimings.h"

#include "analysis/AnalysisState.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "controls/NumLabel.h"
#include "controls/RTA_ProgressBar.h"
#include "device/DataModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Frequency labels under the large form's bars: text and the bar it stands under.
struct FreqLabel
{
    const char *text;
    int band;
};
constexpr FreqLabel freqLabelTable[10] = {
    {"20", 0}, {"50", 4}, {"100", 7}, {"200", 10}, {"500", 14},
    {"1K", 17}, {"2K", 20}, {"5K", 24}, {"10K", 27}, {"20K", 30},
};

constexpr const char *bandNameTable[RTADlg::BandCount] = {
    "20Hz", "25Hz", "32Hz", "40Hz", "50Hz", "63Hz", "80Hz", "100Hz", "125Hz", "160Hz", "200Hz",
    "250Hz", "315Hz", "400Hz", "500Hz", "630Hz", "800Hz", "1000Hz", "1250Hz", "1600Hz", "2000Hz",
    "2500Hz", "3150Hz", "4000Hz", "5000Hz", "6300Hz", "8000Hz", "10000Hz", "12500Hz", "16000Hz",
    "20000Hz",
};

// Offset of the meter level at which a bar starts to rise, at gain 0.
constexpr int LevelFloor = 87;

// The panel: its outline and its fill, which is also what lies under the bars.
const QColor panelOutline(0x79, 0x79, 0x79);
const QColor panelFill(0x5f, 0x5d, 0x5e);

// Meter answers and falls are shown together once per frame of the screen, at most this long
// after they happen: a level that lasts less than a frame could not be seen anyway.
constexpr int BarFrameMs = 16;

// The shown main window, if any: the large analyser opens over it.
QWidget *shownMainWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("Marlune") && top->isVisible())
            return top;
    }
    return nullptr;
}

} // namespace

RTADlg::RTADlg(QWidget *parent)
    : QWidget(parent)
    , bigForm(rtaBigWindow)
{
    ui.setupUi(this);
    if (bigForm) {
        // A frameless window gets no placement from the window system: left alone it opens at
        // the screen's corner, over the main window's title band. It opens centred over the
        // main window instead, kept on the screen so its title band can be grabbed; placed
        // before the frame helper takes the geometry as the one to restore to.
        const QRect screen = FramelessWindow::availableArea();
        const QWidget *main = shownMainWindow();
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(main ? main->frameGeometry().center() : screen.center());
        placed.moveLeft(qMax(screen.left(), qMin(placed.left(), screen.right() + 1 - placed.width())));
        placed.moveTop(qMax(screen.top(), qMin(placed.top(), screen.bottom() + 1 - placed.height())));
        move(placed.topLeft());
        // Dragged by its title band, resized from its edges; pulled out of the maximised state
        // at its minimum size, with the pointer at the same fraction of its width.
        FramelessOptions options;
        options.dragTop = 3;
        options.dragBottom = 24;
        options.dragSideMargin = 2;
        options.resizable = true;
        options.maximisable = true;
        options.maximiseBottom = 49; // a double-click toggles a little below the title band too
        options.minimumSize = QSize(725, 350);
        frame = FramelessWindow::install(this, options);
        connect(frame, &FramelessWindow::maximisedChanged, this, &RTADlg::onMaximisedChanged);
        installEventFilter(this); // after the helper, so it sees the presses first
    } else {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowMaximizeButtonHint);
    }

    imageRoot = skinRoot + QStringLiteral("RTA/");
    setMouseTracking(true);

    for (const char *name : bandNameTable)
        bandNames << QString::fromLatin1(name);

    UpdateModeTexts();
    connect(ui.QComboBox_CH, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RTADlg::On_ComboBox_CH_Changed);

    PixmapSlider *gain = ui.QSlider_RTADB;
    gain->setRange(0, 60);
    gain->setHandlePixmaps(imageRoot + QStringLiteral("Thumb"), imageRoot + QStringLiteral("Thumb_ACT"));
    gain->setMargins(4, 0, 4, 0);
    gain->setValue(rtaGain, false);
    connect(gain, &PixmapSlider::valueChanged, this, &RTADlg::SLOT_RTADB);

    ui.QBtn_max_RTA->setPixmapNames(imageRoot + QStringLiteral("Main_max_Normal"),
                                    imageRoot + QStringLiteral("Main_max_Focus"),
                                    imageRoot + QStringLiteral("Main_max_Sel_Normal"),
                                    imageRoot + QStringLiteral("Main_max_Sel_Focus"), QString(), QString());
    ui.QBtn_max_RTA->setSelected(false);

    const QString followNormal = imageRoot + QStringLiteral("Btn_Normal");
    const QString followSelected = imageRoot + QStringLiteral("Btn_Sel");
    ui.QB_Binding->setPixmapNames(followNormal, followNormal, followSelected, followSelected, QString(), QString());
    const QColor white(QStringLiteral("#fff"));
    const QColor grey(QStringLiteral("#4f5257"));
    ui.QB_Binding->setTextColors(white, white, grey, grey);
    ui.QB_Binding->setSelected(true);
    ui.QB_Binding->setFrameY(-1);

    auto *barLayout = new QHBoxLayout;
    if (bigForm) {
        ui.QComboBox_CH->setFixedWidth(80);
        barLayout->setSpacing(4);
        for (size_t i = 0; i < freqLabels.size(); ++i) {
            auto *label = new NumLabel(this);
            label->setFixedSize(30, 20);
            label->setText(QString::fromLatin1(freqLabelTable[i].text));
            label->setTextColor(QStringLiteral("#d3d2d2")); // readable on the panel's grey
            label->setFontPointSize(2);
            label->setAlignment(Qt::AlignCenter);
            label->show();
            freqLabels[i] = label;
        }
        ui.label_RTADB->show();
        ui.QSlider_RTADB->show();
        ui.label_LMD->show();
        ui.QCom_LMD->show();
    } else {
        barLayout->setSpacing(2);
        ui.horizontalLayout->setSpacing(2);
        ui.gridLayout->setContentsMargins(5, 5, 5, 5);
        ui.QComboBox_CH->setFixedWidth(67);
        ui.label_RTADB->hide();
        ui.QSlider_RTADB->hide();
        ui.label_LMD->hide();
        ui.QCom_LMD->hide();
    }

    barRepaint = new QTimer(this);
    barRepaint->setSingleShot(true);
    barRepaint->setTimerType(Qt::PreciseTimer);
    connect(barRepaint, &QTimer::timeout, this, &RTADlg::repaintBars);

    barLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < BandCount; ++i) {
        auto *bar = new RTA_ProgressBar(ui.QWidget_RTABarRect);
        bar->setBackground(panelFill);
        bar->setRepaintsBatched(true);
        connect(bar, &RTA_ProgressBar::repaintWanted, this, &RTADlg::scheduleBarRepaint);
        bar->setMinimumWidth(2);
        bar->setToolTip(bandNames[i]);
        bar->show();
        barLayout->addWidget(bar, 0);
        bars[size_t(i)] = bar;
    }
    if (bigForm)
        barLayout->setContentsMargins(0, 0, 0, 20);
    ui.QWidget_RTABarRect->setLayout(barLayout);

    ui.QB_RTA_ModelType->setChecked(rtaBigWindow);
    int channel;
    {
        QMutexLocker lock(&dataLock);
        channel = SystemBlock.rtaChannel;
    }
    ui.QComboBox_CH->setCurrentIndex(channel);
    ui.QCom_LMD->setCurrentIndex(rtaResponseMode);
    ui.QB_Binding->setSelected(!rtaFollowOutput);

    QTimer::singleShot(guiTimings.analyserTextDelayMs, this, &RTADlg::UpdateFreqText_Postion);
}

bool RTADlg::eventFilter(QObject *watched, QEvent *event)
{
    // A press the gain slider passes up neither drags nor maximises the window.
    if (watched == this && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (ui.QSlider_RTADB->geometry().contains(mouse->localPos().toPoint()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool RTADlg::isMaximised() const
{
    return frame && frame->isMaximised();
}

void RTADlg::UpdateBars()
{
    // Runs on every meter answer: no allocation, no layout; the bars that changed, and those
    // that fell, are repainted together at the next frame.
    int levels[BandCount];
    {
        QMutexLocker lock(&dataLock);
        for (int i = 0; i < BandCount; ++i)
            levels[i] = MeterData[size_t(MeterBands + i)];
    }
    for (int i = 0; i < BandCount; ++i) {
        const int v = levels[i] + rtaGain - LevelFloor;
        if (v > 0)
            bars[size_t(i)]->setValue(v);
    }
}

void RTADlg::scheduleBarRepaint()
{
    if (!barRepaint->isActive())
        barRepaint->start(BarFrameMs);
}

// The bars that changed are repainted together: the toolkit paints all updates of one pass
// and pushes them to the screen at once, and the bars being opaque, nothing under them is
// painted again.
void RTADlg::repaintBars()
{
    barRepaint->stop();
    for (RTA_ProgressBar *bar : bars)
        if (bar->takeRepaintWish())
            bar->update();
}

void RTADlg::UpdateChannelCombo()
{
    int channel;
    {
        QMutexLocker lock(&dataLock);
        channel = SystemBlock.rtaChannel;
    }
    // A channel beyond the listed outputs leaves the list without a current item.
    ui.QComboBox_CH->setCurrentIndex(channel < ui.QComboBox_CH->count() ? channel : -1);
}

void RTADlg::UpdateModeTexts()
{
    ui.QB_Binding->setTexts(tr("跟随"), tr("固定"));
    ui.RTA_Title_label->setText(bigForm ? QStringLiteral("Real Time Analyzer(RTA)") : QStringLiteral(" RTA"));
    const QString groove = imageRoot + (currentLanguage == 1 ? QStringLiteral("EN_Slider_SL") : QStringLiteral("CH_Slider_SL"));
    ui.QSlider_RTADB->setGroovePixmaps(groove, groove);

    ui.QComboBox_CH->clear();
    const QList<int> shown = shownOutputs;
    for (int k = 0; k < shown.size() && k < OutputCount; ++k)
        ui.QComboBox_CH->addItem(outputNames[k]);
    {
        QMutexLocker lock(&dataLock);
        if (!shown.isEmpty() && !shown.contains(int(SystemBlock.rtaChannel)))
            SystemBlock.rtaChannel = 0;
    }
    UpdateChannelCombo();
}

void RTADlg::Retranslate()
{
    busy = true;
    QTimer::singleShot(guiTimings.analyserBusyMs, this, [this] { busy = false; });
    ui.QB_Binding->setText(tr("绑定"));
    ui.label_RTADB->setText(tr("信号增益"));
    ui.label_LMD->setText(tr("灵敏度"));
    ui.QCom_LMD->clear();
    ui.QCom_LMD->addItems({tr("高"), tr("中"), tr("低")});
    ui.RTA_Title_label->setText(tr(" RTA"));
    UpdateModeTexts();
    ui.QCom_LMD->setCurrentIndex(rtaResponseMode);
}

void RTADlg::On_ComboBox_CH_Changed(int index)
{
    if (index < 0)
        return;
    if (busy) {
        // Refused: the list shows the stored channel again, never one that was not sent.
        const QSignalBlocker block(ui.QComboBox_CH);
        UpdateChannelCombo();
        return;
    }
    {
        QMutexLocker lock(&dataLock);
        if (index == SystemBlock.rtaChannel)
            return;
        SystemBlock.rtaChannel = uint8_t(index);
    }
    rtaFollowOutput = false;
    ui.QB_Binding->setSelected(true);
    emit outCH_Changed(index);
}

void RTADlg::on_QB_Binding_clicked()
{
    const bool selected = ui.QB_Binding->isSelected();
    ui.QB_Binding->setSelected(!selected);
    rtaFollowOutput = selected;
}

void RTADlg::on_QCom_LMD_currentIndexChanged(int index)
{
    if (index == rtaResponseMode || index < 0)
        return;
    if (busy) {
        // Refused: the list shows the mode in use again.
        const QSignalBlocker block(ui.QCom_LMD);
        ui.QCom_LMD->setCurrentIndex(rtaResponseMode < ui.QCom_LMD->count() ? rtaResponseMode : -1);
        return;
    }
    rtaResponseMode = index;
    SetResponseMode();
}

void RTADlg::SetResponseMode()
{
    for (RTA_ProgressBar *bar : bars)
        bar->setResponseMode(rtaResponseMode);
}

void RTADlg::SLOT_RTADB(int value)
{
    rtaGain = value;
}

void RTADlg::on_QB_RTA_ModelType_clicked()
{
    rtaBigWindow = ui.QB_RTA_ModelType->isChecked();
    emit Rebuild_RTA_Window(); // the main window replaces this window; nothing of it is touched after
}

void RTADlg::on_QBtn_max_RTA_clicked()
{
    if (bigForm) {
        ToggleMaximized();
        return;
    }
    rtaBigWindow = true;
    rtaMaximizeOnBuild = true;
    emit Rebuild_RTA_Window();
}

void RTADlg::ToggleMaximized()
{
    if (frame)
        frame->toggleMaximised(); // reports back through onMaximisedChanged
}

void RTADlg::onMaximisedChanged(bool maximised)
{
    ui.QBtn_max_RTA->setSelected(maximised);
    rtaMaximizeOnBuild = false;
}

void RTADlg::UpdateFreqText_Postion()
{
    if (!bigForm)
        return;
    const int h = height();
    for (size_t i = 0; i < freqLabels.size(); ++i) {
        const QRect g = bars[size_t(freqLabelTable[i].band)]->geometry();
        const int c = (g.left() + g.right()) / 2;
        freqLabels[i]->move(c - 3, h - 27);
    }
}

void RTADlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateFreqText_Postion();
}

void RTADlg::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(panelOutline);
    painter.setBrush(panelFill);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    QWidget::paintEvent(event);
}

// The small form takes every mouse event and does nothing with it (the main window under it
// sees none); the large one is moved, resized and maximised by its frame helper.
void RTADlg::mousePressEvent(QMouseEvent *event)
{
    if (!bigForm)
        return;
    QWidget::mousePressEvent(event);
}

void RTADlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (!bigForm)
        return;
    QWidget::mouseReleaseEvent(event);
}

void RTADlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!bigForm)
        return;
    QWidget::mouseDoubleClickEvent(event);
}

void RTADlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!bigForm)
        return;
    QWidget::mouseMoveEvent(event);
}
