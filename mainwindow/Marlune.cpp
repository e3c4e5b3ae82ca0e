/*
 * Runs the main window: it builds the channel strips, lays them out, keeps them in step with the
 * device data and governs the life of the device link. Signals of DeviceLink arrive in slots here,
 * and wireComm joins those of each communication object it is handed. After a read,
 * SLOT_ReDataOver adjusts the shared data under dataLock, RefreshAll passes it to strips and
 * dialogs, and delayed layout calls then rebuild shownInputs and shownOutputs. Closing goes
 * through a fade to shutdown, which ends the link once.
 */
#include "mainwindow/Marlune.h"

#include "controls/GuiTimings.h"

#include "analysis/RTADlg.h"
#include "analysis/SignalGenDlg.h"
#include "base/Pictures.h"

#include "base/GlobalConfig.h"
#include "base/LanguageFollower.h"
#include "base/SetLanguage.h"
#include "base/SettingsStore.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/ChannelAnimationFrame.h"
#include "controls/FramelessWindow.h"
#include "controls/ModalLoops.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/SkinFace.h"
#include "controls/PixmapSlider.h"
#include "device/DataCommunication.h"
#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"
#include "device/DeviceLink.h"
#include "device/LinkedEdits.h"
#include "outputs/DelayDlg.h"
#include "inputs/AudioMix.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "inputs/InputTitleDlg.h"
#include "services/KeyNavigation.h"
#include "services/ShowMsgBox.h"
#include "services/LoadDisplayDlg.h"
#include "printing/ConfigPrint_Dlg.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "outputs/SetPhaseDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QMutexLocker>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

// Set in the middle of the constructor, before the strips are built, so code running during their
// construction can already reach the window. The destructor clears it.
Marlune *mainWindow = nullptr;

MainWindowCalls *mainWindowCalls()
{
    return mainWindow;
}

namespace {

// Calls act whenever the width of the watched widget changes.
void followWidth(QWidget *watched, std::function<void()> act)
{
    class Follower : public QObject
    {
    public:
        Follower(QWidget *w, std::function<void()> f) : QObject(w), act(std::move(f)) { w->installEventFilter(this); }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize) {
                const auto *resize = static_cast<QResizeEvent *>(event);
                // The layout slots set the height of the very widget they follow. Reacting to
                // height changes as well would make each layout pass start the next one.
                if (resize->size().width() != resize->oldSize().width())
                    act();
            }
            return false;
        }

    private:
        std::function<void()> act;
    };
    // The watched widget is the parent, so the follower lives exactly as long as the widget and
    // needs no pointer here. Its filter returns false, which lets the resize event go on to the
    // widget.
    new Follower(watched, std::move(act));
}

constexpr int InputStripPitch = 50;
// The half pixel is dropped when a strip is placed: strips 1, 2 and 3 start at 59, 119 and 178, so
// the gaps differ by a pixel.
constexpr double OutputStripPitch = 59.5;
constexpr int StripHeight = 40;

int verticalCentre(const QWidget *w)
{
    const QRect g = w->geometry();
    // QRect::bottom is the last row inside the rectangle. A strip at 50 with a height of 40 ends
    // at 89, which gives (50 + 89) / 2 = 69, in the coordinates of its parent.
    return (g.top() + g.bottom()) / 2;
}

} // namespace

Marlune::Marlune(QWidget *parent)
    : QDialog(parent)
{
    FramelessOptions frameOptions;
    frameOptions.dragTop = 3;
    frameOptions.dragBottom = 49;
    frameOptions.dragSideMargin = 2;
    frameOptions.resizable = true;
    frameOptions.maximisable = true;
    frameHelper = FramelessWindow::install(this, frameOptions);
    ui.setupUi(this);
    const SkinFaces menuFaces = SkinFaces::load(publicRoot + "File_Btn_Normal", publicRoot + "File_Btn_Focus");
    SkinFace::install(ui.QB_File_Menu, menuFaces);
    SkinFace::install(ui.QB_Option_Menu, menuFaces);
    SkinFace::install(ui.QBtn_Mixer, menuFaces);
    const QString bridgeFocus = skinRoot + "MainGain/Audio_Mix_Focus";
    const SkinFaces bridgeFaces = SkinFaces::load(skinRoot + "MainGain/Audio_Mix_Normal", bridgeFocus, bridgeFocus);
    SkinFace::install(ui.QBtn_BTL_one, bridgeFaces);
    SkinFace::install(ui.QBtn_BTL_two, bridgeFaces);
    SkinFace::installBackground(ui.QLOGO, Pictures::get(publicRoot + "Main/Logo"), Qt::AlignLeft | Qt::AlignVCenter);

    link = new DeviceLink(this);
    connect(link, &DeviceLink::commCreated, this, &Marlune::wireComm);
    connect(link, &DeviceLink::upgradeCommCreated, this, &Marlune::wireUpgradeComm);
    // loadDisplay is created further down, so no link may start before the constructor has got
    // past that line.
    connect(link, &DeviceLink::linkStarted, this,
            [this](DataCommunication *comm) { loadDisplay->setMaxRange(comm->SequenceCount()); });
    connect(link, &DeviceLink::deviceClosed, ui.QLabel_CurEffName, &QLabel::clear);
    // The link's lifecycle never runs inside a message box's event loop (it would nest boxes).
    // An arrival belongs to no link: whatever is up when it runs decides.
    connect(link, &DeviceLink::deviceArrived, this, [this] {
        RunOutsideModalBoxes(this, QStringLiteral("connect"), [this] {
            if (link->connectOnArrival())
                ConnectDevice(false);
        });
    });
    // Reported while the removed device's link is up (emitted at once): that link is the one
    // the removal may end.
    connect(link, &DeviceLink::linkedDeviceRemoved, this, [this] {
        RunForLink(QStringLiteral("removed"), link->comm(), [this] { onLinkedDeviceRemoved(); });
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Marlune::shutdown);

    ReleaseDeviceClaim();
    LoadRegistrySettings();
    // The main window first (the channel names), then every other window of the program.
    connect(SetLanguage::instance(), &SetLanguage::LanguageChaned, this, [this] { RetranslateWindows(this); });

    // The file menu: its whole-machine entries follow the link; a load refreshes everything.
    connect(link, &DeviceLink::deviceClosed, ui.QB_File_Menu, &PresetFileBtn::LinkEnded);
    connect(ui.QB_File_Menu, &PresetFileBtn::updateControls, this, qOverload<bool>(&Marlune::SLOT_ReDataOver));
    connect(ui.QB_File_Menu, &PresetFileBtn::updateEffName, this, &Marlune::SLOT_Show_CurEffName);
    connect(ui.QB_File_Menu, &PresetFileBtn::openCFP_Dlg, this, &Marlune::SLOT_Show_CFP_Dlg);

    connect(frameHelper, &FramelessWindow::maximisedChanged, this, &Marlune::showMaximisedState);
    setWindowTitle(productName);
    ui.QLabel_CurEffName->hide();
    mainWindow = this;

    ui.spinBox_temp->setType(18);
    ui.spinBox_temp->setRange(0, 150);

    // The names have to be there before the strips and panels that show them are built.
    BuildChannelNames();

    ui.Input_Front_ICO->setType(1);
    ui.Input_Rear_ICO->setType(2);
    ui.Input_Front_ICO->lower();
    ui.Input_Rear_ICO->lower();
    ui.btnMenu_Max->setPixmapNames(publicRoot + "Main/Main_max_Normal", publicRoot + "Main/Main_max_Focus",
                                    publicRoot + "Main/Main_max_Sel_Normal", publicRoot + "Main/Main_max_Sel_Focus",
                                    QString(), QString());
    const char *const pictureNames[5] = {"Optical_icon", "Coaxial_icon", "BLE_icon", "Hilevel_icon", "aux_icon"};
    for (int i = 0; i < 5; ++i)
        sourcePictures[i] = Pictures::get(inputRoot + pictureNames[i]);
    ui.QBtn_USB_Connect->setPixmapNames(publicRoot + "USB_Link_Normal", publicRoot + "USB_Link_Focus",
                                         publicRoot + "USB_Link_Sel", publicRoot + "USB_Link_Sel",
                                         QString(), QString());
    ui.QBtn_USB_Connect->setTexts(tr("未连接"), tr("已连接"));
    const QColor white(QStringLiteral("#fff"));
    ui.QBtn_USB_Connect->setTextColors(white, white, white, white);

    inputFrame = new ChannelAnimationFrame(ui.InputWidgetContents);
    outputFrame = new ChannelAnimationFrame(ui.OutputWidgetContents);
    for (ChannelAnimationFrame *frame : {inputFrame, outputFrame}) {
        frame->setGeometry(QRect());
        frame->lower();
        frame->hide();
    }

    ui.QInputscrollArea->verticalScrollBar()->setCursor(Qt::PointingHandCursor);
    ui.QOutputscrollArea->verticalScrollBar()->setCursor(Qt::PointingHandCursor);
    ui.QInputscrollArea->raise();
    ui.InputWidgetContents->raise();
    createInputStrips();

    createOutputStrips();
    // The scroll bar comes and goes through a queued call after the layout that decided it;
    // the strips follow the width it leaves them.
    followWidth(ui.InputWidgetContents, [this] { SLOT_ResetInCtrl_Postion(); });
    followWidth(ui.OutputWidgetContents, [this] { SLOT_ResetOutCtrl_Postion(); });

    for (int i = 0; i < 5; ++i) {
        auto *icon = new NumLabel(ui.InputWidgetContents);
        icon->raise();
        icon->setGeometry(0, 0, 38, 38);
        // Only the three digital sources get a fixed picture here; icons 3 and 4 are left without
        // one.
        if (i < 3)
            icon->setPixmap(sourcePictures[i]);
        icon->show();
        sourceIcons[i] = icon;
    }
    createSourceControls();

    loadDisplay = new LoadDisplayDlg(this);
    loadDisplay->hide();
    wireCommands();

    QTimer::singleShot(guiTimings.analyserBuildDelayMs, this, &Marlune::SLOT_Build_RTA_Windows);
    // This takes a snapshot of the number boxes that exist now, so it has to follow the creation
    // of the strips and source controls.
    CollectNumericEditors();
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankMainWindow;
    keys.style = KeyNavigation::Style::MainWindow;
    keys.editors = [this] { return navigationEditors(); };
    keys.wheelHandler = [this](QWheelEvent *event) {
        QWidget *focus = QApplication::focusWidget();
        // The widget with the focus takes the wheel, not the one under the pointer. isAncestorOf
        // keeps out sliders that belong to other windows.
        if (auto *slider = qobject_cast<PixmapSlider *>(focus); slider && isAncestorOf(slider)) {
            if (KeyNavigation::wheelStepsUp(event))
                slider->stepUp();
            else
                slider->stepDown();
            return true;
        }
        // Every box of the window, those of covered strips included.
        return KeyNavigation::StepFocusedEditor(numericEditors, event);
    };
    keys.wheelStepsAnyBox = false; // a box outside numericEditors keeps the toolkit's wheel
    KeyNavigation::registerWindow(this, keys);
    QTimer::singleShot(guiTimings.firstInputLayoutMs, this, &Marlune::SLOT_ResetInCtrl_Postion);

    const QRect area = FramelessWindow::availableArea();
    move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);

    // Comes last because an arrival reported from here on can lead to ConnectDevice, whose
    // handlers use the strips and the loading display.
    RegisterDeviceNotifications();
}

Marlune::~Marlune()
{
    // Does nothing if closing has already run it. Otherwise the link ends here, while the widgets
    // its signals reach still exist.
    shutdown();
    DestroyInputDialogs();
    CloseOutputDialogs(); // top-level windows without parent: they go with the main window
    // Windows of their own that the main window keeps die with it.
    delete signalGen;
    delete sourceDialog;
    delete auxSourceDialog;
    // An embedded analyser is deleted by its parent widget; only one without a parent has to be
    // deleted here.
    if (analyser && !analyser->parentWidget())
        delete analyser;
    if (mainWindow == this)
        mainWindow = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Places

void Marlune::setMasterPanel(QWidget *panel)
{
    // setParent hides a widget, so the panel has to be shown again afterwards. A null panel is
    // accepted and simply leaves the place empty, since LayoutMasterPanel tests for it.
    if (panel)
        panel->setParent(ui.MainGainDLG);
    masterPanel = panel;
    // The set of number boxes may have changed with the panel, and the wheel handler works on the
    // stored list.
    CollectNumericEditors();
}

RTADlg *Marlune::analyserWindow() const
{
    return analyser;
}

SignalGenDlg *Marlune::signalGenerator() const
{
    return signalGen;
}

// ---------------------------------------------------------------------------------------------
// Names and texts

void Marlune::BuildChannelNames()
{
    inputNames[0] = tr("光纤");
    inputNames[1] = tr("同轴");
    inputNames[2] = tr("蓝牙");
    // The analog names follow the three digital ones: input 1 is at index 3 and input 16 at index
    // 18.
    for (int i = 1; i <= 16; ++i)
        inputNames[i + 2] = tr("输入") + QString::number(i);
    for (int i = 1; i <= OutputCount; ++i)
        outputNames[i - 1] = tr("输出") + QString::number(i);
}

void Marlune::Retranslate()
{
    // Runs first, because the strips and source texts renewed below take the channel names from
    // the shared arrays.
    BuildChannelNames();
    if (link->isLinked())
        SLOT_Show_CurEffName();
    ui.retranslateUi(this);
    ui.QB_File_Menu->createMenu();
    ui.QB_Option_Menu->Retranslate();
    RetranslateSources();
    setWindowTitle(productName);
    RetranslateInputs();
    outputTitleBar->Retranslate();
    for (OutputDlg *strip : outputStrips)
        strip->Retranslate();
    // Windows of their own (the dialogs, the large analyser) follow through RetranslateWindows.
    if (analyser && !analyser->isWindow())
        analyser->Retranslate();
    // The form does not know the pair of texts given in code, so they are set again after
    // retranslateUi.
    ui.QBtn_USB_Connect->setTexts(tr("未连接"), tr("已连接"));
    UpdateBridgeButtonTexts();
}

// ---------------------------------------------------------------------------------------------
// Layout

void Marlune::SLOT_ResetInCtrl_Postion()
{
    // Rebuilds the shared list that other code, such as the mix matrix, reads to see which inputs
    // are on show. isHidden is asked because isVisible would be false for each strip while the
    // window itself is not shown.
    shownInputs.clear();
    for (int c = 0; c < InputCount; ++c)
        if (!inputStrips[c]->isHidden())
            shownInputs.append(c);

    const int contentWidth = ui.InputWidgetContents->width();
    // k counts shown strips and not channels, so hidden strips leave no gap.
    for (int k = 0; k < shownInputs.size(); ++k)
        inputStrips[shownInputs[k]]->setGeometry(0, InputStripPitch * k, contentWidth, StripHeight);

    // The last strip needs its height but no gap below it: three strips take 50 * 2 + 40 = 140.
    // With none shown the formula would go negative, so one strip's height is used instead.
    int needed = shownInputs.isEmpty() ? StripHeight
                                       : InputStripPitch * (shownInputs.size() - 1) + StripHeight;
    // The contents are made at least as high as the visible area.
    if (ui.QInputscrollArea->height() >= needed)
        needed = ui.QInputscrollArea->height();
    ui.InputWidgetContents->setFixedHeight(needed);

    PlaceHiAuxSwitch();
    UpdateSourceIcons();
    // Source pictures beside the three digital inputs; the high-level ones at fixed places.
    for (int i = 0; i < 3; ++i) {
        QWidget *icon = sourceIcons[i];
        icon->move(0, verticalCentre(inputStrips[i]) - icon->height() / 2);
    }
    if (sourceIcons[3])
        sourceIcons[3]->move(0, 480);
    if (sourceIcons[4])
        sourceIcons[4]->move(0, 878);

    if (!shownInputs.isEmpty()) {
        // Needs the strip geometry set above. The captions are aligned to the first shown strip,
        // which stands for the others because they share one width.
        inputStrips[shownInputs.first()]->MeasureColumnPositions();
        inputTitleBar->PlaceColumnTitles();
    }
    LayoutMasterPanel();
    QTimer::singleShot(guiTimings.inputIconsDelayMs, this, &Marlune::SLOT_Update_Input_ICO_Postion);
}

void Marlune::SLOT_Update_Input_ICO_Postion()
{
    // Strip 3 is analog input 1 and strip 17 is analog input 15. The bracket's lines at 19 and
    // height - 2 land 21 and 672 pixels below the top of strip 3, close to the centres of the
    // first and fourteenth strips at 19 and 669. This fits as long as no strip in between is
    // hidden.
    ui.Input_Front_ICO->setGeometry(7, inputStrips[3]->y() + 2, 38, 672);
    ui.Input_Rear_ICO->setGeometry(7, inputStrips[17]->y() + 2, 38, 70);
}

void Marlune::SLOT_ResetOutCtrl_Postion()
{
    shownOutputs.clear();
    for (int c = 0; c < OutputCount; ++c)
        if (!outputStrips[c]->isHidden())
            shownOutputs.append(c);

    // The height first: it decides whether the scroll bar shows, and so the width the strips get.
    const int lastY = shownOutputs.isEmpty() ? 0 : static_cast<int>(OutputStripPitch * (shownOutputs.size() - 1));
    // With 16 strips shown the last one starts at 892, from 59.5 * 15 = 892.5, and the contents
    // need 941. With none shown 49 remains.
    int needed = lastY + 49;
    if (ui.QOutputscrollArea->height() >= needed)
        needed = ui.QOutputscrollArea->height();
    ui.OutputWidgetContents->setFixedHeight(needed);

    const int contentWidth = ui.OutputWidgetContents->width();
    for (int k = 0; k < shownOutputs.size(); ++k) {
        OutputDlg *strip = outputStrips[shownOutputs[k]];
        strip->setGeometry(0, static_cast<int>(OutputStripPitch * k), contentWidth, StripHeight); // truncated toward zero
        strip->update();
    }

    PlaceEmbeddedAnalyser();
    if (!shownOutputs.isEmpty()) {
        // Hidden strips are not laid out: the captions keep the last measurement.
        outputStrips[shownOutputs.first()]->MeasureColumnPositions();
        outputTitleBar->PlaceColumnTitles();
    }
    if (analyser)
        analyser->Retranslate(); // the shown outputs may have changed

    const int bridgeX = ui.OutputWidgetContents->width() - 90;
    // Each bridge button hangs on the first strip of its pair, 12 or 14, but whether it shows
    // depends on the second. With 13 outputs shown strip 12 is there and strip 13 is not, so the
    // first button is hidden.
    ui.QBtn_BTL_one->move(bridgeX, verticalCentre(outputStrips[12]) + 18);
    ui.QBtn_BTL_two->move(bridgeX, verticalCentre(outputStrips[14]) + 18);
    // A pair whose strips the device does not show has no bridge to offer.
    ui.QBtn_BTL_one->setVisible(!outputStrips[13]->isHidden());
    ui.QBtn_BTL_two->setVisible(!outputStrips[15]->isHidden());
    // The overlay is fitted only now, after the strips have received their new geometry.
    if (ui.QBtn_BTL_one->isChecked())
        outputStrips[13]->ResizeBridgeOverlay();
    if (ui.QBtn_BTL_two->isChecked())
        outputStrips[15]->ResizeBridgeOverlay();
}

void Marlune::LayoutMasterPanel()
{
    if (!masterPanel)
        return;
    int h = ui.MainGainDLG->height();
    // An embedded analyser takes its own height and a gap of 3 from the panel: an area 1022 high
    // with an analyser of 107 leaves 912.
    if (analyser && !rtaBigWindow)
        h -= analyser->height() + 3;
    masterPanel->setGeometry(0, 0, ui.MainGainDLG->width(), h);
}

void Marlune::PlaceEmbeddedAnalyser()
{
    if (!rtaBigWindow) {
        const QWidget *area = ui.MainGainDLG;
        // An area of 1001 or more puts the analyser at 915. In a lower one it starts 75 above the
        // bottom edge, so a height of 900 gives 825.
        const int y = area->height() >= 1001 ? 915 : area->height() - 75;
        if (analyser)
            analyser->setGeometry(area->x(), y, area->width(), 107);
    }
    // Follows the analyser's setGeometry because the panel's height is worked out from the
    // analyser's current height.
    LayoutMasterPanel();
}

// ---------------------------------------------------------------------------------------------
// Frame

bool Marlune::isMaximisedFrame() const
{
    return frameHelper->isMaximised();
}

bool Marlune::HitTestEdge(const QPoint &globalPos)
{
    return frameHelper->hitTestEdge(globalPos);
}

int Marlune::edge() const
{
    return frameHelper->edge();
}

void Marlune::showMaximisedState(bool maximised)
{
    ui.btnMenu_Max->setToolTip(maximised ? tr("还原") : tr("最大化"));
    ui.btnMenu_Max->setSelected(maximised);
}

void Marlune::on_btnMenu_Min_clicked()
{
    showMinimized();
}

void Marlune::on_btnMenu_Max_clicked()
{
    frameHelper->toggleMaximised();
}

void Marlune::on_btnMenu_Close_clicked()
{
    // A second click or close request during the fade must not start another animation.
    if (closing)
        return;
    closing = true;
    fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
    fadeOut->setDuration(guiTimings.closeFadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    // The link is still up while the window fades; the shutdown waits for the end of the
    // animation.
    connect(fadeOut, &QPropertyAnimation::finished, this, &Marlune::SLOT_CloseWindows);
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
}

void Marlune::closeEvent(QCloseEvent *event)
{
    // The window manager, Alt+F4 and the close button all take the same fade and shutdown.
    if (!shutDown) {
        event->ignore();
        on_btnMenu_Close_clicked();
        return;
    }
    QDialog::closeEvent(event);
}

void Marlune::mousePressEvent(QMouseEvent *event)
{
    // A press on the window itself drops an open link options dialog unconfirmed.
    if (event->button() == Qt::LeftButton) {
        inputTitleBar->On_CloseSetLink();
        outputTitleBar->On_CloseSetLink();
    } else if (event->button() == Qt::RightButton) {
        ChannelMenuFromPress(event);
    }
    QDialog::mousePressEvent(event);
}

void Marlune::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QDialog::showEvent(event);
}

void Marlune::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The layout runs after a delay, once the resize has been passed on to the child widgets.
    // Giving this as the context drops a pending call if the window is destroyed first.
    QTimer::singleShot(guiTimings.resizeLayoutDelayMs, this, [this] {
        SLOT_ResetInCtrl_Postion();
        SLOT_ResetOutCtrl_Postion();
        loadDisplay->setCoverRect(QRect(0, 0, width(), height()));
    });
}

// ---------------------------------------------------------------------------------------------
// Keyboard and wheel

void Marlune::CollectNumericEditors()
{
    // The list holds plain pointers and does not grow by itself. It must be collected again
    // whenever number boxes are added to the window or taken away.
    numericEditors = findChildren<NumSpin *>();
}

bool Marlune::eventFilter(QObject *watched, QEvent *event)
{
    return KeyNavigation::filterEvent(watched, event);
}

// The one way out: every way of closing ends here, once.
void Marlune::shutdown()
{
    if (shutDown)
        return;
    // Set before the link is ended, so that a call arriving during EndLink returns at once.
    shutDown = true;
    link->EndLink();
    ReleaseDeviceClaim();
}

void Marlune::SLOT_CloseWindows()
{
    shutdown();
    hide();
    // Leaving the event loop raises aboutToQuit, which calls shutdown a second time; the shutDown
    // flag turns that call into nothing.
    QCoreApplication::exit(0);
}

// ---------------------------------------------------------------------------------------------
// Device link

void Marlune::RegisterDeviceNotifications()
{
    link->RegisterDeviceNotifications();
}

bool Marlune::EnumerateDevices()
{
    return link->EnumerateDevices();
}

bool Marlune::ChooseDevicePath()
{
    return link->ChooseDevicePath();
}

bool Marlune::OpenFreeDevice()
{
    return link->OpenFreeDevice();
}

void Marlune::ConnectDevice(bool silent)
{
    if (link->isLinked())
        return;
    // Connect stands first in the condition, so a silent call tries to connect as well; silent
    // only holds back the notice.
    if (!link->Connect() && !silent)
        ShowNotice(tr("未找到设备！"), MsgWarning, guiTimings.connectNoticeMs);
}

void Marlune::StartDeviceLink()
{
    link->StartDeviceLink();
}

void Marlune::wireComm(DataCommunication *comm)
{
    setConnectButtonSelected(true);
    // Only the link that failed is ended; a failure reported late by an ended link is not.
    connect(comm, &DataCommunication::USB_Closed, this, [this, comm = QPointer<DataCommunication>(comm)] {
        RunForLink(QStringLiteral("unlink"), comm, [this] { SLOT_USB_UnLink(); });
    });
    connect(comm, &DataCommunication::reDataOver, this, qOverload<>(&Marlune::SLOT_ReDataOver));
    connect(comm, &DataCommunication::readSysDataOver, this, &Marlune::SLOT_ReSystemOver);
    connect(comm, &DataCommunication::reLampDataOver, this, &Marlune::SLOT_ReLampDataOver);
    connect(comm, &DataCommunication::updateEffName, this, &Marlune::SLOT_Show_CurEffName);
    // Progress the thread posted just before it was stopped arrives after the link has ended:
    // it must not bring the veil back over a window without a link.
    const auto current = [this, comm] { return link->comm() == comm && link->isLinked(); };
    // The captured pointer is only compared and not followed, so the test works whether or not the
    // object still exists. The queued connection runs the slot from the window's event loop, where
    // the widgets may be touched.
    connect(comm, &DataCommunication::showProcessBar, this, [this, current] {
        if (current())
            SLOT_showProcessBar();
    }, Qt::QueuedConnection);
    connect(comm, &DataCommunication::submitPersent, loadDisplay, [this, current](int step) {
        if (current())
            loadDisplay->setPersent(step);
    }, Qt::QueuedConnection);
    connect(comm, &DataCommunication::sendDownPresetFile, this, [this, current](bool refresh) {
        if (current())
            SLOT_PresetFile_Func(refresh);
    }, Qt::QueuedConnection);
    // The whole-machine file is written once the link has read the stored programs.
    ui.QB_File_Menu->setLocked(false);
    connect(comm, &DataCommunication::readOutAllData, ui.QB_File_Menu, &PresetFileBtn::SaveAllPresetFile);
}

void Marlune::StopCommThread()
{
    link->StopCommThread();
}

bool Marlune::CloseDevice()
{
    return link->CloseDevice();
}

void Marlune::setConnectButtonSelected(bool selected)
{
    ui.QBtn_USB_Connect->setSelected(selected);
}

void Marlune::SLOT_AutoConnectUSB()
{
    RunOutsideModalBoxes(this, QStringLiteral("connect"), [this] { ConnectDevice(true); });
}

void Marlune::on_QBtn_USB_Connect_clicked()
{
    // The button shows the state of the link, so a click asks for the opposite. Its look changes
    // in wireComm and SLOT_USB_UnLink, not here, and a failed attempt leaves it as it was.
    SLOT_LinkUSB_Func(!ui.QBtn_USB_Connect->isSelected());
}

void Marlune::SLOT_LinkUSB_Func(bool connectNow)
{
    if (connectNow)
        ConnectDevice(false);
    else
        SLOT_USB_UnLink(true);
}

void Marlune::SLOT_USB_UnLink()
{
    SLOT_USB_UnLink(true);
}

void Marlune::SLOT_USB_UnLink(bool showMessage)
{
    // Before any message: a finished or failed upgrade leaves no progress dialog behind it.
    if (showMessage)
        CloseUpgradeProgress();
    // A repeated call ends here. The progress dialog has been dealt with by then, but no second
    // message appears.
    if (!link->isLinked())
        return;
    setConnectButtonSelected(false);
    // The order matters: the thread is stopped before the upgrade flag is examined and before the
    // device is closed.
    StopCommThread();
    ShowTemperature(0, true);
    bool upgradeFailed = false;
    {
        QMutexLocker lock(&dataLock);
        // A flag still set when the link ends counts as a failed upgrade. Testing and clearing it
        // under one lock reports the failure once.
        if (RequestFlags.upgradeMode) {
            RequestFlags.upgradeMode = 0;
            upgradeFailed = true;
        }
    }
    if (upgradeFailed) {
        upgradeArmed = false;
        ledChaserOn = false;
    }
    CloseDevice();
    loadDisplay->hide();
    // The messages come last, when the link is down and the loading display is hidden, since a
    // message box can run an event loop of its own. A failed upgrade is reported even if
    // showMessage is false.
    if (upgradeFailed)
        ShowMsgBox(tr("固件更新失败"), MsgUpgradeFailed, ButtonsOk, 0);
    else if (showMessage)
        ShowNotice(tr("USB连接已断开！"), MsgDisconnected, guiTimings.passingNoticeMs);
}

void Marlune::RunForLink(const QString &key, const QPointer<DataCommunication> &reportedFor,
                         std::function<void()> action)
{
    RunOutsideModalBoxes(this, key, [this, reportedFor, action = std::move(action)] {
        // The action may have waited behind a message box, and the link may have ended or been
        // replaced meanwhile. The test is therefore made when the action runs; a QPointer whose
        // object has been deleted is null and stops it too.
        if (reportedFor && link->comm() == reportedFor)
            action();
    });
}

void Marlune::onLinkedDeviceRemoved()
{
    devicePath.clear();
    SLOT_USB_UnLink(true);
    {
        // SLOT_USB_UnLink returns early when no link is up and then leaves the flag alone, so it
        // is cleared here in either case.
        QMutexLocker lock(&dataLock);
        RequestFlags.upgradeMode = 0;
    }
}

void Marlune::SLOT_Write_Regedit()
{
    QSettings setLink = OpenSettings(settingsGroupSetLink);
    setLink.setValue(QString::fromLatin1(settingsKeyInputLink), inputLinkText);
    setLink.setValue(QString::fromLatin1(settingsKeyOutputLink), outputLinkText);
    setLink.setValue(QString::fromLatin1(settingsKeySetLink), true);
}

// ---------------------------------------------------------------------------------------------
// Data refresh

void Marlune::SLOT_ReDataOver(bool)
{
    // The argument is not used; this overload gives the file menu's updateControls signal
    // something with a matching signature to connect to.
    SLOT_ReDataOver();
}

void Marlune::SLOT_ReDataOver()
{
    {
        QMutexLocker lock(&dataLock);
        // Both copies are taken before the defaults for an unnamed program are applied below, so
        // they hold the values as they were read.
        switchOffImage = editImage;
        bypassImage = editImage;
        for (uint8_t &enabled : SystemBlock.sourceEnabled)
            if (enabled == 0)
                enabled = 1;
        // Only flags 0 to 6 are forced on. Flag 7 keeps the value read, because the mix matrix
        // uses it to choose the names of its last two rows.
        for (int i = 0; i < 7; ++i)
            SystemBlock.inputPairFlags[i] = 1;
        if (RequestFlags.emptyProgramRecalled) {
            // A stored program without a name: derive its crossovers and mixes from the
            // speaker positions and write every channel back.
            RequestFlags.requestPending = 1;
            // The resets come first, so that the crossovers derived from the speaker positions are
            // set on top of the defaults and are not wiped by them.
            for (int a = 0; a < 16; ++a)
                ResetCrossoverDefaults(a);
            for (int n = 0; n < OutputCount; ++n) {
                SetOutputCrossoverByPosition(n);
                ApplyOutputMixByPosition(n);
            }
            // Making the two images equal leaves no difference between them; the full write is
            // asked for through writeAllChannels instead.
            sentImage = editImage;
            RequestFlags.writeAllChannels = 1;
        }
    }
    // RefreshAll takes dataLock itself and is therefore called after the block above has released
    // it.
    RefreshAll();
    SLOT_Show_CurEffName();
}

void Marlune::RefreshAll()
{
    bool bridgeOne, bridgeTwo;
    {
        QMutexLocker lock(&dataLock);
        bridgeOne = IsOutputBridged(12);
        bridgeTwo = IsOutputBridged(14);
        // The link groups are stored with each channel, and these tables are a copy that must be
        // renewed whenever editImage has been replaced.
        for (int c = 0; c < InputCount; ++c)
            LinkTables.inputGroup[c] = editImage.inputs[c].linkGroup;
        for (int c = 0; c < OutputCount; ++c)
            LinkTables.outputGroup[c] = editImage.outputs[c].linkGroup;
    }
    // The checked state is set before the button texts and overlays are updated, and the later
    // layout pass reads it again to decide which overlays to resize.
    ui.QBtn_BTL_one->setChecked(bridgeOne);
    ui.QBtn_BTL_two->setChecked(bridgeTwo);
    UpdateBridgeButtonTexts();
    UpdateBridgeOverlays(12);
    UpdateBridgeOverlays(14);
    for (OutputDlg *strip : outputStrips)
        strip->UpdateFromData();
    for (InputDlg *strip : inputStrips)
        strip->UpdateFromData();
    // An entry may be null, which means that there is no equaliser dialog for that input at the
    // moment.
    for (InputEQDlg *dialog : inputEQDialogs)
        if (dialog)
            dialog->UpdateFromData();
    RefreshOutputDialogs();
    ShowInputStrips();
    ShowOutputStrips();
    if (analyser)
        analyser->UpdateChannelCombo();
    if (signalGen)
        signalGen->UpdateFromData();
    RefreshSources();
}

void Marlune::ShowInputStrips()
{
    for (InputDlg *strip : inputStrips)
        strip->show();
    ResetInputFrame();
    // The layout pass comes later, so until the timer runs shownInputs still describes the strips
    // as they were before.
    QTimer::singleShot(guiTimings.stripLayoutDelayMs, this, &Marlune::SLOT_ResetInCtrl_Postion);
}

void Marlune::ShowOutputStrips()
{
    int count;
    {
        QMutexLocker lock(&dataLock);
        // The count comes from the device data and is bounded before use: a value of 200 shows
        // every strip, and 0 shows none.
        count = qBound(0, int(SystemBlock.outputCount), OutputCount);
    }
    for (int c = 0; c < OutputCount; ++c)
        if (outputStrips[c])
            outputStrips[c]->setVisible(c < count);
    ResetOutputFrame();
    QTimer::singleShot(guiTimings.stripLayoutDelayMs, this, &Marlune::SLOT_ResetOutCtrl_Postion);
}

void Marlune::ResetInputFrame()
{
    // Animation is stopped before the geometry is cleared, which brings the frame back to the
    // empty, hidden state it was given in the constructor.
    inputFrame->setAnimating(false);
    inputFrame->setGeometry(QRect());
    inputFrame->hide();
}

void Marlune::ResetOutputFrame()
{
    outputFrame->setAnimating(false);
    outputFrame->setGeometry(QRect());
    outputFrame->hide();
}

void Marlune::CloseChannelDialogs()
{
    for (int c = 0; c < InputCount; ++c)
        SLOT_CloseInEQDlg(c);
    CloseOutputDialogs();
    // Closed through its own close slot, so it takes the same way out as when the user closes it.
    if (signalGen)
        signalGen->on_QB_CloseDlg_clicked();
    CloseSourceDialogs();
}

void Marlune::SLOT_ReLampDataOver()
{
    // Runs with each meter reading, so a hidden analyser is passed over.
    if (analyser && !analyser->isHidden())
        analyser->UpdateBars();
    int temperature;
    {
        QMutexLocker lock(&dataLock);
        temperature = MeterData[MeterTemperature];
    }
    for (InputDlg *strip : inputStrips)
        strip->UpdateLevelLamp();
    FollowReportedMainSource();
    // An unchanged temperature is skipped; calling ShowTemperature for it would arm the guard and
    // could hold back a real change that follows.
    if (temperature != ui.spinBox_temp->value())
        ShowTemperature(temperature, false);
}

void Marlune::ShowTemperature(int t, bool forced)
{
    // Readings that arrive while the guard is up are dropped, so the display does not change too
    // quickly. A forced call gets through, which lets the unlink set the display to 0 at once.
    if (temperatureGuard && !forced)
        return;
    // Each write arms its own timer; the first to run out lifts the guard.
    temperatureGuard = true;
    QTimer::singleShot(guiTimings.temperatureGuardMs, this, [this] { temperatureGuard = false; });
    ui.spinBox_temp->setValueChecked(t);
    // 60 is already red, and 59 is still green.
    ui.spinBox_temp->setTextColor(t >= 60 ? QStringLiteral("#f00") : QStringLiteral("#14f433"));
}

void Marlune::SLOT_ReSystemOver()
{
}

void Marlune::SLOT_Show_CurEffName()
{
    QString name;
    {
        QMutexLocker lock(&dataLock);
        name = BytesToString(editImage.groupName, int(sizeof editImage.groupName));
    }
    // An unnamed program and the custom one show a translated word in place of the stored name,
    // which is why Retranslate calls this slot again.
    if (name.isEmpty() || name == customProgramName)
        name = tr("自定义");
    ui.QLabel_CurEffName->setText(tr("当前音效：") + name);
}

void Marlune::SLOT_showProcessBar()
{
    CloseChannelDialogs();
    // Without a communication object the range last set stays in force.
    if (DataCommunication *comm = link->comm())
        loadDisplay->setMaxRange(comm->SequenceCount());
    loadDisplay->setCoverRect(QRect(0, 0, width(), height()));
    auto *fadeIn = new QPropertyAnimation(loadDisplay, "windowOpacity", loadDisplay);
    fadeIn->setDuration(guiTimings.loadingFadeInMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    loadDisplay->show();
}

void Marlune::SLOT_PresetFile_Func(bool refresh)
{
    // The loading display goes up before the refresh, and it also closes the channel dialogs, so
    // RefreshAll does its work behind it.
    SLOT_showProcessBar();
    if (refresh)
        RefreshAll();
}

void Marlune::SLOT_Show_CFP_Dlg()
{
    installationSheet = new ConfigPrint_Dlg(nullptr);
    {
        // The inner block ends the scope as soon as exec returns, before the sheet is handed over
        // for deletion.
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        installationSheet->exec();
    }
    // The sheet is handed over instead of being deleted on the spot, because event loops started
    // from it may still be unwinding. Clearing the pointer afterwards marks that no sheet is open.
    ModalLoops::DeleteWhenUnwound(installationSheet);
    installationSheet = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up
