// The main window's side of the output dialogs: one dialog per output (raised, not doubled),
// closed when the phase dialog opens or a bridge covers its output, refreshed after edits made
// elsewhere, the delay dialog's unit shared with the strips, mutes from the car picture carried
// to linked outputs, and bridged partners that reach the device byte-equal.

#include "analysis/SignalCH_Form.h"
#include "analysis/SignalGenDlg.h"
#include "base/ThemeLoader.h"
#include "controls/ComBoxBtn.h"
#include "controls/DelayButton.h"
#include "controls/DelayUnit.h"
#include "controls/MenuPicker.h"
#include "controls/MuteButton.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "inputs/InputEQDlg.h"
#include "mainwindow/Advanced_Dlg.h"
#include "mainwindow/Marlune.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutEQControls.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "outputs/SetPhaseDlg.h"
#include "tests/outputs/OutputFixtures.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"
#include "tools/devsim/DevSimServer.h"

#include <QMenu>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

class TestOutputDialogsMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eqDialogOnePerOutputRaisedAndClosed();
    void phaseDialogClosesEveryEqDialog();
    void editsElsewhereRefreshOpenDialogs();
    void bridgingClosesPartnerDialogs();
    void crossoverDialogWiring();
    void delayDialogFromStripsAndUnitAlike();
    void delayMuteReachesLinkedOutputs();
    void switchFromEachEditorFollowsOnce_data();
    void switchFromEachEditorFollowsOnce();
    void bridgedPartnerRefusesItsOwnSwitch_data();
    void bridgedPartnerRefusesItsOwnSwitch();
    void switchShowsOnBridgedPartner_data();
    void switchShowsOnBridgedPartner();
    void switchShowsOnMuteLinkedGroupWithBridge_data();
    void switchShowsOnMuteLinkedGroupWithBridge();
    void switchViewsFollowTheListGiven();
    void bridgeShowsPartnerInEveryView_data();
    void bridgeShowsPartnerInEveryView();
    void pasteShowsOnOffInEveryView_data();
    void pasteShowsOnOffInEveryView();
    void bridgedPartnersReachDeviceEqual();
    void keysMoveAlongTheDialogsBoxes();
    void outputTypeMenuClosesEqAndDelayDialogs();
    void rangeWarningOverTheWindowThatRaisedIt_data();
    void rangeWarningOverTheWindowThatRaisedIt();
    void standingRangeWarningAnsweredUnderLaterModalWindow_data();
    void standingRangeWarningAnsweredUnderLaterModalWindow();

private:
    Marlune *makeWindow();
    Marlune *w = nullptr;
    SimBus bus;
    GuiTest::Timing shortFade{&GuiTimings::closeFadeMs, 20};
};

void TestOutputDialogsMain::initTestCase()
{
    QVERIFY(bus.isValid());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestOutputDialogsMain::init()
{
    InitDataModel();
    delayUnit = DelayUnitMs;
    GuiTest::MsgBoxes::instance().reset();
}

void TestOutputDialogsMain::cleanup()
{
    delete w;
    w = nullptr;
    bus.stopAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Marlune *TestOutputDialogsMain::makeWindow()
{
    w = new Marlune;
    w->RefreshAll();
    w->show();
    return w;
}

void TestOutputDialogsMain::eqDialogOnePerOutputRaisedAndClosed()
{
    makeWindow();
    w->outputStrip(3)->on_QEQButton_clicked();
    QPointer<OutputEQDlg> first = w->outputEQDialog(3);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->Channel(), 3);
    w->outputStrip(4)->on_QEQButton_clicked();
    QVERIFY(w->outputEQDialog(4) && w->outputEQDialog(4) != first);

    first->showMinimized();
    w->outputStrip(3)->on_QEQButton_clicked();
    QCOMPARE(w->outputEQDialog(3), first.data());
    QVERIFY(!first->isMinimized());
    QCOMPARE(w->findChildren<OutputEQDlg *>().size() + 0, 0); // top-level windows, no parent

    GuiTest::find<QPushButton>(first, "QB_Close")->click();
    QVERIFY(!w->outputEQDialog(3));
    QTRY_VERIFY(first.isNull());
    w->outputStrip(3)->on_QEQButton_clicked();
    QVERIFY(w->outputEQDialog(3));
}

void TestOutputDialogsMain::phaseDialogClosesEveryEqDialog()
{
    makeWindow();
    w->SLOT_ShowOutputEQDlg(1);
    w->SLOT_ShowOutputEQDlg(9);
    QPointer<OutputEQDlg> one = w->outputEQDialog(1);
    bool closedFirst = false;
    QTimer::singleShot(0, this, [&] {
        closedFirst = !w->outputEQDialog(1) && !w->outputEQDialog(9);
        if (auto *phase = GuiTest::findWindow<SetPhaseDlg>())
            phase->reject();
    });
    w->outputStrip(6)->on_QB_Phase_clicked();
    QVERIFY(closedFirst);
    QTRY_VERIFY(one.isNull());
}

void TestOutputDialogsMain::editsElsewhereRefreshOpenDialogs()
{
    makeWindow(); // it reads the link options from the settings
    linkOutputs({2, 5}, 1, {LinkEq});
    w->SLOT_ShowOutputEQDlg(2);
    w->SLOT_ShowOutputEQDlg(5);
    OutputEQDlg *two = w->outputEQDialog(2);
    OutputEQDlg *five = w->outputEQDialog(5);
    two->bandColumn(9)->On_Change_EQdBToSlider(660);
    QCOMPARE(five->bandColumn(9)->gainField()->value(), 660);
    two->bandColumn(9)->On_Change_EQFreq(420);
    QCOMPARE(five->bandColumn(9)->freqField()->value(), 420);

    // Crossover-linked only: the linked dialog must not keep a stale frequency to commit back.
    {
        QMutexLocker lock(&dataLock);
        LinkTables.outputOptions[LinkEq] = 0;
        LinkTables.outputOptions[LinkCrossover] = 1;
    }
    const int hp = editImage.outputs[5].crossover.hpFreq;
    two->HiFreqValueChanged(editImage.outputs[2].crossover.hpFreq + 30);
    QCOMPARE(int(editImage.outputs[5].crossover.hpFreq), hp + 30);
    QCOMPARE(five->form().QSP_HiFreq->value(), hp + 30);

    // A speaker-position pick re-derives the crossover: the open dialog shows it.
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[5].crossover.lpFreq = 4321;
    }
    w->outputStrip(5)->UpdateDelayCtrls();
    QCOMPARE(five->form().QSP_LoFreq->value(), 4321);
}

void TestOutputDialogsMain::bridgingClosesPartnerDialogs()
{
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.outputPositions[12] = 24;
        SystemBlock.outputPositions[13] = 24;
    }
    makeWindow();
    w->SLOT_ShowOutputEQDlg(13);
    w->SLOT_ShowOutputHLPFDlg(13);
    w->SLOT_ShowDelayDlg(12);
    DelayDlg *delay = w->delayDlg();
    QVERIFY(delay->spins().at(delay->PlaceOf(13))->isEnabled());
    GuiTest::find<QPushButton>(w, "QBtn_BTL_one")->click();
    QVERIFY(IsOutputBridged(12));
    QVERIFY(!w->outputEQDialog(13));
    QVERIFY(!w->outputCrossoverDialog(13));
    QVERIFY(!delay->spins().at(delay->PlaceOf(13))->isEnabled());
    // An EQ edit of output 12 repaints both strips' EQ buttons; the partner's record follows.
    w->SLOT_ShowOutputEQDlg(12);
    w->outputEQDialog(12)->bandColumn(0)->On_Change_EQdBToSlider(650);
    QCOMPARE(outputRecord(13), outputRecord(12));
}

void TestOutputDialogsMain::crossoverDialogWiring()
{
    linkOutputs({0, 7}, 2, {LinkCrossover});
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[0].crossover.hpFreq = 100;
        editImage.outputs[7].crossover.hpFreq = 90;
    }
    makeWindow();
    w->SLOT_ShowOutputHLPFDlg(0);
    w->SLOT_ShowOutputHLPFDlg(7);
    Output_HLPFDlg *zero = w->outputCrossoverDialog(0);
    Output_HLPFDlg *seven = w->outputCrossoverDialog(7);
    QVERIFY(zero && seven && zero != seven);
    w->SLOT_ShowOutputHLPFDlg(0);
    QCOMPARE(w->outputCrossoverDialog(0), zero);
    zero->HiFreqValueChanged(150);
    QCOMPARE(seven->form().QSP_HiFreq->value(), 140);
    zero->form().QB_HiFreq_switch->click();
    QVERIFY(seven->form().QB_HiFreq_switch->isSelected());
    QCOMPARE(int(editImage.outputs[7].crossover.hpFreq), 20);
    QPointer<Output_HLPFDlg> closing = zero;
    GuiTest::find<QPushButton>(zero, "QB_Close")->click();
    QVERIFY(!w->outputCrossoverDialog(0));
    QTRY_VERIFY(closing.isNull());
}

void TestOutputDialogsMain::delayDialogFromStripsAndUnitAlike()
{
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[2].delay = 101;
        editImage.outputs[6].delay = 777;
    }
    makeWindow();
    w->outputStrip(2)->on_QB_Delay_clicked();
    QPointer<DelayDlg> dialog = w->delayDlg();
    QVERIFY(dialog);
    QCOMPARE(dialog->CurrentChannel(), 2);
    w->outputStrip(6)->on_QB_Delay_clicked();
    QCOMPARE(w->delayDlg(), dialog.data());
    QCOMPARE(dialog->CurrentChannel(), 6);
    QCOMPARE(dialog->buttons().at(dialog->PlaceOf(6))->isSelected(), true);
    QCOMPARE(dialog->buttons().at(dialog->PlaceOf(2))->isSelected(), false);

    // The strips' delay buttons and the dialog's boxes show every delay alike, in every unit.
    auto *unitBox = GuiTest::find<ComBoxBtn>(dialog, "QCOMBOX_DelayUint");
    for (int index : {1, 2, 0}) {
        unitBox->setCurrentIndex(index);
        for (int n : {2, 6}) {
            auto *button = GuiTest::find<DelayButton>(w->outputStrip(n), "QB_Delay");
            NumSpin *box = dialog->spins().at(dialog->PlaceOf(n));
            QCOMPARE(button->valueText(), box->text());
        }
    }

    // The strip follows an edit in the dialog; selecting another strip moves the selection.
    NumSpin *box = dialog->spins().at(dialog->PlaceOf(2));
    box->setValue(240);
    box->commitText();
    QCOMPARE(GuiTest::find<DelayButton>(w->outputStrip(2), "QB_Delay")->valueText(), box->text());
    w->SLOT_OutputAnimationFrame(2);
    QCOMPARE(dialog->CurrentChannel(), 2);

    // Closed and opened again: the unit stays, the clicked output is selected.
    unitBox->setCurrentIndex(1);
    GuiTest::find<QPushButton>(dialog, "QB_CloseDlg")->click();
    QVERIFY(!w->delayDlg());
    QTRY_VERIFY(dialog.isNull());
    w->outputStrip(6)->on_QB_Delay_clicked();
    QVERIFY(w->delayDlg());
    QCOMPARE(GuiTest::find<ComBoxBtn>(w->delayDlg(), "QCOMBOX_DelayUint")->currentIndex(), 1);
    QCOMPARE(w->delayDlg()->CurrentChannel(), 6);
}

void TestOutputDialogsMain::delayMuteReachesLinkedOutputs()
{
    makeWindow(); // it reads the link options from the settings
    linkOutputs({2, 5, 9}, 3, {LinkMute});
    w->SLOT_ShowDelayDlg(5);
    DelayDlg *dialog = w->delayDlg();
    const int place = dialog->PlaceOf(5);
    QVERIFY(place >= 0);
    dialog->buttons().at(place)->click();
    for (int n : {2, 5, 9}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), 0);
        QVERIFY(!GuiTest::find<myPushButton>(w->outputStrip(n), "QB_Mute")->isSelected());
        if (dialog->PlaceOf(n) >= 0)
            QVERIFY(dialog->buttons().at(dialog->PlaceOf(n))->isMuted());
    }
    QCOMPARE(int(editImage.outputs[3].channelOn), 1);
    dialog->buttons().at(place)->click();
    QCOMPARE(int(editImage.outputs[9].channelOn), 1);
    QVERIFY(GuiTest::find<myPushButton>(w->outputStrip(9), "QB_Mute")->isSelected());
}

enum SwitchEditor { StripSwitch, DelaySwitch, GeneratorSwitch };

// Clicks the on/off switch of output n in the given editor; the delay dialog and the signal
// generator are open.
void clickSwitch(Marlune *w, int editor, int n)
{
    if (editor == StripSwitch)
        GuiTest::find<myPushButton>(w->outputStrip(n), "QB_Mute")->click();
    else if (editor == DelaySwitch)
        w->delayDlg()->buttons().at(w->delayDlg()->PlaceOf(n))->click();
    else
        w->signalGenerator()->row(n)->muteButton()->click();
}

void TestOutputDialogsMain::switchFromEachEditorFollowsOnce_data()
{
    QTest::addColumn<int>("editor");
    QTest::newRow("output strip") << int(StripSwitch);
    QTest::newRow("delay dialog") << int(DelaySwitch);
    QTest::newRow("signal generator") << int(GeneratorSwitch);
}

// Every editor switches an output through the link layer, which carries it to the mute-linked
// outputs; the main window then only shows it everywhere and copies nothing itself.
void TestOutputDialogsMain::switchFromEachEditorFollowsOnce()
{
    QFETCH(int, editor);
    makeWindow();
    linkOutputs({2, 5, 9}, 3, {LinkMute});
    w->SLOT_ShowDelayDlg(5);
    w->SLOT_Show_SignalGenDlg();
    DelayDlg *delay = w->delayDlg();
    SignalGenDlg *generator = w->signalGenerator();
    QVERIFY(delay && generator);

    clickSwitch(w, editor, 5);
    for (int n : {2, 5, 9}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), 0);
        QVERIFY(!GuiTest::find<myPushButton>(w->outputStrip(n), "QB_Mute")->isSelected());
        QVERIFY(generator->row(n)->muteButton()->isSelected());
        if (delay->PlaceOf(n) >= 0)
            QVERIFY(delay->buttons().at(delay->PlaceOf(n))->isMuted());
    }
    QCOMPARE(int(editImage.outputs[3].channelOn), 1);

    // The main window's answer to the editor's signal writes nothing of its own: an output
    // switched behind the link layer's back stays alone.
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[5].channelOn = 1;
    }
    w->SLOT_CHMute_Clicked(5, editor == StripSwitch ? 0 : editor == DelaySwitch ? 1 : 2, {5});
    QCOMPARE(int(editImage.outputs[2].channelOn), 0);
    QCOMPARE(int(editImage.outputs[9].channelOn), 0);

    clickSwitch(w, editor, 9);
    for (int n : {2, 5, 9})
        QCOMPARE(int(editImage.outputs[n].channelOn), 1);
}

void TestOutputDialogsMain::bridgedPartnerRefusesItsOwnSwitch_data()
{
    QTest::addColumn<int>("editor");
    QTest::newRow("output strip") << int(StripSwitch);
    QTest::newRow("signal generator") << int(GeneratorSwitch);
}

// The second output of a bridged pair stays a copy of the first: its own switch changes
// nothing, and shows that it did not.
void TestOutputDialogsMain::bridgedPartnerRefusesItsOwnSwitch()
{
    QFETCH(int, editor);
    makeWindow();
    w->SLOT_Show_SignalGenDlg();
    GuiTest::find<QPushButton>(w, "QBtn_BTL_one")->click();
    {
        QMutexLocker lock(&dataLock);
        QVERIFY(IsOutputBridged(12));
        QCOMPARE(int(editImage.outputs[13].channelOn), 1);
    }
    clickSwitch(w, editor, 13);
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(editImage.outputs[13].channelOn), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&editImage.outputs[13]), sizeof(OutputChannel)),
                 QByteArray(reinterpret_cast<const char *>(&editImage.outputs[12]), sizeof(OutputChannel)));
    }
    if (editor == StripSwitch)
        QVERIFY(GuiTest::find<myPushButton>(w->outputStrip(13), "QB_Mute")->isSelected());
    else
        QVERIFY(!w->signalGenerator()->row(13)->muteButton()->isSelected());
}

enum SwitchView { StripView, GeneratorView, DelayView };

// Whether the view shows output n sounding: a strip's button is selected while the output
// sounds, a generator row's while it is muted, a delay place's mute look while it is muted.
bool showsSounding(Marlune *w, int view, int n)
{
    if (view == StripView)
        return GuiTest::find<myPushButton>(w->outputStrip(n), "QB_Mute")->isSelected();
    if (view == GeneratorView)
        return !w->signalGenerator()->row(n)->muteButton()->isSelected();
    DelayDlg *delay = w->delayDlg();
    return !delay->buttons().at(delay->PlaceOf(n))->isMuted();
}

// Every editor in every view: the rows of an editor x view table.
void addEditorViewRows()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<int>("view");
    const char *editors[] = {"output strip", "delay dialog", "signal generator"};
    const char *views[] = {"strip", "generator row", "delay place"};
    for (int editor : {StripSwitch, DelaySwitch, GeneratorSwitch})
        for (int view : {StripView, GeneratorView, DelayView})
            QTest::addRow("%s switch, %s", editors[editor], views[view]) << editor << view;
}

// The delay dialog and the signal generator open.
void openViews(Marlune *w, int output)
{
    w->SLOT_ShowDelayDlg(output);
    w->SLOT_Show_SignalGenDlg();
    QVERIFY(w->delayDlg() && w->signalGenerator());
}

// The delay dialog and the signal generator open, outputs 12/13 bridged.
void openViewsAndBridge(Marlune *w)
{
    openViews(w, 12);
    GuiTest::find<QPushButton>(w, "QBtn_BTL_one")->click();
    QMutexLocker lock(&dataLock);
    QVERIFY(IsOutputBridged(12));
}

void TestOutputDialogsMain::switchShowsOnBridgedPartner_data()
{
    addEditorViewRows();
}

// A switch of output 12 reaches its bridged partner 13 through the copy: every view of 13
// shows what the device gets, whichever editor switched it.
void TestOutputDialogsMain::switchShowsOnBridgedPartner()
{
    QFETCH(int, editor);
    QFETCH(int, view);
    makeWindow();
    openViewsAndBridge(w);
    QVERIFY(w->delayDlg()->PlaceOf(12) >= 0 && w->delayDlg()->PlaceOf(13) >= 0);
    for (int n : {12, 13})
        QVERIFY(showsSounding(w, view, n));

    clickSwitch(w, editor, 12);
    for (int n : {12, 13}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), 0);
        QVERIFY2(!showsSounding(w, view, n), qPrintable(QStringLiteral("output %1 still shown on").arg(n)));
    }
    clickSwitch(w, editor, 12);
    for (int n : {12, 13}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), 1);
        QVERIFY2(showsSounding(w, view, n), qPrintable(QStringLiteral("output %1 still shown off").arg(n)));
    }
}

void TestOutputDialogsMain::switchShowsOnMuteLinkedGroupWithBridge_data()
{
    addEditorViewRows();
}

// Outputs 5 and 12 mute-linked, 12/13 bridged: a switch of either reaches 5, 12 and 13, and
// every view of each shows it, whichever editor made it.
void TestOutputDialogsMain::switchShowsOnMuteLinkedGroupWithBridge()
{
    QFETCH(int, editor);
    QFETCH(int, view);
    makeWindow();
    linkOutputs({5, 12}, 3, {LinkMute});
    w->RefreshAll();
    openViewsAndBridge(w);
    for (int n : {5, 12, 13})
        QVERIFY(w->delayDlg()->PlaceOf(n) >= 0);

    clickSwitch(w, editor, 12); // the first output of the pair, 5 follows
    for (int n : {5, 12, 13}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), 0);
        QVERIFY2(!showsSounding(w, view, n), qPrintable(QStringLiteral("output %1 still shown on").arg(n)));
    }
    clickSwitch(w, editor, 5); // the follower, the pair follows
    for (int n : {5, 12, 13}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), 1);
        QVERIFY2(showsSounding(w, view, n), qPrintable(QStringLiteral("output %1 still shown off").arg(n)));
    }
    QCOMPARE(int(editImage.outputs[3].channelOn), 1);
}

// The main window shows the channels the switch's list names, not followers it works out from
// the link tables again: output 9, in no group, is shown because the list names it.
void TestOutputDialogsMain::switchViewsFollowTheListGiven()
{
    makeWindow();
    w->SLOT_ShowDelayDlg(5);
    w->SLOT_Show_SignalGenDlg();
    QVERIFY(w->delayDlg() && w->signalGenerator());
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[9].channelOn = 0;
    }
    for (int view : {StripView, GeneratorView, DelayView})
        QVERIFY(showsSounding(w, view, 9));
    w->SLOT_CHMute_Clicked(5, 1, {5, 9});
    for (int view : {StripView, GeneratorView, DelayView}) {
        QVERIFY(!showsSounding(w, view, 9));
        QVERIFY(showsSounding(w, view, 5));
    }
}

void TestOutputDialogsMain::bridgeShowsPartnerInEveryView_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("firstOn");
    QTest::addColumn<int>("view");
    const char *views[] = {"strip", "generator row", "delay place"};
    for (int first : {12, 14})
        for (bool firstOn : {false, true})
            for (int view : {StripView, GeneratorView, DelayView})
                QTest::addRow("%d %s, %s", first, firstOn ? "on" : "off", views[view]) << first << firstOn << view;
}

// Bridging copies the first output's record onto its partner, on/off and delay included: every
// view of the partner shows the copy. Releasing keeps the copy's state, and every view still
// shows it.
void TestOutputDialogsMain::bridgeShowsPartnerInEveryView()
{
    QFETCH(int, first);
    QFETCH(bool, firstOn);
    QFETCH(int, view);
    const int partner = first + 1;
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[first].channelOn = firstOn ? 1 : 0;
        editImage.outputs[partner].channelOn = firstOn ? 0 : 1;
        editImage.outputs[first].delay = 480;
        editImage.outputs[partner].delay = 0;
    }
    makeWindow();
    openViews(w, first);
    DelayDlg *delay = w->delayDlg();
    QVERIFY(delay->PlaceOf(first) >= 0 && delay->PlaceOf(partner) >= 0);
    QCOMPARE(showsSounding(w, view, partner), !firstOn);
    const auto delayShown = [delay](int n) { return delay->spins().at(delay->PlaceOf(n))->value(); };
    QVERIFY(delayShown(partner) != delayShown(first));
    QPushButton *bridge = GuiTest::find<QPushButton>(w, first == 12 ? "QBtn_BTL_one" : "QBtn_BTL_two");

    bridge->click();
    {
        QMutexLocker lock(&dataLock);
        QVERIFY(IsOutputBridged(first));
        QCOMPARE(int(editImage.outputs[partner].channelOn), firstOn ? 1 : 0);
    }
    QCOMPARE(showsSounding(w, view, first), firstOn);
    QVERIFY2(showsSounding(w, view, partner) == firstOn,
             qPrintable(QStringLiteral("output %1 still shown %2").arg(partner).arg(firstOn ? "off" : "on")));
    if (view == DelayView)
        QCOMPARE(delayShown(partner), delayShown(first));

    bridge->click();
    {
        QMutexLocker lock(&dataLock);
        QVERIFY(!IsOutputBridged(first));
        QCOMPARE(int(editImage.outputs[partner].channelOn), firstOn ? 1 : 0);
    }
    QCOMPARE(showsSounding(w, view, first), firstOn);
    QCOMPARE(showsSounding(w, view, partner), firstOn);
}

void TestOutputDialogsMain::pasteShowsOnOffInEveryView_data()
{
    QTest::addColumn<bool>("pastedOn");
    QTest::addColumn<int>("view");
    const char *views[] = {"strip", "generator row", "delay place"};
    for (bool pastedOn : {false, true})
        for (int view : {StripView, GeneratorView, DelayView})
            QTest::addRow("%s pasted, %s", pastedOn ? "on" : "off", views[view]) << pastedOn << view;
}

// A paste that switches output 5 on or off reaches mute-linked output 12 and its bridged
// partner 13: every view of the three shows what the paste left.
void TestOutputDialogsMain::pasteShowsOnOffInEveryView()
{
    QFETCH(bool, pastedOn);
    QFETCH(int, view);
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[3].channelOn = pastedOn ? 1 : 0;
        for (int n : {5, 12, 13})
            editImage.outputs[n].channelOn = pastedOn ? 0 : 1;
    }
    makeWindow();
    linkOutputs({5, 12}, 3, {LinkMute});
    w->RefreshAll();
    openViewsAndBridge(w);
    for (int n : {5, 12, 13}) {
        QVERIFY(w->delayDlg()->PlaceOf(n) >= 0);
        QCOMPARE(showsSounding(w, view, n), !pastedOn);
    }

    const auto pick = [this](int entry, int output) {
        MenuPicker::set([entry](QMenu *menu, const QPoint &) { return menu->actions().value(entry); });
        w->ShowCopyPasteMenu(OutputSide, output, QPoint(10, 10));
        MenuPicker::set({});
    };
    pick(0, 3); // copy
    pick(1, 5); // paste
    for (int n : {5, 12, 13}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), pastedOn ? 1 : 0);
        QVERIFY2(showsSounding(w, view, n) == pastedOn,
                 qPrintable(QStringLiteral("output %1 still shown %2").arg(n).arg(pastedOn ? "off" : "on")));
    }
}

void TestOutputDialogsMain::bridgedPartnersReachDeviceEqual()
{
    DevSim::Server *server = bus.start(QStringLiteral("sim1"), 3);
    QVERIFY(server);
    makeWindow();
    GuiTest::find<myPushButton>(w, "QBtn_USB_Connect")->click();
    QVERIFY(w->deviceLink()->comm());
    QueuedCount done(w->deviceLink()->comm(), &DataCommunication::reDataOver);
    QVERIFY(done.wait(8000));
    {
        QMutexLocker lock(&dataLock);
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    w->ApplyBridgeView(12);
    int phaseBefore;
    {
        QMutexLocker lock(&dataLock);
        phaseBefore = editImage.outputs[12].phase;
    }

    // Gain on the strip, phase in the phase dialog, delay in the car, a band in the EQ dialog.
    w->outputStrip(12)->CHGain_Changed(512);
    QTimer::singleShot(0, this, [] {
        if (auto *phase = GuiTest::findWindow<SetPhaseDlg>()) {
            GuiTest::find<QAbstractButton>(phase, "QBtn_Phase")->click();
            phase->accept();
        }
    });
    w->outputStrip(12)->on_QB_Phase_clicked();
    w->SLOT_ShowDelayDlg(12);
    DelayDlg *delay = w->delayDlg();
    // Whatever position the device gave output 12, the car must offer it a place.
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.outputPositions[12] = 22;
    }
    delay->UpdateFromData();
    QVERIFY(delay->PlaceOf(12) >= 0);
    NumSpin *box = delay->spins().at(delay->PlaceOf(12));
    const int newDelay = box->value() == 333 ? 334 : 333;
    box->setValue(newDelay);
    box->commitText();
    w->SLOT_ShowOutputEQDlg(12);
    w->outputEQDialog(12)->bandColumn(17)->On_Change_EQdBToSlider(690);

    QCOMPARE(outputRecord(13), outputRecord(12));
    QCOMPARE(int(editImage.outputs[12].chGain), 512);
    QVERIFY(editImage.outputs[12].phase != phaseBefore);
    QCOMPARE(int(editImage.outputs[12].delay), newDelay);
    QCOMPARE(int(editImage.outputs[13].bands[17].gain), 690);
    // The device ends up holding both records as the program does.
    QTRY_VERIFY_WITH_TIMEOUT(server->snapshot().output(0, 12) == outputRecord(12), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(server->snapshot().output(0, 13) == outputRecord(13), 15000);
    QCOMPARE(server->snapshot().output(0, 13), server->snapshot().output(0, 12));
}

void TestOutputDialogsMain::keysMoveAlongTheDialogsBoxes()
{
    {
        QMutexLocker lock(&dataLock);
        for (int n = 0; n < OutputCount; ++n)
            SystemBlock.outputPositions[n] = 0;
        SystemBlock.outputPositions[3] = 2;
        SystemBlock.outputPositions[8] = 12;
        SystemBlock.outputPositions[11] = 2; // set B of position 2
        editImage.outputs[3].delay = 101;
    }
    makeWindow();
    qApp->installEventFilter(w); // as the program's main does
    w->SLOT_ShowDelayDlg(3);
    DelayDlg *delay = w->delayDlg();
    QVERIFY(QTest::qWaitForWindowActive(delay));
    NumSpin *first = delay->spins().at(delay->PlaceOf(3));
    NumSpin *second = delay->spins().at(delay->PlaceOf(8));
    NumSpin *last = delay->spins().at(delay->PlaceOf(11));
    QTRY_VERIFY(first->hasFocus());
    GuiTest::key(first, Qt::Key_Left); // before the first: the last shown box
    QTRY_VERIFY(last->hasFocus());
    GuiTest::key(last, Qt::Key_Right); // after the last: the first
    QTRY_VERIFY(first->hasFocus());
    GuiTest::key(first, Qt::Key_Up); // one sample
    QCOMPARE(int(editImage.outputs[3].delay), 102);
    GuiTest::key(first, Qt::Key_Return);
    QTRY_VERIFY(second->hasFocus());
    QVERIFY(delay->isVisible()); // Return never closes the dialog
    delay->close();

    w->SLOT_ShowOutputEQDlg(0);
    OutputEQDlg *eq = w->outputEQDialog(0);
    QVERIFY(QTest::qWaitForWindowActive(eq));
    eq->bandColumn(0)->bandwidthField()->setFocus();
    QTRY_VERIFY(eq->bandColumn(0)->bandwidthField()->hasFocus());
    GuiTest::key(eq->bandColumn(0)->bandwidthField(), Qt::Key_Right); // the same editor of the next band
    QTRY_VERIFY(eq->bandColumn(1)->bandwidthField()->hasFocus());
    GuiTest::key(eq->bandColumn(1)->bandwidthField(), Qt::Key_Return); // the band's next editor
    QTRY_VERIFY(eq->bandColumn(1)->gainField()->hasFocus());
}

void TestOutputDialogsMain::outputTypeMenuClosesEqAndDelayDialogs()
{
    makeWindow();
    w->SLOT_ShowOutputEQDlg(2);
    w->SLOT_ShowOutputEQDlg(11);
    w->SLOT_ShowDelayDlg(2);
    QPointer<DelayDlg> delay = w->delayDlg();
    GuiTest::MsgBoxes::instance().queue(GuiTest::Answer::Skip); // "清空"
    w->SLOT_Show_OutputModeSelect_Dlg();
    QVERIFY(!w->outputEQDialog(2));
    QVERIFY(!w->outputEQDialog(11));
    QVERIFY(!w->delayDlg());
    QTRY_VERIFY(delay.isNull());
    for (int n = 0; n < OutputCount; ++n)
        QCOMPARE(int(SystemBlock.outputPositions[n]), 0);
}

// The range warning of a refresh is seen: over an EQ dialog that its first refresh filled before
// it was shown, and over the advanced settings while they hold the program modal, where it can
// be answered at once.
void TestOutputDialogsMain::rangeWarningOverTheWindowThatRaisedIt_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("input EQ dialog") << "input";
    QTest::newRow("output EQ dialog") << "output";
    QTest::newRow("main window under the advanced settings") << "advanced";
}

void TestOutputDialogsMain::rangeWarningOverTheWindowThatRaisedIt()
{
    QFETCH(QString, window);
    makeWindow();
    NumSpin::setRangeWarningHandler(nullptr); // the real warning, as the user sees it
    const auto restoreSeams = qScopeGuard([] { GuiTest::installSeams(); });
    QPointer<QWindow> over;
    QPointer<QMessageBox> warning;
    bool answered = false;
    const auto catchWarning = [&] {
        warning = qobject_cast<QMessageBox *>(NumSpin::rangeWarning());
        if (warning)
            over = warning->windowHandle()->transientParent();
    };
    if (window == QLatin1String("advanced")) {
        bool modal = false;
        bool overAdvanced = false;
        // Runs inside the dialog's own loop; whatever it finds, it ends that loop.
        QTimer::singleShot(0, w, [&] {
            Advanced_Dlg *advanced = w->advancedDlg();
            modal = advanced && QApplication::activeModalWidget() == advanced;
            {
                QMutexLocker lock(&dataLock);
                editImage.outputs[2].chGain = 700;
            }
            w->RefreshAll();
            catchWarning();
            overAdvanced = advanced && over == advanced->windowHandle();
            if (warning && QTest::qWaitForWindowExposed(warning)) {
                QAbstractButton *yes = warning->button(QMessageBox::Yes);
                QTest::mouseClick(warning->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  yes->mapTo(warning, yes->rect().center()));
                answered = QTest::qWaitFor([&] { return !NumSpin::rangeWarning(); }, 2000);
            }
            if (warning)
                warning->close();
            if (advanced)
                advanced->reject();
        });
        w->SLOT_Show_Advanced_Dlg();
        QVERIFY(modal);
        QVERIFY(answered);
        QVERIFY(overAdvanced);
    } else {
        QWidget *dialog;
        {
            QMutexLocker lock(&dataLock);
            if (window == QLatin1String("input"))
                editImage.inputs[1].bands[0].freq = 30000;
            else
                editImage.outputs[1].bands[0].freq = 30000;
        }
        if (window == QLatin1String("input")) {
            w->ShowInputEQDlg(1);
            dialog = w->inputEQDialog(1);
        } else {
            w->SLOT_ShowOutputEQDlg(1);
            dialog = w->outputEQDialog(1);
        }
        catchWarning();
        QVERIFY(warning);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTRY_COMPARE(warning->windowHandle()->transientParent(), dialog->windowHandle());
        QTRY_VERIFY(dialog->frameGeometry().contains(warning->frameGeometry().center()));
        QVERIFY(warning->isVisible());
        warning->close();
    }
}

// A warning already standing over the output EQ dialog when the user opens Option -> About: it
// can be answered with its Yes or Return while that modal window is open; left unanswered, it
// stands over its dialog again once the modal window has closed.
void TestOutputDialogsMain::standingRangeWarningAnsweredUnderLaterModalWindow_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Yes clicked") << "yes";
    QTest::newRow("Return") << "return";
    QTest::newRow("left standing") << "none";
}

void TestOutputDialogsMain::standingRangeWarningAnsweredUnderLaterModalWindow()
{
    QFETCH(QString, answer);
    makeWindow();
    NumSpin::setRangeWarningHandler(nullptr); // the real warning, as the user sees it
    const auto restoreSeams = qScopeGuard([] { GuiTest::installSeams(); });
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[1].bands[0].freq = 30000;
    }
    w->SLOT_ShowOutputEQDlg(1);
    QWidget *dialog = w->outputEQDialog(1);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QPointer<QMessageBox> warning = qobject_cast<QMessageBox *>(NumSpin::rangeWarning());
    QVERIFY(warning);
    QVERIFY(QTest::qWaitForWindowExposed(warning));
    QTRY_COMPARE(warning->windowHandle()->transientParent(), dialog->windowHandle());

    bool aboutModal = false;
    bool answered = false;
    // Runs inside the about window's own loop; whatever it finds, it ends that loop.
    QTimer::singleShot(0, w, [&] {
        QWidget *about = QApplication::activeModalWidget();
        aboutModal = about && about->inherits("AboutDlg");
        if (about && warning && QTest::qWaitForWindowExposed(about)) {
            if (answer == QLatin1String("yes")) {
                QAbstractButton *yes = warning->button(QMessageBox::Yes);
                QTest::mouseClick(warning->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  yes->mapTo(warning, yes->rect().center()));
            } else if (answer == QLatin1String("return")) {
                warning->activateWindow();
                // The press alone: it closes the box, and a release after it would be sent to a
                // window that may be gone by then.
                QTest::keyPress(warning->windowHandle(), Qt::Key_Return);
            }
            answered = QTest::qWaitFor([&] { return !NumSpin::rangeWarning(); }, answer == QLatin1String("none") ? 100 : 2000);
        }
        if (about)
            about->close();
    });
    w->findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu"))->ShowAboutDlg();
    QVERIFY(aboutModal);
    if (answer == QLatin1String("none")) {
        QVERIFY(!answered);
        QVERIFY(warning && warning->isVisible());
        QTRY_COMPARE(warning->windowHandle()->transientParent(), dialog->windowHandle());
        QAbstractButton *yes = warning->button(QMessageBox::Yes);
        QTest::mouseClick(warning->windowHandle(), Qt::LeftButton, Qt::NoModifier, yes->mapTo(warning, yes->rect().center()));
        QTRY_VERIFY(!NumSpin::rangeWarning());
    } else {
        QVERIFY(answered);
    }
    if (warning)
        warning->close();
}

QUORVEL_TEST_MAIN(TestOutputDialogsMain)
#include "tst_outputdialogs_main.moc"
