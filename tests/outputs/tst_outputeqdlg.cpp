// The output EQ dialog with its 31 band columns, and the output crossover dialog: edits through
// the fields, buttons and questions, carried to linked and bridged outputs, with the bounds and
// the refusals the user relies on.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/CCFStatic.h"
#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "outputs/OutEQControls.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "tests/outputs/OutputFixtures.h"
#include "tests/support/GuiTest.h"

#include <QMutexLocker>
#include <QSignalSpy>

#include <cstring>
#include <memory>

using GuiTest::Answer;

namespace {

// Tests queue the answers here before the click that asks, because the question opens and returns
// within that click. Afterwards last() tells what was asked. init() resets it, so no answer or
// text carries over from one test to the next.
GuiTest::MsgBoxes &boxes = GuiTest::MsgBoxes::instance();

// Gives a writable reference into the shared edit image and takes no lock itself. The tests
// therefore hold dataLock while they prepare values through it; the reads after an edit go without
// the lock.
OutputChannel &out(int n)
{
    return editImage.outputs[n];
}

// The channels one channelsEdited call named.
QList<int> touchedBy(const QSignalSpy &spy, int call)
{
    // The call index counts from 0 and must be below spy.count(). The signal's first argument is
    // the list of outputs that the edit reached, the edited one first and then the linked ones.
    return spy.at(call).at(0).value<QList<int>>();
}

// Everything an EQ dialog may write, to show that a refused command wrote nothing.
struct Snapshot
{
    // bypass holds the gains kept for bypassed bands and switchOff the frequencies kept for
    // crossover filters that are off. Comparing edit alone would miss a refused command that had
    // already parked a value.
    QByteArray edit, bypass, switchOff;
    static Snapshot take()
    {
        // One lock covers all three copies, so they belong to the same moment. The test cases call
        // this only after their own locker's block has ended.
        QMutexLocker lock(&dataLock);
        // Copies the raw bytes of the whole image, so a change to any output or field shows up,
        // including one on a channel the test did not think of.
        auto bytes = [](const DeviceImage &i) { return QByteArray(reinterpret_cast<const char *>(&i), sizeof i); };
        return {bytes(editImage), bytes(bypassImage), bytes(switchOffImage)};
    }
    bool operator==(const Snapshot &o) const { return edit == o.edit && bypass == o.bypass && switchOff == o.switchOff; }
};

} // namespace

// Qt Test runs the private slots in the order of declaration, with init() and cleanup() around
// each test and each row of its data. A slot ending in _data fills the rows for the slot of the
// same name.
class TestOutputEqDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndColumns();
    void linkedGainsMoveByDifference_data();
    void linkedGainsMoveByDifference();
    void sameValueWritesNothing();
    void bandBypassKeepsAndRestoresGain();
    void bypassAllThenRestore();
    void bypassAllWithNothingToDoAsksNothing();
    void cancelledQuestionsWriteNothing_data();
    void cancelledQuestionsWriteNothing();
    void answerAfterCloseWritesNothing_data();
    void answerAfterCloseWritesNothing();
    void peqToGeqResetsBandsAndGreysEntries();
    void allPassBand30();
    void highPassAboveLowPassIsClamped();
    void linkedCrossoverShiftsWithinOwnLimits_data();
    void linkedCrossoverShiftsWithinOwnLimits();
    void slopeZeroHidesType();
    void outOfRangeStoredValuesShownBounded();
    void busyAfterLanguageChangeWritesNothing();
    void languageChangeRetranslatesButtons();
    void bridgedPartnerFollowsBandEdits();
    void graphSelectionAndDrag();
    void bandAboveAxisSeenAndGrabbed();

    void crossoverSwitchParksAndRestores();
    void crossoverSwitchOfLinkedOutputUsesItsKeptFrequency();
    void crossoverDialogMinimumSizeAndMaximise();

private:
    // Builds a dialog for an output counted from 0. It does not show the window; tests that use
    // the mouse or close the dialog do that themselves.
    std::unique_ptr<OutputEQDlg> open(int ch);
    // A member rather than a local, so that cleanup() destroys the dialog at a known point even
    // when a failed check has left the test function early.
    std::unique_ptr<OutputEQDlg> dlg;
    // Shortens the busy period that follows a language change, so the test that waits for isBusy()
    // to end does not have to sit through the normal one.
    GuiTest::Timing shortEqBusy{&GuiTimings::outputEqBusyMs, 60};
    GuiTest::Timing shortCrossoverBusy{&GuiTimings::crossoverBusyMs, 60};
};

void TestOutputEqDlg::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestOutputEqDlg::init()
{
    // Runs before every row, not just every test, so rows that write gains, links or frequencies
    // do not build on each other. Names count from 1 while channels count from 0: channel 4 is
    // "Out 5".
    InitDataModel();
    for (int n = 0; n < OutputCount; ++n)
        outputNames[n] = QStringLiteral("Out %1").arg(n + 1);
    boxes.reset();
}

void TestOutputEqDlg::cleanup()
{
    // The dialog goes first, so none is alive when the language switches back.
    dlg.reset();
    SetLanguage::instance()->setLanguage(LanguageChinese); // also after a failed English case
}

std::unique_ptr<OutputEQDlg> TestOutputEqDlg::open(int ch)
{
    // Values a test needs must be in the image before this call, since the tests read the controls
    // straight after it. Data changed behind an open dialog needs UpdateFromData() as well.
    auto d = std::make_unique<OutputEQDlg>();
    d->SetChannel(ch);
    return d;
}

void TestOutputEqDlg::formAndColumns()
{
    dlg = open(4);
    QCOMPARE(dlg->size(), QSize(1159, 670));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("输出EQ:Out 5"));
    QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
    const QList<OutEQControls *> columns = dlg->findChildren<OutEQControls *>();
    QCOMPARE(columns.size(), 31);
    for (int i = 0; i < 31; ++i) {
        OutEQControls *c = dlg->bandColumn(i);
        // Columns are 35 wide with a gap of 1. Band 0 starts at x = 37 and band 30 at 37 + 36 * 30
        // = 1117, so the last one ends inside the form's width of 1159.
        QCOMPARE(c->geometry(), QRect(37 + 36 * i, 355, 35, 200));
        QCOMPARE(c->numberLabel()->text(), QString::number(i + 1));
        QCOMPARE(c->channel(), 4);
    }
    // The form names the column fields as the skin's style sheet selects them.
    for (const char *name : {"QLabel_EQ_Number", "QSpin_Freq", "QSpin_EQBW", "QSpin_EQDB", "QSlider_EQ_DB", "QB_ByPass"})
        QVERIFY2(dlg->bandColumn(30)->findChild<QWidget *>(QLatin1String(name)), name);
    // The item index is the stored slope, so nine items cover the slopes 0 to 8 and the last one,
    // "关闭", is slope 8.
    QCOMPARE(dlg->form().QCOM_HiOct->count(), 9);
    QCOMPARE(dlg->form().QCOM_HiOct->itemText(8), QStringLiteral("关闭"));
}

void TestOutputEqDlg::linkedGainsMoveByDifference_data()
{
    QTest::addColumn<bool>("slider");
    QTest::addColumn<bool>("eqOption");
    QTest::addColumn<int>("linkedA"); // after the edit 650 -> 700
    QTest::addColumn<int>("linkedB");
    // The edit adds 50 to output 2. The linked 700 would become 750 but stops at the upper gain
    // limit of 720, while the linked 500 moves freely to 550. A linked output shifts by the
    // difference and does not take over the edited value.
    QTest::newRow("entry, linked") << false << true << 720 << 550;
    QTest::newRow("slider, linked") << true << true << 720 << 550;
    // The outputs are still linked, but without the EQ option the edit stays on output 2 and the
    // others keep 700 and 500.
    QTest::newRow("entry, EQ option off") << false << false << 700 << 500;
}

void TestOutputEqDlg::linkedGainsMoveByDifference()
{
    QFETCH(bool, slider);
    QFETCH(bool, eqOption);
    QFETCH(int, linkedA);
    QFETCH(int, linkedB);
    // Links the three outputs with no options. The second call names no outputs and only adds the
    // EQ option to the same link, so the two cases differ in nothing but that option.
    linkOutputs({2, 5, 9}, 3, {});
    if (eqOption)
        linkOutputs({}, 3, {LinkEq});
    {
        QMutexLocker lock(&dataLock);
        out(2).bands[6].gain = 650;
        out(5).bands[6].gain = 700;
        out(9).bands[6].gain = 500;
    }
    dlg = open(2);
    OutEQControls *c = dlg->bandColumn(6);
    // The spies are attached after the dialog has loaded its values, so they count only what the
    // edit below sends.
    QSignalSpy changed(c, &OutEQControls::eqChanged);
    QSignalSpy submitted(c, &OutEQControls::submit_DB_Changed);
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    if (slider)
        c->gainSlider()->setValue(700, true);
    else
        c->On_Change_EQdBToSlider(700);
    QCOMPARE(int(out(2).bands[6].gain), 700);
    QCOMPARE(int(out(5).bands[6].gain), linkedA);
    QCOMPARE(int(out(9).bands[6].gain), linkedB);
    // One edit gives exactly one signal of each kind. Slider and entry update each other, and if
    // that refresh were taken for a new edit, these counts would rise to 2.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(submitted.count(), 1);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(touchedBy(edited, 0), eqOption ? (QList<int>{2, 5, 9}) : (QList<int>{2}));
    // The other control shows the stored value; the highlight moved to the edited band.
    QCOMPARE(slider ? c->gainField()->value() : c->gainSlider()->value(), 700);
    QCOMPARE(dlg->CurrentBand(), 6);
    QCOMPARE(c->numberLabel()->textColor(), QStringLiteral("#46c139"));
}

void TestOutputEqDlg::sameValueWritesNothing()
{
    dlg = open(0);
    OutEQControls *c = dlg->bandColumn(3);
    const Snapshot before = Snapshot::take();
    QSignalSpy changed(c, &OutEQControls::eqChanged);
    // A copy, so each slot below receives exactly what is stored. These setters must compare with
    // the stored value before they write or send anything.
    const EqBand b = out(0).bands[3];
    c->On_Change_EQFreq(b.freq);
    c->On_Change_EQBW(b.bwIndex);
    c->On_Change_EQdBToSlider(b.gain);
    dlg->HiFreqValueChanged(out(0).crossover.hpFreq);
    QVERIFY(Snapshot::take() == before);
    QCOMPARE(changed.count(), 0);
}

void TestOutputEqDlg::bandBypassKeepsAndRestoresGain()
{
    linkOutputs({1, 3}, 1, {LinkEq});
    {
        QMutexLocker lock(&dataLock);
        out(1).bands[12].gain = 690;
        // 600 is the flat gain throughout these tests; values above it boost and values below it
        // cut.
        out(3).bands[12].gain = 600; // flat: a bypass leaves it alone
        bypassImage.outputs[3].bands[12].gain = 640;
    }
    dlg = open(1);
    OutEQControls *c = dlg->bandColumn(12);
    // Selected means that the band is in effect: true while its gain differs from 600, false once
    // it is bypassed or was flat from the start.
    QVERIFY(c->bypassButton()->isSelected());
    c->bypassButton()->click();
    QCOMPARE(int(out(1).bands[12].gain), 600);
    QCOMPARE(int(bypassImage.outputs[1].bands[12].gain), 690);
    QCOMPARE(int(switchOffImage.outputs[1].bands[12].gain), 600);
    // Output 3 was flat already, so this bypass must not park its 600 over the kept 640. If it
    // did, the second click could no longer bring the 640 back.
    QCOMPARE(int(out(3).bands[12].gain), 600);
    QVERIFY(!c->bypassButton()->isSelected());
    QCOMPARE(c->gainField()->value(), 600);
    c->bypassButton()->click();
    QCOMPARE(int(out(1).bands[12].gain), 690);
    QVERIFY(c->bypassButton()->isSelected());
    QCOMPARE(c->gainSlider()->value(), 690);
    // The flat linked band was restored from its own kept gain.
    QCOMPARE(int(out(3).bands[12].gain), 640);

    // A flat band with nothing kept stays flat.
    OutEQControls *flat = dlg->bandColumn(20);
    // With 600 as the kept gain there is nothing to bring back, so the click leaves both the gain
    // and the button as they were.
    flat->bypassButton()->click();
    QCOMPARE(int(out(1).bands[20].gain), 600);
    QVERIFY(!flat->bypassButton()->isSelected());
}

void TestOutputEqDlg::bypassAllThenRestore()
{
    {
        QMutexLocker lock(&dataLock);
        out(7).bands[0].gain = 700;
        out(7).bands[15].gain = 520;
    }
    dlg = open(7);
    // The button for all bands is selected as soon as at least one band is not flat; here bands 0
    // and 15 are.
    QVERIFY(dlg->form().QButton_AllBYPASS->isSelected());
    boxes.queue(Answer::Next);
    dlg->form().QButton_AllBYPASS->click();
    QCOMPARE(boxes.last().text, QStringLiteral("是否直通所有均衡?"));
    QCOMPARE(boxes.last().buttonSet, 4);
    QCOMPARE(int(out(7).bands[0].gain), 600);
    QCOMPARE(int(out(7).bands[15].gain), 600);
    QVERIFY(!dlg->form().QButton_AllBYPASS->isSelected());
    // All bands are flat now, yet the command stays available, because kept gains exist that the
    // next click can restore.
    QVERIFY(dlg->canBypass());

    // Band 15 gets a gain again and is bypassed on its own: restoring all leaves it flat.
    dlg->bandColumn(15)->On_Change_EQdBToSlider(560);
    dlg->bandColumn(15)->bypassButton()->click();
    QCOMPARE(int(out(7).bands[15].gain), 600);
    boxes.queue(Answer::Next);
    dlg->form().QButton_AllBYPASS->click();
    QCOMPARE(boxes.last().text, QStringLiteral("是否恢复所有均衡?"));
    QCOMPARE(int(out(7).bands[0].gain), 700);
    // Band 15 went from 520 to 600 with all the others, then to 560 by hand and back to 600 by its
    // own button. Neither 520 nor 560 may return, whereas band 0, bypassed only with the rest,
    // gets its 700 back.
    QCOMPARE(int(out(7).bands[15].gain), 600);
    QCOMPARE(dlg->bandColumn(0)->gainField()->value(), 700);
}

void TestOutputEqDlg::bypassAllWithNothingToDoAsksNothing()
{
    dlg = open(0);
    // All bands are flat and no gain is kept, so there is neither anything to bypass nor anything
    // to restore. The click has to end before it asks, which is why no answer is queued.
    QVERIFY(!dlg->canBypass());
    const Snapshot before = Snapshot::take();
    dlg->form().QButton_AllBYPASS->click();
    QVERIFY(boxes.isEmpty());
    QVERIFY(Snapshot::take() == before);
}

void TestOutputEqDlg::cancelledQuestionsWriteNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::newRow("reset") << "QButton_ResetEQ" << "确认重置所有均衡？";
    // The texts are compared exactly. The bypass question ends in a plain question mark, while the
    // other two use the full-width one.
    QTest::newRow("bypass all") << "QButton_AllBYPASS" << "是否直通所有均衡?";
    QTest::newRow("PEQ to GEQ") << "QBtn_PEQ_GEQ" << "确认PEQ转GEQ模式？";
}

void TestOutputEqDlg::cancelledQuestionsWriteNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    linkOutputs({0, 1}, 2, {LinkEq});
    {
        QMutexLocker lock(&dataLock);
        // These values give each of the three commands something to change on output 0, and output
        // 1 is linked with a different gain. Without them a command that ignored the cancel could
        // still pass for one that wrote nothing.
        out(0).bands[4].gain = 660;
        out(1).bands[4].gain = 540;
        out(0).bands[4].freq = 77;
        bypassImage.outputs[0].bands[9].gain = 630;
    }
    dlg = open(0);
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    const Snapshot before = Snapshot::take();
    // Remembered because a cancelled command must also leave the button showing the state it had
    // before the click.
    const bool selected = GuiTest::find<myPushButton>(dlg.get(), button)->isSelected();
    boxes.queue(Answer::Cancel);
    GuiTest::find<myPushButton>(dlg.get(), button)->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.last().text, question);
    QVERIFY(Snapshot::take() == before);
    QCOMPARE(edited.count(), 0);
    QCOMPARE(GuiTest::find<myPushButton>(dlg.get(), button)->isSelected(), selected);
    // Going to GEQ mode would disable the frequency entries, so an enabled entry shows that the
    // mode change did not happen halfway.
    QVERIFY(!dlg->isGEQMode());
    QVERIFY(dlg->bandColumn(4)->freqField()->isEnabled());
}

// A transfer closes the channel dialogs while a question is open; the yes that comes after
// belongs to no dialog any more and changes nothing.
void TestOutputEqDlg::answerAfterCloseWritesNothing_data()
{
    // The same three commands and texts apply; only the way the question ends differs.
    cancelledQuestionsWriteNothing_data();
}

void TestOutputEqDlg::answerAfterCloseWritesNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    {
        QMutexLocker lock(&dataLock);
        out(0).bands[4].gain = 660;
        out(0).bands[4].freq = 77;
    }
    dlg = open(0);
    dlg->show();
    // The dialog has to be really on screen first, so that the close() during the question closes
    // a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    const Snapshot before = Snapshot::take();
    // A plain pointer for the lambda; dlg keeps the ownership. The object must outlive its
    // close(), because the button's click() is still running inside it while the question is open.
    OutputEQDlg *d = dlg.get();
    // Runs while the question is up, so the dialog is closed first and the queued yes arrives
    // afterwards. The command has to check again after the question returns, not just before it
    // asks.
    boxes.whileShown = [d](QMsgBox &) { d->close(); };
    boxes.queue(Answer::Next);
    GuiTest::find<myPushButton>(d, button)->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.last().text, question);
    QVERIFY(Snapshot::take() == before);
    QCOMPARE(edited.count(), 0);
}

void TestOutputEqDlg::peqToGeqResetsBandsAndGreysEntries()
{
    linkOutputs({0, 6}, 4, {LinkEq});
    {
        QMutexLocker lock(&dataLock);
        // Both outputs get a changed gain, frequency and bandwidth on band 10 and a kept gain on
        // band 3, so the reset has something to undo in each field that is checked below.
        for (int n : {0, 6}) {
            out(n).bands[10].gain = 700;
            out(n).bands[10].freq = 333;
            out(n).bands[10].bwIndex = 12;
            bypassImage.outputs[n].bands[3].gain = 650;
        }
    }
    dlg = open(0);
    QSignalSpy mapBypass(dlg.get(), &OutputEQDlg::UpdateMapBypass);
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    boxes.queue(Answer::Next);
    dlg->form().QBtn_PEQ_GEQ->click();
    QCOMPARE(boxes.last().text, QStringLiteral("确认PEQ转GEQ模式？"));
    QVERIFY(dlg->isGEQMode());
    QVERIFY(dlg->form().QBtn_PEQ_GEQ->isSelected());
    for (int n : {0, 6}) {
        // eqMode is 1 for GEQ and 0 for PEQ. The linked output changes mode together with the
        // edited one.
        QCOMPARE(int(out(n).eqMode), 1);
        for (int b = 0; b < OutputBandCount; ++b) {
            // Each output is compared with its own factory values, not with those of output 0.
            QCOMPARE(int(out(n).bands[b].gain), int(defaultsImage.outputs[n].bands[b].gain));
            QCOMPARE(int(out(n).bands[b].freq), int(defaultsImage.outputs[n].bands[b].freq));
            QCOMPARE(int(out(n).bands[b].bwIndex), int(defaultsImage.outputs[n].bands[b].bwIndex));
            // The kept gains must be flat too. Otherwise restoring all bands later would bring a
            // gain from before the reset, such as the 650 on band 3, into the new mode.
            QCOMPARE(int(bypassImage.outputs[n].bands[b].gain), 600);
        }
    }
    for (int b = 0; b < OutputBandCount; ++b) {
        OutEQControls *c = dlg->bandColumn(b);
        // In GEQ mode frequency and bandwidth are fixed at the factory values, so only gain and
        // bypass stay open to the user.
        QVERIFY(!c->freqField()->isEnabled());
        QVERIFY(!c->bandwidthField()->isEnabled());
        QVERIFY(c->gainField()->isEnabled());
        QVERIFY(c->bypassButton()->isEnabled());
    }
    QCOMPARE(dlg->bandColumn(10)->freqField()->value(), int(defaultsImage.outputs[0].bands[10].freq));
    QCOMPARE(mapBypass.count(), 1);
    QCOMPARE(mapBypass.first().at(0).toInt(), 6);
    QCOMPARE(mapBypass.first().at(1).toBool(), true);
    // The reset touches every band of two outputs but is announced once, with both outputs in one
    // list.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(touchedBy(edited, 0), (QList<int>{0, 6}));

    // And back: the entries are usable again.
    boxes.queue(Answer::Next);
    dlg->form().QBtn_PEQ_GEQ->click();
    QCOMPARE(boxes.last().text, QStringLiteral("确认GEQ转PEQ模式？"));
    QCOMPARE(int(out(6).eqMode), 0);
    QVERIFY(dlg->bandColumn(3)->freqField()->isEnabled());
}

void TestOutputEqDlg::allPassBand30()
{
    linkOutputs({0, 2}, 5, {LinkEq});
    {
        QMutexLocker lock(&dataLock);
        for (int n : {0, 2}) {
            out(n).bands[30].bandType = BandAllPass;
            // The stored 90 must not show while the band is all-pass; it is there to tell the
            // stored frequency from the displayed one.
            out(n).bands[30].freq = 90;
        }
        defaultsImage.outputs[2].bands[30].freq = 19000; // its own factory frequency
    }
    dlg = open(0);
    OutEQControls *c = dlg->bandColumn(30);
    QCOMPARE(c->freqField()->value(), 20000); // the factory frequency while all-pass
    const Snapshot before = Snapshot::take();
    // Entering the frequency that is shown counts as no change, although 90 is stored. Compared
    // with the stored value, it would turn the band into a peaking one by accident.
    c->On_Change_EQFreq(20000);
    QVERIFY(Snapshot::take() == before);

    // A new bandwidth: peaking at the factory frequency, each linked output at its own.
    c->On_Change_EQBW(100);
    QCOMPARE(int(out(0).bands[30].bandType), int(BandPeaking));
    QCOMPARE(int(out(0).bands[30].freq), 20000);
    QCOMPARE(int(out(2).bands[30].bandType), int(BandPeaking));
    // 19000 comes from output 2's own factory record. Copying the edited output's frequency would
    // have given 20000.
    QCOMPARE(int(out(2).bands[30].freq), 19000);
    QCOMPARE(int(out(2).bands[30].bwIndex), 100);

    // A typed frequency on an all-pass band makes it peaking there (and on the linked one).
    {
        QMutexLocker lock(&dataLock);
        out(0).bands[30].bandType = BandAllPass;
        out(2).bands[30].bandType = BandAllPass;
    }
    // The types were changed directly in the image, so the dialog has to read them again before
    // the next edit.
    dlg->UpdateFromData();
    c->On_Change_EQFreq(150);
    QCOMPARE(int(out(0).bands[30].freq), 150);
    QCOMPARE(int(out(0).bands[30].bandType), int(BandPeaking));
    // Here the linked band takes the typed frequency itself. A shift by the difference, 150 -
    // 20000, would have taken its 19000 below zero.
    QCOMPARE(int(out(2).bands[30].freq), 150);
    QCOMPARE(int(out(2).bands[30].bandType), int(BandPeaking));
}

void TestOutputEqDlg::highPassAboveLowPassIsClamped()
{
    {
        QMutexLocker lock(&dataLock);
        out(3).crossover.hpFreq = 100;
        out(3).crossover.lpFreq = 5000;
    }
    dlg = open(3);
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    // 8000 lies above the low pass, so it is cut to 5000 before it is stored. The field must show
    // 5000 as well, not the number typed, and the correction must not count as a second edit.
    dlg->HiFreqValueChanged(8000);
    QCOMPARE(int(out(3).crossover.hpFreq), 5000);
    QCOMPARE(dlg->form().QSP_HiFreq->value(), 5000);
    QCOMPARE(edited.count(), 1);
    // The same rule from the other side: the low pass cannot go below the high pass, now at 5000.
    // The result equals the stored value, but the field still has to drop the typed 40.
    dlg->LoFreqValueChanged(40);
    QCOMPARE(int(out(3).crossover.lpFreq), 5000);
    QCOMPARE(dlg->form().QSP_LoFreq->value(), 5000);
}

void TestOutputEqDlg::linkedCrossoverShiftsWithinOwnLimits_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("linkedFreq");  // the linked output's frequency of that filter
    QTest::addColumn<int>("linkedOther"); // its other filter
    QTest::addColumn<int>("expected");
    // The linked filter moves by to - from and is then held within 20 to 20000 and by its own
    // other filter. Here +50 makes 200 into 250; in the next row the same 250 is cut to that
    // output's low pass, 220.
    QTest::newRow("high pass moves by the difference") << true << 100 << 150 << 200 << 20000 << 250;
    QTest::newRow("high pass stops at its own low pass") << true << 100 << 150 << 200 << 220 << 220;
    // The difference is -70, which would take 50 to -20, so it stops at 20.
    QTest::newRow("high pass clamped at 20 Hz") << true << 100 << 30 << 50 << 20000 << 20;
    // The difference is +5000, which would take 18000 to 23000, so it stops at 20000.
    QTest::newRow("low pass clamped at 20 kHz") << false << 10000 << 15000 << 18000 << 20 << 20000;
    // The difference is -8000, which would take 9000 to 1000, below that output's high pass, so it
    // stops at 3000.
    QTest::newRow("low pass stops at its own high pass") << false << 10000 << 2000 << 9000 << 3000 << 3000;
}

void TestOutputEqDlg::linkedCrossoverShiftsWithinOwnLimits()
{
    QFETCH(bool, high);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, linkedFreq);
    QFETCH(int, linkedOther);
    QFETCH(int, expected);
    linkOutputs({4, 11}, 6, {LinkCrossover});
    {
        QMutexLocker lock(&dataLock);
        Crossover &own = out(4).crossover;
        Crossover &other = out(11).crossover;
        // The edited output's other filter is set fully open, at 20 or 20000, so the edit itself
        // is never cut. A limit seen in the result can then come only from the linked output.
        own.hpFreq = high ? from : 20;
        own.lpFreq = high ? 20000 : from;
        other.hpFreq = high ? linkedFreq : linkedOther;
        other.lpFreq = high ? linkedOther : linkedFreq;
    }
    dlg = open(4);
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    if (high)
        dlg->HiFreqValueChanged(to);
    else
        dlg->LoFreqValueChanged(to);
    QCOMPARE(int(high ? out(11).crossover.hpFreq : out(11).crossover.lpFreq), expected);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(touchedBy(edited, 0), (QList<int>{4, 11}));
}

void TestOutputEqDlg::slopeZeroHidesType()
{
    {
        QMutexLocker lock(&dataLock);
        out(1).crossover.hpType = 2;
        out(1).crossover.hpSlope = 3;
    }
    dlg = open(1);
    ComBoxBtn *type = dlg->form().QCOM_HiType;
    QVERIFY(type->isEnabled());
    // Slope 0 means there is no filter to choose a type for: the type box is disabled and shows
    // "空". The stored type 2 stays, which lets it come back below.
    dlg->form().QCOM_HiOct->setCurrentIndex(0);
    QCOMPARE(int(out(1).crossover.hpSlope), 0);
    QVERIFY(!type->isEnabled());
    QCOMPARE(type->popupLineEdit()->text(), QStringLiteral("空"));
    dlg->form().QCOM_HiOct->setCurrentIndex(8); // "关闭": the type box comes back
    QCOMPARE(int(out(1).crossover.hpSlope), 8);
    QVERIFY(type->isEnabled());
    QCOMPARE(type->currentIndex(), 2);
    // Blanking the box and filling it again are display changes only and must not be taken for a
    // pick that overwrites the type.
    QCOMPARE(int(out(1).crossover.hpType), 2);
}

void TestOutputEqDlg::outOfRangeStoredValuesShownBounded()
{
    {
        QMutexLocker lock(&dataLock);
        // The slope list ends at index 8 and a stored type 7 has no item either, so both boxes
        // show no selection (-1). The bandwidth index 400 is shown as BwIndexMax. The image keeps
        // the odd values until the user edits them.
        out(5).crossover.hpSlope = 12;
        out(5).crossover.lpType = 7;
        out(5).crossover.lpSlope = 2;
        out(5).bands[8].bwIndex = 400;
    }
    // Taken before the dialog is opened, so a correction written while it loads would be noticed
    // as well as one from UpdateFromData().
    const Snapshot before = Snapshot::take();
    // Emptied first, so that the check below sees only warnings this dialog causes by handing a
    // control a value outside its range.
    GuiTest::RangeWarnings::texts().clear();
    dlg = open(5);
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    dlg->UpdateFromData();
    QCOMPARE(dlg->form().QCOM_HiOct->currentIndex(), -1);
    QCOMPARE(dlg->form().QCOM_LoType->currentIndex(), -1);
    QCOMPARE(dlg->bandColumn(8)->bandwidthField()->value(), BwIndexMax);
    QVERIFY(GuiTest::RangeWarnings::texts().isEmpty());
    QVERIFY(Snapshot::take() == before);
    QCOMPARE(edited.count(), 0);
    // The crossover dialog shows them bounded too; a stored slope 8 has no item there.
    {
        QMutexLocker lock(&dataLock);
        out(5).crossover.hpSlope = SlopeOff;
    }
    const Snapshot beforeCrossover = Snapshot::take();
    Output_HLPFDlg crossover;
    crossover.SetChannel(5);
    crossover.UpdateFromData(Output_HLPFDlg::BothFilters);
    QCOMPARE(crossover.form().QCOM_HiOct->currentIndex(), -1);
    // Only slope 0 disables the type box. A slope that merely has no item in this list leaves it
    // usable.
    QVERIFY(crossover.form().QCOM_HiType->isEnabled());
    QCOMPARE(crossover.form().QCOM_LoType->currentIndex(), -1);
    QVERIFY(Snapshot::take() == beforeCrossover);
}

void TestOutputEqDlg::busyAfterLanguageChangeWritesNothing()
{
    dlg = open(2);
    dlg->Retranslate();
    QVERIFY(dlg->isBusy());
    const int stored = out(2).crossover.hpType;
    // Adding 1 modulo 3 picks one of the types 0 to 2 that differs from the stored one, so the box
    // really reports a change.
    dlg->form().QCOM_HiType->setCurrentIndex((stored + 1) % 3);
    QCOMPARE(int(out(2).crossover.hpType), stored);
    QCOMPARE(dlg->form().QCOM_HiType->currentIndex(), stored); // the refused pick is taken back
    // Keeps the event loop running until the busy period ends; a plain check would never let its
    // timer fire. The same pick must be accepted after that.
    QTRY_VERIFY(!dlg->isBusy());
    dlg->form().QCOM_HiType->setCurrentIndex((stored + 1) % 3);
    QCOMPARE(int(out(2).crossover.hpType), (stored + 1) % 3);
}

void TestOutputEqDlg::languageChangeRetranslatesButtons()
{
    dlg = open(2);
    auto *mode = GuiTest::find<myPushButton>(dlg.get(), QStringLiteral("QBtn_PEQ_GEQ"));
    QCOMPARE(mode->shownText(), QStringLiteral("参量均衡"));
    SetLanguage::instance()->setLanguage(LanguageEnglish);
    dlg->Retranslate();
    QCOMPARE(mode->shownText(), QStringLiteral("P.EQ Mode"));
    // Selecting the button directly changes its text without the click that would ask the question
    // and switch the mode.
    mode->setSelected(true);
    QCOMPARE(mode->shownText(), QStringLiteral("G.EQ Mode"));
    SetLanguage::instance()->setLanguage(LanguageChinese);
    dlg->Retranslate();
    // The button is still selected, so going back to Chinese has to give the GEQ text, not the
    // "参量均衡" it started with.
    QCOMPARE(mode->shownText(), QStringLiteral("图示均衡"));
}

void TestOutputEqDlg::bridgedPartnerFollowsBandEdits()
{
    {
        QMutexLocker lock(&dataLock);
        SetOutputBridged(12, true);
        // Makes output 13 equal to 12 before the edits. The comparison of whole records below
        // would otherwise fail on differences that were there beforehand.
        SyncBridgedOutput(12);
    }
    dlg = open(12);
    dlg->bandColumn(2)->On_Change_EQdBToSlider(680);
    dlg->bandColumn(2)->On_Change_EQFreq(44);
    dlg->HiFreqValueChanged(120);
    dlg->form().QCOM_LoOct->setCurrentIndex(5);
    // Checked by value as well, because two equal records alone would also result if neither
    // output had changed.
    QCOMPARE(int(out(13).bands[2].gain), 680);
    // The whole record is compared, so the band's frequency, the high pass and the low-pass slope
    // have to reach the partner too.
    QCOMPARE(outputRecord(13), outputRecord(12));
    boxes.queue(Answer::Next);
    dlg->form().QButton_ResetEQ->click();
    QCOMPARE(outputRecord(13), outputRecord(12));
}

void TestOutputEqDlg::graphSelectionAndDrag()
{
    linkOutputs({0, 8}, 7, {LinkEq});
    {
        QMutexLocker lock(&dataLock);
        out(8).bands[5].freq = 71; // the linked output's own band: a selection must not copy over it
        out(8).bands[5].bwIndex = 40;
        out(8).bands[5].gain = 610;
    }
    dlg = open(0);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    auto *graph = GuiTest::find<CCFStatic>(dlg.get(), "QOutputEQ_Map");
    // Taken after the window is shown, since the marker's place depends on the graph's final size.
    const QPoint marker = graph->plotGeometry().markerRect(5).center().toPoint();
    QSignalSpy edited(dlg.get(), &OutputEQDlg::channelsEdited);
    // The graph finds the band under the pointer on a move without a button, so the hover has to
    // come before the press.
    GuiTest::moveTo(graph, marker, Qt::NoButton);
    GuiTest::press(graph, marker);
    GuiTest::release(graph, marker);
    QCOMPARE(dlg->CurrentBand(), 5);
    QCOMPARE(int(out(8).bands[5].freq), 71);
    QCOMPARE(int(out(8).bands[5].bwIndex), 40);
    QCOMPARE(dlg->bandColumn(5)->numberLabel()->textColor(), QStringLiteral("#46c139"));

    // A drag upwards raises the gain; the linked band moves by the same difference.
    const int before = out(0).bands[5].gain;
    // The selection changed no value, so the marker is still where it was and the same point can
    // be pressed again.
    GuiTest::press(graph, marker);
    GuiTest::moveTo(graph, marker - QPoint(0, 30));
    GuiTest::release(graph, marker - QPoint(0, 30));
    const int raised = int(out(0).bands[5].gain) - before;
    QVERIFY(raised > 0);
    // The size of the drag depends on the graph's scale, so the test takes the gain actually
    // reached and expects that same difference on top of 610.
    QCOMPARE(int(out(8).bands[5].gain), 610 + raised);
    QCOMPARE(dlg->bandColumn(5)->gainField()->value(), int(out(0).bands[5].gain));
    // One drag may be announced more than once, so only the last signal is examined; it has to
    // name both outputs.
    QVERIFY(edited.count() >= 1);
    QCOMPARE(touchedBy(edited, edited.count() - 1), (QList<int>{0, 8}));
}

// A device may hold 24000 Hz: the band's marker lies inside the plot as the dialog shows it,
// and a press there grabs it; a straight drag upwards keeps the stored frequency.
void TestOutputEqDlg::bandAboveAxisSeenAndGrabbed()
{
    {
        QMutexLocker lock(&dataLock);
        out(0).bands[30].freq = 24000;
        out(0).bands[30].gain = 600;
    }
    dlg = open(0);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    auto *graph = GuiTest::find<CCFStatic>(dlg.get(), "QOutputEQ_Map");
    // Rounded outwards to whole pixels, so the checks below cover the complete marker.
    const QRect marker = graph->plotGeometry().markerRect(30).toAlignedRect();
    const QRect plot = graph->plotRect().adjusted(0, 0, 1, 1); // with the frame's far edge line
    QCOMPARE(graph->visibleRegion().intersected(marker), QRegion(marker)); // wholly shown
    QVERIFY(plot.contains(marker.center()));
    // The position is relative to the graph and is mapped to the dialog before comparing, to make
    // sure that the form's edge does not cut the marker off.
    QVERIFY(dlg->rect().contains(QRect(graph->mapTo(dlg.get(), marker.topLeft()), marker.size())));

    GuiTest::moveTo(graph, marker.center(), Qt::NoButton);
    QCOMPARE(graph->currentBand(), 30);
    GuiTest::press(graph, marker.center());
    QCOMPARE(dlg->CurrentBand(), 30);
    GuiTest::moveTo(graph, marker.center() - QPoint(0, 40));
    GuiTest::release(graph, marker.center() - QPoint(0, 40));
    QVERIFY(int(out(0).bands[30].gain) > 600);
    // The marker is drawn inside the plot although its frequency lies above the axis. A frequency
    // worked out again from the pointer's x could therefore be lower than 24000, even in a drag
    // that only goes up.
    QCOMPARE(int(out(0).bands[30].freq), 24000);
    QCOMPARE(dlg->bandColumn(30)->gainField()->value(), int(out(0).bands[30].gain));
}

// ---- Output crossover dialog

void TestOutputEqDlg::crossoverSwitchParksAndRestores()
{
    {
        QMutexLocker lock(&dataLock);
        out(6).crossover.hpFreq = 80;
        out(6).crossover.lpFreq = 3000;
    }
    Output_HLPFDlg d;
    d.SetChannel(6);
    // This is where the dialog learns the current frequencies, 80 among them. Without it the
    // switch would have nothing to bring back.
    d.UpdateFromData(Output_HLPFDlg::BothFilters);
    QSignalSpy switched(&d, &Output_HLPFDlg::HiFreqSwitchChanged);
    myPushButton *sw = d.form().QB_HiFreq_switch;
    QVERIFY(!sw->isSelected());
    sw->click();
    // A high pass is off when it stands at 20, the bottom of the range. The button is selected
    // while the filter is off, and the 80 is remembered for the next click.
    QCOMPARE(int(out(6).crossover.hpFreq), 20);
    QVERIFY(sw->isSelected());
    QCOMPARE(d.rememberedHigh(), 80);
    sw->click();
    QCOMPARE(int(out(6).crossover.hpFreq), 80);
    QCOMPARE(switched.count(), 2);
    // Switched on again below a low pass that moved under it meanwhile.
    sw->click();
    d.LoFreqValueChanged(60);
    QCOMPARE(int(out(6).crossover.lpFreq), 60);
    sw->click();
    // The remembered 80 now lies above the low pass of 60, so the restored value is cut to 60 to
    // keep the two filters in order.
    QCOMPARE(int(out(6).crossover.hpFreq), 60);

    // A dialog that learnt the filter while it was off has nothing to restore.
    {
        QMutexLocker lock(&dataLock);
        out(6).crossover.hpFreq = 20;
    }
    Output_HLPFDlg fresh;
    fresh.SetChannel(6);
    fresh.UpdateFromData(Output_HLPFDlg::BothFilters);
    QVERIFY(fresh.form().QB_HiFreq_switch->isSelected());
    const Snapshot before = Snapshot::take();
    // The fresh dialog has seen only the off value 20 and remembers no other frequency, so this
    // click must write nothing to any image.
    fresh.form().QB_HiFreq_switch->click();
    QVERIFY(Snapshot::take() == before);
}

void TestOutputEqDlg::crossoverSwitchOfLinkedOutputUsesItsKeptFrequency()
{
    linkOutputs({0, 3}, 2, {LinkCrossover});
    {
        QMutexLocker lock(&dataLock);
        out(0).crossover.hpFreq = 100;
        out(0).crossover.lpFreq = 8000;
        out(3).crossover.lpFreq = 6000;
        out(3).crossover.hpFreq = 200;
    }
    Output_HLPFDlg d;
    d.SetChannel(0);
    d.UpdateFromData(Output_HLPFDlg::BothFilters);
    d.form().QB_LoFreq_switch->click();
    // A low pass is off at 20000, the top of the range. Each output parks its own frequency first:
    // 6000 for output 3.
    QCOMPARE(int(out(0).crossover.lpFreq), 20000);
    QCOMPARE(int(out(3).crossover.lpFreq), 20000);
    QCOMPARE(int(switchOffImage.outputs[3].crossover.lpFreq), 6000);
    d.form().QB_LoFreq_switch->click();
    QCOMPARE(int(out(0).crossover.lpFreq), 8000);
    // Output 3 returns to its own 6000. The rule used for typed changes would have moved it by
    // 8000 - 20000 and left it at 8000.
    QCOMPARE(int(out(3).crossover.lpFreq), 6000);
    // Typed changes reach the linked output by the difference, stopped at its own high pass.
    d.HiFreqValueChanged(200);
    // The step from 100 to 200 is +100, so the linked 200 becomes 300, well below that output's
    // low pass of 6000.
    QCOMPARE(int(out(3).crossover.hpFreq), 300);
}

void TestOutputEqDlg::crossoverDialogMinimumSizeAndMaximise()
{
    Output_HLPFDlg d;
    d.SetChannel(1);
    d.show();
    QCOMPARE(d.minimumSize(), QSize(800, 470));
    // Asks for less than the minimum; Qt has to hold the window at 800 by 470.
    d.resize(600, 300);
    QVERIFY(d.width() >= 800 && d.height() >= 470);
    d.form().QBtn_Max_Window->click();
    QVERIFY(d.isMaximised());
    QVERIFY(d.form().QBtn_Max_Window->isSelected());
    // The tip names what the next click does, so it reads "还原" while the window is maximised.
    QCOMPARE(d.form().QBtn_Max_Window->toolTip(), QStringLiteral("还原"));
    d.form().QBtn_Max_Window->click();
    QVERIFY(!d.isMaximised());
    QCOMPARE(d.form().QBtn_Max_Window->toolTip(), QStringLiteral("最大化"));
    // The graph follows the window's size.
    d.resize(1000, 600);
    QVERIFY(d.form().QOutputEQ_Map->width() > 900);

    // Pulled out of the maximised state by a drag: minimum size, under the pointer.
    d.form().QBtn_Max_Window->click();
    QVERIFY(d.isMaximised());
    const QPoint grab(300, 20);
    // Worked out before the press. The window moves and shrinks during the drag, after which
    // mapping the same local point would give another place on the screen.
    const QPoint grabGlobal = d.mapToGlobal(grab);
    GuiTest::press(&d, grab);
    GuiTest::moveToGlobal(&d, grabGlobal + QPoint(40, 120));
    GuiTest::releaseAtGlobal(&d, grabGlobal + QPoint(40, 120));
    QVERIFY(!d.isMaximised());
    // The window comes back at its minimum size, not at the 1000 by 600 it had before it was
    // maximised.
    QCOMPARE(d.size(), QSize(800, 470));
    QVERIFY(!d.form().QBtn_Max_Window->isSelected());
    QVERIFY(d.geometry().contains(grabGlobal));
    // A press below the title band (y > 49) moves nothing.
    const QPoint before = d.pos();
    GuiTest::press(&d, QPoint(300, 80));
    GuiTest::moveToGlobal(&d, d.mapToGlobal(QPoint(340, 120)));
    GuiTest::releaseAtGlobal(&d, d.mapToGlobal(QPoint(340, 120)));
    QCOMPARE(d.pos(), before);
}

// The test class is declared in this source file, so its moc output has to be included here for
// the Q_OBJECT code to be built.
QUORVEL_TEST_MAIN(TestOutputEqDlg)
#include "tst_outputeqdlg.moc"
