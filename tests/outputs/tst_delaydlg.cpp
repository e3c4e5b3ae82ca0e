// The delay dialog: where outputs are placed on the car, how a delay edit reaches linked and
// bridged outputs, the display unit, and that moving through the boxes changes nothing.

#include "base/ThemeLoader.h"
#include "controls/ComBoxBtn.h"
#include "controls/DelayArrowWidget.h"
#include "controls/DelayUnit.h"
#include "controls/MuteButton.h"
#include "controls/NumSpin.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "outputs/DelayDlg.h"
#include "tests/outputs/OutputFixtures.h"
#include "tests/support/GuiTest.h"

#include <QMutexLocker>
#include <QPointer>
#include <QSignalSpy>

namespace {

// Writes the position code straight into the model. An open dialog doesn't learn of it, so tests
// place outputs before makeDialog or call UpdateFromData afterwards. The helper takes dataLock
// itself, so call it outside a block that already holds the lock.
void place(int output, int code)
{
    QMutexLocker lock(&dataLock);
    SystemBlock.outputPositions[output] = uint8_t(code);
}

// Stores a raw sample count in one output's record. It goes past the dialog, so no linked or
// bridged output follows; the bridge tests call SyncBridgedOutput for that.
void setDelay(int output, int samples)
{
    QMutexLocker lock(&dataLock);
    editImage.outputs[output].delay = uint16_t(samples);
}

// Reads the stored delay, not what a box displays, so tests can compare the two separately.
int delayOf(int output)
{
    QMutexLocker lock(&dataLock);
    return editImage.outputs[output].delay;
}

} // namespace

// The tests share global state: SystemBlock, editImage, LinkTables, delayUnit and delaySpinOrder.
// init resets the model and the unit, a test then prepares its data, and only then builds the
// dialog. Places are indexed 0 to 71: code - 1 in set A, 36 + code - 1 in set B, so code 8 is
// index 7 or 43.
class TestDelayDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyPlaceNamedOnce();
    void placesBuiltWhenFirstShown();
    void buttonSizesFollowTheirPictures();
    void placement_data();
    void placement();
    void outputWithoutPositionHasNoPlace();
    void linkedDelaysMoveByDifference_data();
    void linkedDelaysMoveByDifference();
    void sameValueWritesNothing();
    void bridgedPartnerFollowsAndIsDisabled();
    void disabledBoxAndPressedButtonLook();
    void unitSwitchRedrawsEveryBox();
    void movingThroughBoxesChangesNothing_data();
    void movingThroughBoxesChangesNothing();
    void unitPickAfterLanguageChangeIsRefused();
    void buttonClickSwitchesOutput();
    void dragOnlyByTitleBar();
    void closeEmitsAndDeletes();

private:
    DelayDlg *makeDialog();
    // Becomes null when the dialog is deleted, whether by a test or by the dialog itself, so
    // cleanup can't delete it twice.
    QPointer<DelayDlg> dlg;
    // unitPickAfterLanguageChangeIsRefused depends on this time: it has to find the dialog busy
    // first and then see it become idle.
    GuiTest::Timing shortBusy{&GuiTimings::delayBusyMs, 60};
};

// Qt Test runs this once before the first test, so each dialog is built with the theme already
// loaded.
void TestDelayDlg::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestDelayDlg::init()
{
    InitDataModel();
    // Set by hand because the unit is a global that several tests change, and a new dialog starts
    // in whatever unit it holds.
    delayUnit = DelayUnitMs;
    QMutexLocker lock(&dataLock);
    // A clean car: no output placed unless a test places it.
    for (int n = 0; n < OutputCount; ++n)
        SystemBlock.outputPositions[n] = 0;
}

void TestDelayDlg::cleanup()
{
    // Deleting null does nothing, which covers closeEmitsAndDeletes, where the dialog is already
    // gone.
    delete dlg.data();
}

// Remembers only the latest dialog for cleanup. A test that wants a second one must delete the
// first itself, as unitSwitchRedrawsEveryBox does.
DelayDlg *TestDelayDlg::makeDialog()
{
    dlg = new DelayDlg;
    return dlg;
}

void TestDelayDlg::everyPlaceNamedOnce()
{
    DelayDlg *d = makeDialog();
    // 72 is 36 position codes times two sets. Calling buttons() and spins() must come before the
    // name search below, since findChildren sees only widgets that have been built.
    QCOMPARE(d->size(), QSize(1045, 720));
    // Through the lists every place is built, shown or not.
    QCOMPARE(d->buttons().size(), 72);
    QCOMPARE(d->spins().size(), 72);
    for (const char *prefix : {"QBtn_CHDelay_", "QBtn_CHDelayB_", "QSP_Delay_", "QSP_DelayB_"}) {
        for (int n = 1; n <= 36; ++n) {
            const QString name = QLatin1String(prefix) + QString::number(n);
            QCOMPARE(d->findChildren<QWidget *>(name).size(), 1);
        }
    }
    // Pins the index rule the other tests count on: set A fills 0 to 35 and set B 36 to 71, so
    // code 36 of set B is 36 + 36 - 1 = 71.
    QCOMPARE(d->buttons().at(0)->objectName(), QStringLiteral("QBtn_CHDelay_1"));
    QCOMPARE(d->buttons().at(36)->objectName(), QStringLiteral("QBtn_CHDelayB_1"));
    QCOMPARE(d->spins().at(71)->objectName(), QStringLiteral("QSP_DelayB_36"));
}

// A place's button and box are built the first time an output is shown there, where the form
// puts them: on the car, or in a centre row in their slot whatever the order they are built
// in, in the focus chain in the form's order, in the unit chosen meanwhile.
void TestDelayDlg::placesBuiltWhenFirstShown()
{
    place(0, 3);
    DelayDlg *d = makeDialog();
    // Counts with findChildren on purpose: buttons() or spins() would build every place and defeat
    // the test.
    QCOMPARE(d->findChildren<MuteButton *>().size(), 1);
    QCOMPARE(d->findChildren<NumSpin *>().size(), 1);
    QCOMPARE(GuiTest::find<NumSpin>(d, "QSP_Delay_3")->pos(), QPoint(313, 214));
    QVERIFY(!d->findChild<NumSpin *>(QStringLiteral("QSP_DelayB_3")));

    // Switched while only the box of code 3 exists, so the two built later must pick up the unit
    // on their own.
    d->form().QCOMBOX_DelayUint->setCurrentIndex(1); // centimetres
    place(4, 20);
    place(5, 19); // built after 20, shown before it in the row
    d->UpdateFromData();
    QCOMPARE(d->findChildren<NumSpin *>().size(), 3);
    auto *left = GuiTest::find<NumSpin>(d, "QSP_Delay_19");
    auto *right = GuiTest::find<NumSpin>(d, "QSP_Delay_20");
    // The dialog isn't shown yet, so isVisible() would be false for every child; isHidden() tells
    // whether the box itself was hidden.
    QVERIFY(!left->isHidden() && !right->isHidden());
    QCOMPARE(left->parentWidget(), right->parentWidget());
    d->show(); // the rows lay out
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(left->x() + left->width() <= right->x());
    QVERIFY(GuiTest::find<MuteButton>(d, "QBtn_CHDelay_19")->x() < GuiTest::find<MuteButton>(d, "QBtn_CHDelay_20")->x());
    QCOMPARE(left->type(), int(DelayUnitCm));
    QCOMPARE(right->type(), int(DelayUnitCm));
    QCOMPARE(GuiTest::find<NumSpin>(d, "QSP_Delay_3")->type(), int(DelayUnitCm));

    // The focus chain: the box of code 3, then 19, then 20, as in the form.
    auto nextBox = [](QWidget *from) {
        // The focus chain is a ring, so the walk ends when it comes back to its start. Other
        // widgets and hidden boxes are skipped.
        for (QWidget *w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
            if (auto *box = qobject_cast<NumSpin *>(w); box && !box->isHidden())
                return box;
        // Reached when no other shown box exists. The cast gives both returns of the lambda the
        // same type, which a bare nullptr would not.
        return static_cast<NumSpin *>(nullptr);
    };
    QCOMPARE(nextBox(GuiTest::find<NumSpin>(d, "QSP_Delay_3")), left);
    QCOMPARE(nextBox(left), right);
}

void TestDelayDlg::buttonSizesFollowTheirPictures()
{
    DelayDlg *d = makeDialog();
    QCOMPARE(d->buttons().at(24 - 1)->size(), QSize(48, 52)); // "超低"
    QCOMPARE(d->buttons().at(34 - 1)->size(), QSize(41, 48)); // "中环绕"
    QCOMPARE(d->buttons().at(1 - 1)->size(), QSize(48, 41));
    QCOMPARE(d->buttons().at(36 + 22 - 1)->size(), QSize(48, 52));
}

// setB is -1 when set B stays unused. With more than two outputs on one position the two highest
// numbers are shown, the lower one in set A: 2, 5 and 9 give 5 and 9, and 2 has no place.
void TestDelayDlg::placement_data()
{
    QTest::addColumn<QList<int>>("outputs"); // all on position 8
    QTest::addColumn<int>("setA");
    QTest::addColumn<int>("setB");
    QTest::addColumn<QList<int>>("unshown");
    QTest::newRow("one output") << QList<int>{4} << 4 << -1 << QList<int>{};
    QTest::newRow("two outputs") << QList<int>{0, 5} << 0 << 5 << QList<int>{};
    QTest::newRow("three outputs") << QList<int>{2, 5, 9} << 5 << 9 << QList<int>{2};
    QTest::newRow("four outputs") << QList<int>{1, 2, 5, 9} << 5 << 9 << QList<int>{1, 2};
}

void TestDelayDlg::placement()
{
    QFETCH(QList<int>, outputs);
    QFETCH(int, setA);
    QFETCH(int, setB);
    QFETCH(QList<int>, unshown);
    for (int n : outputs) {
        place(n, 8);
        // A different delay for each output lets the box value prove whose data it shows: outputs
        // 5 and 9 must read 105 and 109.
        setDelay(n, 100 + n);
    }
    DelayDlg *d = makeDialog();
    auto *buttonA = GuiTest::find<MuteButton>(d, "QBtn_CHDelay_8");
    auto *spinA = GuiTest::find<NumSpin>(d, "QSP_Delay_8");
    auto *buttonB = GuiTest::find<MuteButton>(d, "QBtn_CHDelayB_8");
    auto *spinB = GuiTest::find<NumSpin>(d, "QSP_DelayB_8");
    QVERIFY(!buttonA->isHidden());
    QCOMPARE(buttonA->channel, setA);
    QCOMPARE(spinA->channel, setA);
    QCOMPARE(spinA->value(), 100 + setA);
    QCOMPARE(!buttonB || buttonB->isHidden(), setB < 0); // a place never shown is not built
    if (setB >= 0) {
        QCOMPARE(buttonB->channel, setB);
        QCOMPARE(spinB->channel, setB);
        QCOMPARE(spinB->value(), 100 + setB);
    }
    for (int n : unshown)
        QCOMPARE(d->PlaceOf(n), -1);
    // Only the shown boxes are in the keyboard order.
    QList<int> expected{8 - 1};
    // Set B follows set A in the order, giving 7, 43 for position 8.
    if (setB >= 0)
        expected << 36 + 8 - 1;
    QCOMPARE(delaySpinOrder, expected);
}

// Valid codes run from 1 to 36. Code 0 and code 40 both give -1, while 3 and 36 land on indices 2
// and 35.
void TestDelayDlg::outputWithoutPositionHasNoPlace()
{
    place(0, 3);
    place(1, 0);
    place(2, 40); // beyond the drawing (a device or file value)
    place(3, 36);
    DelayDlg *d = makeDialog();
    QCOMPARE(d->PlaceOf(1), -1);
    QCOMPARE(d->PlaceOf(2), -1);
    QCOMPARE(delaySpinOrder, (QList<int>{3 - 1, 36 - 1}));
    int shown = 0;
    // buttons() builds all the places, so this also checks that the ones without an output are
    // built hidden.
    for (MuteButton *b : d->buttons())
        shown += b->isHidden() ? 0 : 1;
    QCOMPARE(shown, 2);
    QCOMPARE(int(SystemBlock.outputPositions[2]), 40); // bounded at use, never written back
}

void TestDelayDlg::linkedDelaysMoveByDifference_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("delay option on") << true;
    QTest::newRow("delay option off") << false;
}

// The same group is set in both rows; only the LinkDelay option decides whether output 3 follows
// output 1.
void TestDelayDlg::linkedDelaysMoveByDifference()
{
    QFETCH(bool, option);
    place(1, 2);
    place(3, 8);
    setDelay(1, 100);
    setDelay(3, 1900);
    {
        QMutexLocker lock(&dataLock);
        LinkTables.outputGroup[1] = LinkTables.outputGroup[3] = 4;
        LinkTables.outputOptions[LinkDelay] = option ? 1 : 0;
    }
    DelayDlg *d = makeDialog();
    d->SelectChannel(1);
    auto *buttonOf3 = d->buttons().at(d->PlaceOf(3));
    QCOMPARE(buttonOf3->isSelected(), option); // linked outputs are marked with the current one
    QSignalSpy delays(d, &DelayDlg::UpdateDelay);
    NumSpin *spin1 = d->spins().at(d->PlaceOf(1));
    NumSpin *spin3 = d->spins().at(d->PlaceOf(3));
    spin1->setValue(150);
    spin1->commitText();
    QCOMPARE(delayOf(1), 150);
    // Output 1 goes from 100 to 150, a difference of +50. Output 3 would reach 1950 but stops at
    // the upper limit of 1920.
    QCOMPARE(delayOf(3), option ? 1920 : 1900);
    QCOMPARE(spin3->value(), delayOf(3));
    // One signal for each output changed, the edited one first.
    QCOMPARE(delays.count(), option ? 2 : 1);
    QCOMPARE(delays.at(0).at(0).toInt(), 1);
    QCOMPARE(d->arrow()->channel(), 1);
    spin1->setValue(100);
    spin1->commitText();
    // The step back of -50 starts from the limited value: 1920 - 50 = 1870, not the original 1900.
    // The limit costs the pair part of its offset.
    QCOMPARE(delayOf(3), option ? 1870 : 1900);
    QCOMPARE(spin3->value(), delayOf(3));
}

void TestDelayDlg::sameValueWritesNothing()
{
    place(0, 1);
    setDelay(0, 240);
    DelayDlg *d = makeDialog();
    QSignalSpy delays(d, &DelayDlg::UpdateDelay);
    const QByteArray before = outputRecord(0);
    NumSpin *spin = d->spins().at(0);
    // Emitted directly with the value already stored, so the dialog's handler has to notice by
    // itself that nothing changed.
    emit spin->spinValue_Changed(240, 0);
    QCOMPARE(delays.count(), 0);
    QCOMPARE(outputRecord(0), before);
}

// Output 12 is bridged with 13, and the sync runs before the dialog is built so that both records
// start out equal.
void TestDelayDlg::bridgedPartnerFollowsAndIsDisabled()
{
    place(12, 24);
    place(13, 24);
    setDelay(12, 300);
    {
        QMutexLocker lock(&dataLock);
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    DelayDlg *d = makeDialog();
    const int a = d->PlaceOf(12), b = d->PlaceOf(13);
    QCOMPARE(a, 24 - 1);
    QCOMPARE(b, 36 + 24 - 1); // output 13 in set B: that place is the disabled one
    QVERIFY(d->spins().at(a)->isEnabled());
    QVERIFY(!d->spins().at(b)->isEnabled());
    QVERIFY(!d->buttons().at(b)->isEnabled());
    QSignalSpy delays(d, &DelayDlg::UpdateDelay);
    d->spins().at(a)->setValue(480);
    d->spins().at(a)->commitText();
    QCOMPARE(delayOf(13), 480);
    // Compares the whole record, so the edit must leave no field of the partner different, not
    // just the delay.
    QCOMPARE(outputRecord(13), outputRecord(12));
    QCOMPARE(d->spins().at(b)->value(), 480);
    QCOMPARE(delays.count(), 1); // the main window repaints the partner with its first output
    {
        QMutexLocker lock(&dataLock);
        SetOutputBridged(12, false);
    }
    // The bridge was undone in the model only; this call brings the enabled state of the boxes and
    // buttons up to date.
    d->UpdateBridgeSpins();
    QVERIFY(d->spins().at(b)->isEnabled());
    QVERIFY(d->buttons().at(b)->isEnabled());
}

// A covered place's box greys its text with no frame or fill, and a place's button has a clear
// background in every state: each drawn as a style sheet of its own would draw it.
void TestDelayDlg::disabledBoxAndPressedButtonLook()
{
    place(12, 24);
    place(13, 24);
    {
        QMutexLocker lock(&dataLock);
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    DelayDlg *d = makeDialog();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    NumSpin *covered = d->spins().at(d->PlaceOf(13));
    QVERIFY(!covered->isEnabled());
    // Polishing applies the style, so the palette is read only after it.
    covered->ensurePolished();
    QCOMPARE(covered->palette().color(QPalette::Disabled, QPalette::Text), QColor(0xc0, 0xc1, 0xc1));
    const QImage box = covered->grab().toImage();

    MuteButton *button = d->buttons().at(d->PlaceOf(12));
    button->setDown(true);
    const QImage pressed = button->grab().toImage();

    // Both reference pictures are taken before these sheets are set. The button is still down, so
    // the second grab compares the same pressed state.
    covered->setStyleSheet(QStringLiteral("NumSpin:disabled{border:none;color:#c0c1c1;background:transparent;}"));
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;}"));
    QCOMPARE(covered->grab().toImage(), box);
    QCOMPARE(button->grab().toImage(), pressed);
}

void TestDelayDlg::unitSwitchRedrawsEveryBox()
{
    place(0, 1);
    setDelay(0, 960); // 10 ms
    DelayDlg *d = makeDialog();
    QSignalSpy unit(d, &DelayDlg::delayUintChanged);
    auto *box = GuiTest::find<ComBoxBtn>(d, "QCOMBOX_DelayUint");
    box->setCurrentIndex(1);
    QCOMPARE(delayUnit, int(DelayUnitCm));
    QCOMPARE(unit.count(), 1);
    // spins() also builds places never shown, so this covers boxes created after the switch as
    // well as the one redrawn by it.
    for (NumSpin *spin : d->spins())
        QCOMPARE(spin->type(), int(DelayUnitCm));
    // 10 ms of sound at 346 m/s.
    QCOMPARE(d->spins().at(0)->text(), QStringLiteral("346"));
    // The arrow row shows the two other units.
    d->SelectChannel(0);
    const QString arrowText = d->arrow()->boxTexts().join(QLatin1Char(' '));
    QVERIFY2(arrowText.contains(QStringLiteral("毫秒")) && arrowText.contains(QStringLiteral("英寸")), qPrintable(arrowText));

    // A new dialog starts in the unit in use.
    delete d;
    // The delete above has cleared dlg, so the new dialog can take its place for cleanup.
    DelayDlg *again = makeDialog();
    QCOMPARE(GuiTest::find<ComBoxBtn>(again, "QCOMBOX_DelayUint")->currentIndex(), 1);
    QCOMPARE(again->spins().at(0)->type(), int(DelayUnitCm));
}

void TestDelayDlg::movingThroughBoxesChangesNothing_data()
{
    QTest::addColumn<int>("unit");
    QTest::newRow("cm") << int(DelayUnitCm);
    QTest::newRow("inch") << int(DelayUnitInch);
    QTest::newRow("ms") << int(DelayUnitMs);
}

void TestDelayDlg::movingThroughBoxesChangesNothing()
{
    QFETCH(int, unit);
    delayUnit = unit;
    // Delays that no display unit shows exactly.
    const int samples[] = {101, 1, 7, 1919, 333, 605, 95, 1};
    for (int n = 0; n < 8; ++n) {
        place(n, n + 1);
        setDelay(n, samples[n]);
    }
    DelayDlg *d = makeDialog();
    d->show();
    // Focus needs an active window; an exposed one is not enough for the Tab keys below.
    QVERIFY(QTest::qWaitForWindowActive(d));
    QByteArray before;
    {
        QMutexLocker lock(&dataLock);
        // A copy of the entire image catches a write to any output, not only to the one whose box
        // has focus. At 96 samples per ms, 101 samples are about 1.052 ms, so storing a rounded
        // display value would show up here.
        before = QByteArray(reinterpret_cast<const char *>(&editImage), sizeof editImage);
    }
    QSignalSpy delays(d, &DelayDlg::UpdateDelay);
    for (int round = 0; round < 2; ++round) {
        for (int index : delaySpinOrder) {
            d->spins().at(index)->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            GuiTest::key(d->spins().at(index), Qt::Key_Tab);
        }
    }
    // If the last Tab wrapped round to the first box, this makes that box lose focus too before
    // the comparison.
    d->spins().at(0)->clearFocus();
    QCoreApplication::processEvents();
    QByteArray after;
    {
        QMutexLocker lock(&dataLock);
        after = QByteArray(reinterpret_cast<const char *>(&editImage), sizeof editImage);
    }
    QCOMPARE(after, before);
    QCOMPARE(delays.count(), 0);
}

void TestDelayDlg::unitPickAfterLanguageChangeIsRefused()
{
    DelayDlg *d = makeDialog();
    d->Retranslate();
    QVERIFY(d->isUnitBusy());
    auto *box = GuiTest::find<ComBoxBtn>(d, "QCOMBOX_DelayUint");
    QCOMPARE(box->count(), 3);
    // Picked while busy, so the unit stays at milliseconds and the box returns to index 0. The
    // same pick is accepted once the busy time is over.
    box->setCurrentIndex(2);
    QCOMPARE(delayUnit, int(DelayUnitMs));
    QCOMPARE(box->currentIndex(), 0); // shows the unit in use again
    QTRY_VERIFY(!d->isUnitBusy());
    box->setCurrentIndex(2);
    QCOMPARE(delayUnit, int(DelayUnitInch));
}

void TestDelayDlg::buttonClickSwitchesOutput()
{
    place(4, 10);
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[4].channelOn = 0;
    }
    // Built after channelOn is cleared, so the button starts out muted.
    DelayDlg *d = makeDialog();
    MuteButton *button = d->buttons().at(d->PlaceOf(4));
    QVERIFY(button->isMuted());
    QSignalSpy mute(d, &DelayDlg::chMuteClicked);
    button->click();
    QCOMPARE(int(editImage.outputs[4].channelOn), 1);
    QCOMPARE(mute.count(), 1);
    QCOMPARE(mute.first().at(0).toInt(), 4);
    QCOMPARE(mute.first().at(1).toInt(), 1);
    QCOMPARE(mute.first().at(2).value<QList<int>>(), QList<int>({4})); // what the switch reached
    QVERIFY(button->isMuted()); // the look follows the main window's answer
    // A click changes the model and emits the signal but leaves the button's look alone;
    // SetChannelMute redraws it from the model.
    d->SetChannelMute();
    QVERIFY(!button->isMuted());
    button->click();
    QCOMPARE(int(editImage.outputs[4].channelOn), 0);
}

void TestDelayDlg::dragOnlyByTitleBar()
{
    DelayDlg *d = makeDialog();
    d->move(100, 100);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QPoint start = d->pos();
    // A point 30 pixels down is already below the title bar, while the later press at 10 is on it.
    GuiTest::press(d, QPoint(500, 30));
    GuiTest::moveToGlobal(d, d->mapToGlobal(QPoint(540, 60)));
    GuiTest::releaseAtGlobal(d, d->mapToGlobal(QPoint(540, 60)));
    QCOMPARE(d->pos(), start);
    GuiTest::press(d, QPoint(500, 10));
    GuiTest::moveToGlobal(d, d->mapToGlobal(QPoint(540, 50)));
    // The window has moved by now, so the same local point maps 40 pixels further each way. Ending
    // at exactly (40, 40) shows that the release adds no movement.
    GuiTest::releaseAtGlobal(d, d->mapToGlobal(QPoint(540, 50)));
    QCOMPARE(d->pos(), start + QPoint(40, 40));
}

void TestDelayDlg::closeEmitsAndDeletes()
{
    DelayDlg *d = makeDialog();
    d->show();
    QSignalSpy closed(d, &DelayDlg::closeDelayDlg);
    GuiTest::find<QPushButton>(d, "QB_CloseDlg")->click();
    QCOMPARE(closed.count(), 1);
    // The signal arrives during the click, but the deletion may need the event loop, so this waits
    // for it. The raw pointer must not be used from here on.
    QTRY_VERIFY(dlg.isNull());
}

QUORVEL_TEST_MAIN(TestDelayDlg)
#include "tst_delaydlg.moc"
