// The input EQ dialog and its band columns, opened from the main window as a user opens them:
// band and crossover edits with linked inputs, band bypass, bypass-all, reset and PEQ/GEQ with
// their questions answered and declined, out-of-range stored values, the type guard after a
// language change, the graph's selection and the title-band drag, and hostile input.

#include "InputTestSupport.h"

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/CCFStatic.h"
#include "controls/CH_Map_Button.h"
#include "controls/ComBoxBtn.h"
#include "controls/EQFilter.h"
#include "controls/EqGraphGeometry.h"
#include "controls/NumLabel.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/LinkedEdits.h"
#include "inputs/InEQControls.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "mainwindow/Marlune.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QSignalSpy>

#include <cstring>

using namespace GuiTest;
using namespace InputTest;

namespace {

// Reads one field of a stored band under dataLock: field 0 gives the frequency, 1 the gain and any
// other value the bandwidth index. By default it looks in editImage; tests pass bypassImage,
// switchOffImage or defaultsImage to see where a gain was held or what a reset should give.
int bandValue(int ch, int band, int field, const DeviceImage &image = editImage)
{
    QMutexLocker lock(&dataLock);
    const EqBand &b = image.inputs[ch].bands[band];
    return field == 0 ? int(b.freq) : field == 1 ? int(b.gain) : int(b.bwIndex);
}
// Selectors for bandValue(). Stored gains count tenths of a dB from 600 as 0 dB, so 660 is +6 dB
// and 540 is -6 dB.
constexpr int Freq = 0, Gain = 1, Bw = 2;

// Writes straight into editImage, without limits, link handling or word to an open dialog. Call it
// before open(), or follow it with UpdateFromData(). A negative bw, the default, leaves the stored
// bandwidth index as it is.
void setBand(int ch, int band, int freq, int gain, int bw = -1)
{
    QMutexLocker lock(&dataLock);
    EqBand &b = editImage.inputs[ch].bands[band];
    b.freq = uint16_t(freq);
    b.gain = uint16_t(gain);
    if (bw >= 0)
        b.bwIndex = uint16_t(bw);
}

// Returns a copy taken under the lock, so the caller can compare its fields after the lock is
// released.
Crossover crossoverOf(int ch)
{
    QMutexLocker lock(&dataLock);
    return editImage.inputs[ch].crossover;
}

// Sets both corner frequencies without checking that hp stays at or below lp; slopes and filter
// types are left alone.
void setCrossover(int ch, int hp, int lp)
{
    QMutexLocker lock(&dataLock);
    editImage.inputs[ch].crossover.hpFreq = uint16_t(hp);
    editImage.inputs[ch].crossover.lpFreq = uint16_t(lp);
}

} // namespace

// Drives the dialog through a real main window and checks both what the widgets show and what
// lands in the shared images. Qt runs init() and cleanup() around each test function and each data
// row, so every row starts from a fresh model and window.
class TestInputEQ : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithChannelTexts();
    void bandFreqLinked_data();
    void bandFreqLinked();
    void bandGainLinkedWithinBounds();
    void bandBypass();
    void bandBypassReachesLinkedWhateverTheOptions();
    void bandAfterResetStaysFlat();

    void highPassNeverPassesLowPass_data();
    void highPassNeverPassesLowPass();
    void crossoverLinkedKeepsOwnOrder();
    void slopeSwitchesTypeCombo();

    void peqGeqDeclinedChangesNothing();
    void peqGeqWithLinkedInputs();
    void bypassAllWithoutGainsAsksNothing();
    void bypassAllDeclinedAndAccepted();
    void resetDeclinedAndAccepted();
    void bypassAllTextsAfterLanguageSwitch();
    void dialogClosedWhileAskingDoesNothing_data();
    void dialogClosedWhileAskingDoesNothing();

    void outOfRangeStoredValuesShownBounded();
    void guardRefusedTypePickSnapsBack();
    void openLinkedDialogFollowsEdit();
    void graphPressSelectsWithoutCopying();
    void graphDragCarriesOnlyWhatChanged();
    void bandAboveAxisSeenAndGrabbed();
    void titleBandDrags();
    void keysWalkBandEditors();

    void hostileInputKeepsBounds();

private:
    // Takes the channel index into editImage.inputs, not the number shown to the user: index 3 is
    // titled input 1 and index 5 input 3.
    InputEQDlg *open(int ch);
    // Owned by the test: created in init() and deleted in cleanup().
    Marlune *w = nullptr;
};

// The theme is loaded once, before init() builds the first window.
void TestInputEQ::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

// The model, the language and the message and warning logs outlive a window, so they are put back
// first; the new window then starts from the initial model.
void TestInputEQ::init()
{
    InitDataModel();
    // Language 2 is the one the Chinese texts expected below belong to; language 1 gives the
    // English ones.
    currentLanguage = 2;
    MsgBoxes::instance().reset();
    RangeWarnings::texts().clear();
    w = new Marlune;
    w->RefreshAll();
    w->show();
    clearInputOptions(); // the window has read the stored link options
}

// Qt also calls this after a failed test, so whatever a test left open or switched is undone
// before the next one.
void TestInputEQ::cleanup()
{
    w->CloseChannelDialogs();
    delete w;
    w = nullptr;
    // Objects released with deleteLater() are destroyed here instead of lingering into the next
    // test, which builds a new window on the same global model.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Needed because bypassAllTextsAfterLanguageSwitch() leaves the application in English.
    SetLanguage::instance()->setLanguage(2);
    currentLanguage = 2;
}

// Goes through the main window, as a user's click would, then asks it for the dialog it keeps for
// that channel.
InputEQDlg *TestInputEQ::open(int ch)
{
    w->ShowInputEQDlg(ch);
    return w->inputEQDialog(ch);
}

void TestInputEQ::opensWithChannelTexts()
{
    InputEQDlg *d = open(5);
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("输入EQ:输入3"));
    QCOMPARE(d->form().Qlabel_EQ_CHType_Name->text(), QStringLiteral("输入3"));
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d->size(), QSize(1159, 670));
    // The pitch alternates between 115 and 116 pixels, which is 115.5 rounded down: column 1 is at
    // 54 + 115 = 169, column 2 at 54 + 231 = 285. A fixed integer step would miss these positions.
    const int xs[] = {54, 169, 285, 400, 516, 631, 747, 862, 978, 1093};
    for (int i = 0; i < InputEQDlg::BandCount; ++i) {
        InEQControls *c = d->bandColumn(i);
        QCOMPARE(c->geometry(), QRect(xs[i], 350, 35, 200));
        QCOMPARE(c->numberLabel()->text(), QString::number(i + 1));
        QCOMPARE(c->freqField()->value(), bandValue(5, i, Freq));
    }
    QCOMPARE(d->bandColumn(0)->numberLabel()->textColor(), QStringLiteral("#46c139"));
    QCOMPARE(d->bandColumn(1)->numberLabel()->textColor(), QStringLiteral("#cecece"));
}

// --- Band columns -------------------------------------------------------------------------

void TestInputEQ::bandFreqLinked_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("EQ option on") << true;
    QTest::newRow("EQ option off") << false;
}

// Being in one link group is not enough for a band edit to spread; the EQ link option must be on
// as well. Both rows use the same group and differ only in the option.
void TestInputEQ::bandFreqLinked()
{
    QFETCH(bool, option);
    linkInputs({3, 4});
    setInputOption(LinkEq, option);
    // Taken before the edit, because with the option off input 4 must still hold this value
    // afterwards.
    const int before = bandValue(4, 2, Freq);
    InputEQDlg *d = open(3);
    // Attached after opening, so that only signals caused by the typing are counted.
    QSignalSpy changed(d, &InputEQDlg::channelsEdited);

    typeInto(d->bandColumn(2)->freqField(), QStringLiteral("1200"));

    QCOMPARE(bandValue(3, 2, Freq), 1200);
    QCOMPARE(bandValue(4, 2, Freq), option ? 1200 : before);
    // One edit gives one signal, even when it changes two inputs; its argument lists the channels
    // written, the edited one included.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QList<int>>(), option ? (QList<int>{3, 4}) : (QList<int>{3}));
    // Typing into a column also makes its band the current one, without a press on the graph.
    QCOMPARE(d->CurrentBand(), 2);

    typeInto(d->bandColumn(2)->qField(), QStringLiteral("2"));
    // Bears on the row with the option off: there the Q typed for input 3 must not reach input 4.
    QVERIFY(bandValue(3, 2, Bw) != bandValue(4, 2, Bw) || option);
}

// A linked gain edit passes on the change, not the value. Input 3 goes from 600 to 660, so input 4
// is due the same 60: 700 + 60 = 760, which the +12 dB limit cuts to 720.
void TestInputEQ::bandGainLinkedWithinBounds()
{
    linkInputs({3, 4});
    setInputOption(LinkEq, true);
    setBand(4, 5, bandValue(4, 5, Freq), 700);
    InputEQDlg *d = open(3);
    typeInto(d->bandColumn(5)->gainField(), QStringLiteral("6"));
    QCOMPARE(bandValue(3, 5, Gain), 660);
    QCOMPARE(bandValue(4, 5, Gain), 720); // 760 limited
    QCOMPARE(d->bandColumn(5)->gainSlider()->value(), 660);
    // A band that is not flat marks its own bypass button as selected, and one such band is enough
    // to mark the bypass-all button too.
    QVERIFY(d->bandColumn(5)->bypassButton()->isSelected());
    QVERIFY(d->form().QButton_AllBYPASS->isSelected());
}

// The first click parks the gain in bypassImage and makes the band flat; the second brings it
// back. The trace for the edited gain is 660, 600, 660, with field, slider and button following
// the model.
void TestInputEQ::bandBypass()
{
    setBand(3, 1, 65, 660);
    InputEQDlg *d = open(3);
    InEQControls *c = d->bandColumn(1);
    QVERIFY(c->bypassButton()->isSelected());

    c->bypassButton()->click();
    QCOMPARE(bandValue(3, 1, Gain), 600);
    QCOMPARE(bandValue(3, 1, Gain, bypassImage), 660);
    // switchOffImage is where bypass-all holds its gains, so a single band's bypass must not leave
    // 660 there; otherwise the two kinds of restore would mix.
    QCOMPARE(bandValue(3, 1, Gain, switchOffImage), 600);
    QVERIFY(!c->bypassButton()->isSelected());
    QCOMPARE(c->gainField()->value(), 600);
    QCOMPARE(c->gainSlider()->value(), 600);

    c->bypassButton()->click();
    QCOMPARE(bandValue(3, 1, Gain), 660);
    QVERIFY(c->bypassButton()->isSelected());
    QCOMPARE(c->gainField()->value(), 660);
}

// Unlike frequency and gain edits, a band bypass reaches the whole link group even with all link
// options off. Each input parks its own gain, so input 4 holds 540 and not the 660 of input 3.
void TestInputEQ::bandBypassReachesLinkedWhateverTheOptions()
{
    linkInputs({3, 4, 5});
    clearInputOptions();
    setBand(3, 6, bandValue(3, 6, Freq), 660);
    setBand(4, 6, bandValue(4, 6, Freq), 540);
    setBand(5, 6, bandValue(5, 6, Freq), 600); // flat: left alone by the bypass
    InputEQDlg *d = open(3);
    d->bandColumn(6)->bypassButton()->click();
    QCOMPARE(bandValue(3, 6, Gain), 600);
    QCOMPARE(bandValue(4, 6, Gain), 600);
    QCOMPARE(bandValue(4, 6, Gain, bypassImage), 540);
    QCOMPARE(bandValue(5, 6, Gain), 600);
    QCOMPARE(bandValue(5, 6, Gain, bypassImage), 600);
}

// A reset must also empty the gain held for a band's restore. If an old gain stayed in
// bypassImage, the next click on the bypass button would bring it back into a band the user had
// just reset.
void TestInputEQ::bandAfterResetStaysFlat()
{
    setBand(3, 0, 31, 660);
    InputEQDlg *d = open(3);
    // The answer has to be queued before the click, because the question is asked and answered
    // while click() is still running.
    MsgBoxes::instance().queue(Answer::Next);
    d->form().QButton_ResetEQ->click();
    QCOMPARE(bandValue(3, 0, Gain, bypassImage), 600);
    d->bandColumn(0)->bypassButton()->click(); // a flat band: restore gives 0 dB
    QCOMPARE(bandValue(3, 0, Gain), 600);
}

// --- Crossover ----------------------------------------------------------------------------

void TestInputEQ::highPassNeverPassesLowPass_data()
{
    // The rows assume a low pass at 8000 Hz: 9000 is cut to 8000, 10 is raised to the 20 Hz
    // minimum, and being equal to the low pass is allowed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("hp");
    QTest::newRow("above the low pass") << "9000" << 8000;
    QTest::newRow("below the minimum") << "10" << 20;
    QTest::newRow("equal to the low pass") << "8000" << 8000;
    QTest::newRow("ordinary") << "120" << 120;
}

// The edited corner gives way, not the other one: the low pass must still read 8000 after every
// row, and the box must show the limited value instead of the typed one.
void TestInputEQ::highPassNeverPassesLowPass()
{
    QFETCH(QString, typed);
    QFETCH(int, hp);
    setCrossover(3, 100, 8000);
    InputEQDlg *d = open(3);
    typeInto(d->form().QSP_HiFreq, typed);
    QCOMPARE(int(crossoverOf(3).hpFreq), hp);
    QCOMPARE(d->form().QSP_HiFreq->value(), hp);
    QCOMPARE(int(crossoverOf(3).lpFreq), 8000);
}

// Linked corners move by the same amount and each input is then limited by its own other corner.
// Typing 150 moves input 3 up by 50; input 4 would go from 150 to 200 but stops at its low pass of
// 160.
void TestInputEQ::crossoverLinkedKeepsOwnOrder()
{
    linkInputs({3, 4});
    setInputOption(LinkCrossover, true);
    setCrossover(3, 100, 200);
    setCrossover(4, 150, 160);
    InputEQDlg *d = open(3);
    typeInto(d->form().QSP_HiFreq, QStringLiteral("150"));
    QCOMPARE(int(crossoverOf(3).hpFreq), 150);
    QCOMPARE(int(crossoverOf(4).hpFreq), 160); // its own low pass, not 200
    typeInto(d->form().QSP_LoFreq, QStringLiteral("120"));
    QCOMPARE(int(crossoverOf(3).lpFreq), 150); // never below its own high pass
}

// At 6 dB/oct the type combo is switched off and shows an empty-type text, while the stored type
// stays. Picking a steeper slope must therefore bring Bessel back without the user choosing it
// again.
void TestInputEQ::slopeSwitchesTypeCombo()
{
    {
        // The inner block releases the lock before the dialog is opened.
        QMutexLocker lock(&dataLock);
        editImage.inputs[3].crossover.hpType = FilterBessel;
        editImage.inputs[3].crossover.hpSlope = 1;
    }
    InputEQDlg *d = open(3);
    ComBoxBtn *type = d->form().QCOM_HiType;
    QVERIFY(type->isEnabled());
    d->form().QCOM_HiOct->setCurrentIndex(0); // 6 dB/oct
    QCOMPARE(int(crossoverOf(3).hpSlope), 0);
    QVERIFY(!type->isEnabled());
    QCOMPARE(type->popupLineEdit()->text(), QStringLiteral("空"));
    d->form().QCOM_HiOct->setCurrentIndex(1); // 12 dB/oct
    QVERIFY(type->isEnabled());
    QCOMPARE(type->currentIndex(), int(FilterBessel));
    QCOMPARE(type->popupLineEdit()->text(), QStringLiteral("贝塞尔"));
    QCOMPARE(int(crossoverOf(3).hpType), int(FilterBessel));
    d->form().QCOM_HiOct->setCurrentIndex(8); // off: frequency and type stay
    QCOMPARE(int(crossoverOf(3).hpSlope), 8);
    QCOMPARE(int(crossoverOf(3).hpType), int(FilterBessel));
}

// --- Whole-EQ commands --------------------------------------------------------------------

void TestInputEQ::peqGeqDeclinedChangesNothing()
{
    setBand(3, 3, 250, 660);
    InputEQDlg *d = open(3);
    // The whole image is kept, not just input 3, so a stray write to any channel after a declined
    // question would show in the comparison.
    const DeviceImage before = locked([] { return editImage; });
    // Skip counts as a refusal, as Cancel does in the reset test; Next is the answer that accepts.
    MsgBoxes::instance().queue(Answer::Skip);
    d->form().QBtn_PEQ_GEQ->click();
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("确认PEQ转GEQ模式？")});
    QVERIFY(locked([&] { return std::memcmp(&before, &editImage, sizeof before) == 0; }));
    QVERIFY(!d->isGEQMode());
    QVERIFY(!d->form().QBtn_PEQ_GEQ->isSelected());
}

// An accepted switch to GEQ puts every band of the linked inputs back to its default frequency and
// gain, sets eqMode to 1 and empties the gains held for band bypass.
void TestInputEQ::peqGeqWithLinkedInputs()
{
    linkInputs({3, 6});
    setInputOption(LinkEq, true);
    // Moves a band of input 6 away from its defaults, so the loop below can tell a reset from a
    // band that was never changed.
    setBand(6, 4, 900, 540, 20);
    // A held gain planted on the linked input: it must be back at 600 after the switch, or a later
    // band bypass could restore 700 into the new mode.
    locked([] { return bypassImage.inputs[6].bands[4].gain = 700; });
    // Opened before the switch, so this dialog has to be brought up to date while it is already on
    // screen.
    InputEQDlg *linked = open(6);
    InputEQDlg *d = open(3);
    MsgBoxes::instance().queue(Answer::Next);
    d->form().QBtn_PEQ_GEQ->click();

    QVERIFY(d->isGEQMode());
    QVERIFY(d->form().QBtn_PEQ_GEQ->isSelected());
    for (int c : {3, 6}) {
        QCOMPARE(locked([&] { return int(editImage.inputs[c].eqMode); }), 1);
        for (int b = 0; b < InputBandCount; ++b) {
            QCOMPARE(bandValue(c, b, Freq), bandValue(c, b, Freq, defaultsImage));
            QCOMPARE(bandValue(c, b, Gain), bandValue(c, b, Gain, defaultsImage));
            QCOMPARE(bandValue(c, b, Gain, bypassImage), 600);
        }
    }
    // The open dialog of the linked input drags vertically only, its frequency fields are off.
    QVERIFY(linked->form().QInputEQ_Map->geq());
    QVERIFY(!linked->bandColumn(0)->freqField()->isEnabled());
    QVERIFY(!d->bandColumn(0)->qField()->isEnabled());
    QVERIFY(d->bandColumn(0)->gainField()->isEnabled());

    // Back to PEQ.
    MsgBoxes::instance().queue(Answer::Next);
    // Going back asks its own question and needs its own queued answer; the frequency fields then
    // become usable again.
    d->form().QBtn_PEQ_GEQ->click();
    QCOMPARE(MsgBoxes::instance().texts().last(), QStringLiteral("确认GEQ转PEQ模式？"));
    QVERIFY(d->bandColumn(0)->freqField()->isEnabled());
}

// With all gains flat and none held there is nothing to bypass or restore, so the click must not
// even raise a question.
void TestInputEQ::bypassAllWithoutGainsAsksNothing()
{
    InputEQDlg *d = open(3);
    QVERIFY(!d->isBypassAllEnabled());
    d->form().QButton_AllBYPASS->click();
    QCOMPARE(MsgBoxes::instance().size(), 0);
}

// Bypass-all works on the edited input alone, even with the EQ link option on. It asks first,
// moves the gains to switchOffImage, and the same button then asks whether to restore them.
void TestInputEQ::bypassAllDeclinedAndAccepted()
{
    linkInputs({3, 4});
    setInputOption(LinkEq, true);
    setBand(3, 2, 125, 660);
    // A cut beside the boost of band 2, so the restore has to bring back each band's own gain: 660
    // and 540.
    setBand(3, 7, 2000, 540);
    setBand(4, 2, 125, 630);
    InputEQDlg *d = open(3);
    QVERIFY(d->form().QButton_AllBYPASS->isSelected());

    MsgBoxes::instance().queue(Answer::Skip);
    d->form().QButton_AllBYPASS->click();
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("是否直通所有均衡?")});
    QCOMPARE(bandValue(3, 2, Gain), 660);

    MsgBoxes::instance().queue(Answer::Next);
    d->form().QButton_AllBYPASS->click();
    QCOMPARE(bandValue(3, 2, Gain), 600);
    QCOMPARE(bandValue(3, 7, Gain), 600);
    QCOMPARE(bandValue(3, 2, Gain, switchOffImage), 660);
    QCOMPARE(bandValue(4, 2, Gain), 630); // linked inputs are not touched
    QVERIFY(!d->form().QButton_AllBYPASS->isSelected());
    // Every gain is now 600, yet the button must stay usable, since otherwise the held gains could
    // not be brought back.
    QVERIFY(d->isBypassAllEnabled()); // gains are held for the restore
    QCOMPARE(d->bandColumn(2)->gainField()->value(), 600);

    MsgBoxes::instance().queue(Answer::Next);
    d->form().QButton_AllBYPASS->click();
    QCOMPARE(MsgBoxes::instance().texts().last(), QStringLiteral("是否恢复所有均衡?"));
    QCOMPARE(bandValue(3, 2, Gain), 660);
    QCOMPARE(bandValue(3, 7, Gain), 540);
    QVERIFY(d->form().QButton_AllBYPASS->isSelected());
}

// Reset follows the EQ link option, unlike bypass-all: inputs 3 and 5 both return to the default
// frequency, gain and bandwidth, and their held bypass gains are emptied.
void TestInputEQ::resetDeclinedAndAccepted()
{
    linkInputs({3, 5});
    setInputOption(LinkEq, true);
    setBand(3, 4, 700, 660, 40);
    setBand(5, 4, 800, 540, 50);
    // A held gain on the linked input, there to show that the reset clears bypassImage for input 5
    // as well as for the edited one.
    locked([] { return bypassImage.inputs[5].bands[4].gain = 650; });
    InputEQDlg *d = open(3);

    MsgBoxes::instance().queue(Answer::Cancel);
    d->form().QButton_ResetEQ->click();
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("确认重置所有均衡？")});
    QCOMPARE(bandValue(3, 4, Freq), 700);

    MsgBoxes::instance().queue(Answer::Next);
    d->form().QButton_ResetEQ->click();
    for (int c : {3, 5}) {
        QCOMPARE(bandValue(c, 4, Freq), bandValue(c, 4, Freq, defaultsImage));
        QCOMPARE(bandValue(c, 4, Gain), bandValue(c, 4, Gain, defaultsImage));
        QCOMPARE(bandValue(c, 4, Bw), bandValue(c, 4, Bw, defaultsImage));
        QCOMPARE(bandValue(c, 4, Gain, bypassImage), 600);
    }
    QCOMPARE(d->bandColumn(4)->freqField()->value(), bandValue(3, 4, Freq, defaultsImage));
    QVERIFY(!d->form().QButton_AllBYPASS->isSelected());
}

// Switches language under an open dialog whose EQ is bypassed. The texts must change in place
// while the bypassed state of the button survives.
void TestInputEQ::bypassAllTextsAfterLanguageSwitch()
{
    setBand(3, 2, 125, 660);
    // Slope 0 is 6 dB/oct, which puts the low pass type combo into its no-type state for the check
    // further down.
    locked([] { return editImage.inputs[3].crossover.lpSlope = 0; });
    InputEQDlg *d = open(3);
    MsgBoxes::instance().queue(Answer::Next);
    d->form().QButton_AllBYPASS->click(); // bypassed: the button offers the restore
    SetLanguage::instance()->setLanguage(1);
    QVERIFY(!d->form().QButton_AllBYPASS->isSelected());
    QCOMPARE(d->windowTitle(), QStringLiteral("Input EQ:IN 1"));
    QCOMPARE(d->form().label_HiTitle->text(), QStringLiteral("HPF"));
    QCOMPARE(d->form().QCOM_HiOct->itemText(8), QStringLiteral("OFF"));
    QCOMPARE(d->form().QCOM_HiType->itemText(0), QStringLiteral("Link-Ril"));
    // A filter at 6 dB/oct has no type: its combo reads "NULL" in English.
    QCOMPARE(d->form().QCOM_LoType->popupLineEdit()->text(), QStringLiteral("NULL"));
    // The texts the button paints: "Enable EQ" while bypassed, "Disable EQ" once restored.
    QCOMPARE(QCoreApplication::translate("EqEditor", "恢复均衡"), QStringLiteral("Enable EQ"));
    QCOMPARE(QCoreApplication::translate("EqEditor", "直通均衡"), QStringLiteral("Disable EQ"));
}

// The rows hold object names, which find() uses to fetch the button from the dialog.
void TestInputEQ::dialogClosedWhileAskingDoesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("reset") << "QButton_ResetEQ";
    QTest::newRow("bypass all") << "QButton_AllBYPASS";
    QTest::newRow("PEQ/GEQ") << "QBtn_PEQ_GEQ";
}

// A bulk transfer starting while the question is open closes the dialog: the answer that
// follows changes nothing.
void TestInputEQ::dialogClosedWhileAskingDoesNothing()
{
    QFETCH(QString, button);
    // Without a gain on some band, bypass-all would ask nothing and its row would have no open
    // question to test.
    setBand(3, 2, 125, 660);
    InputEQDlg *d = open(3);
    // The dialog is destroyed during this test, so d must not be used after the click; the
    // QPointer turns null by itself.
    QPointer<InputEQDlg> guard(d);
    const DeviceImage before = locked([] { return editImage; });
    // Runs while the question is open, that is, inside the button's click handler. Sending the
    // deferred deletes here makes the handler continue in the hardest case, with its dialog
    // possibly gone.
    MsgBoxes::instance().whileShown = [this](QMsgBox &) {
        w->CloseChannelDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // An accepting answer is queued on purpose: even a yes must not write to the model once the
    // dialog is closed.
    MsgBoxes::instance().queue(Answer::Next);
    find<myPushButton>(d, button)->click();
    QCOMPARE(MsgBoxes::instance().size(), 1);
    QVERIFY(locked([&] { return std::memcmp(&before, &editImage, sizeof before) == 0; }));
    QVERIFY(!w->inputEQDialog(3));
    // Waits, because the destruction may only come through once control is back in the event loop.
    QTRY_VERIFY(guard.isNull());
}

// --- Bounds, guards, graph ----------------------------------------------------------------

void TestInputEQ::outOfRangeStoredValuesShownBounded()
{
    {
        QMutexLocker lock(&dataLock);
        InputChannel &in = editImage.inputs[7];
        in.bands[3].bwIndex = 300;
        in.bands[4].freq = 30000;
        in.crossover.hpSlope = 9;
        in.crossover.hpType = 5;
        in.crossover.lpType = 5;
        in.crossover.lpSlope = 2;
        // Both images start out equal, so the byte comparison near the end catches any write to
        // editImage, in any channel.
        sentImage = editImage;
    }
    InputEQDlg *d = open(7);
    // Bandwidth index 300 is shown as 295, the highest the field takes, and 30000 Hz as 20000;
    // bandValue() further down confirms that 300 and 30000 are still stored.
    QCOMPARE(d->bandColumn(3)->qField()->value(), 295);
    QCOMPARE(d->bandColumn(4)->freqField()->value(), 20000);
    QCOMPARE(d->form().QCOM_HiOct->currentIndex(), -1); // no item for a value beyond the list
    QCOMPARE(d->form().QCOM_LoType->currentIndex(), -1);
    QVERIFY(!RangeWarnings::texts().isEmpty());
    // Clicking into a field and out again, typing nothing, commits what it shows: the bounded
    // value must not replace the stored one.
    for (NumSpin *f : {d->bandColumn(3)->qField(), d->bandColumn(4)->freqField()}) {
        // Focus and commit without typing, which is where a field that simply stored its shown
        // value would turn 30000 into 20000.
        f->setFocus();
        f->commitText();
    }
    QCOMPARE(bandValue(7, 4, Freq), 30000);
    d->Retranslate();
    d->UpdateFromData();
    w->RefreshAll();
    QVERIFY(locked([] { return std::memcmp(&editImage, &sentImage, sizeof editImage) == 0; }));
    QCOMPARE(bandValue(7, 3, Bw), 300);
    QCOMPARE(int(crossoverOf(7).hpSlope), 9);
    QCOMPARE(int(crossoverOf(7).lpType), 5);
}

// Retranslating starts a short guard during which a change of the type combo is refused. The
// refusal must put the combo back to the stored type, or display and model would disagree.
void TestInputEQ::guardRefusedTypePickSnapsBack()
{
    // Sets the guard time to 60 for this test, well within what QTRY_VERIFY waits by default.
    const GuiTest::Timing guard(&GuiTimings::inputEqTypeGuardMs, 60);
    {
        QMutexLocker lock(&dataLock);
        editImage.inputs[3].crossover.lpType = FilterButterworth;
        editImage.inputs[3].crossover.lpSlope = 3;
    }
    InputEQDlg *d = open(3);
    d->Retranslate();
    QVERIFY(d->isTypeComboGuarded());
    d->form().QCOM_LoType->setCurrentIndex(int(FilterBessel));
    QCOMPARE(int(crossoverOf(3).lpType), int(FilterButterworth));
    QCOMPARE(d->form().QCOM_LoType->currentIndex(), int(FilterButterworth));
    QTRY_VERIFY(!d->isTypeComboGuarded());
    // The combo went back to Butterworth, so choosing Bessel is again a real change; with the
    // guard over, it is stored.
    d->form().QCOM_LoType->setCurrentIndex(int(FilterBessel));
    QCOMPARE(int(crossoverOf(3).lpType), int(FilterBessel));
}

// Covers two ways an open dialog is refreshed from outside: an edit in another dialog of the link
// group, and a command on the channel strip.
void TestInputEQ::openLinkedDialogFollowsEdit()
{
    linkInputs({3, 4});
    setInputOption(LinkEq, true);
    InputEQDlg *other = open(4);
    InputEQDlg *d = open(3);
    typeInto(d->bandColumn(8)->freqField(), QStringLiteral("5000"));
    QCOMPARE(other->bandColumn(8)->freqField()->value(), 5000);
    // The strip's position pick resets the crossover and refreshes the open dialog.
    setCrossover(3, 300, 400);
    // setCrossover() does not tell the dialog, so it is made to show 300 first; the final 20 then
    // proves that the position pick refreshed the box.
    d->UpdateFromData();
    w->inputStrip(3)->form().QB_CH_TypeName->setBlocked(false);
    w->inputStrip(3)->form().QB_CH_TypeName->positionAction(2)->trigger();
    QCOMPARE(d->form().QSP_HiFreq->value(), int(crossoverOf(3).hpFreq));
    QCOMPARE(int(crossoverOf(3).hpFreq), 20);
}

// A press without movement only selects the band. Input 4 differs from input 3 in its stored
// values, so a press that sent the whole band to the linked input would overwrite 140, 77 and 650.
void TestInputEQ::graphPressSelectsWithoutCopying()
{
    linkInputs({3, 4});
    setInputOption(LinkEq, true);
    setBand(4, 2, 140, 650, 77);
    InputEQDlg *d = open(3);
    d->show();
    CCFStatic *graph = d->form().QInputEQ_Map;
    // The position comes from the graph's own geometry, so the test does not depend on the plot's
    // scale.
    const QPoint at = graph->plotGeometry().markerRect(2).center().toPoint();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        moveTo(graph, at, Qt::NoButton);
        press(graph, at, button);
        release(graph, at, button);
    }
    QCOMPARE(d->CurrentBand(), 2);
    QCOMPARE(bandValue(4, 2, Freq), 140);
    QCOMPARE(bandValue(4, 2, Bw), 77);
    QCOMPARE(bandValue(4, 2, Gain), 650);
}

void TestInputEQ::graphDragCarriesOnlyWhatChanged()
{
    linkInputs({3, 4});
    setInputOption(LinkEq, true);
    setBand(4, 5, 700, 600, 77);
    InputEQDlg *d = open(3);
    CCFStatic *graph = d->form().QInputEQ_Map;
    // In GEQ mode a drag moves the gain only: the linked band keeps its own frequency.
    {
        // The mode is written directly for both inputs, without the command, which would ask a
        // question and reset the bands.
        QMutexLocker lock(&dataLock);
        editImage.inputs[3].eqMode = 1;
        editImage.inputs[4].eqMode = 1;
    }
    setBand(4, 5, 700, 600, 77);
    d->UpdateFromData();
    const QPoint at = graph->plotGeometry().markerRect(5).center().toPoint();
    moveTo(graph, at, Qt::NoButton);
    press(graph, at);
    // 40 pixels up raises the gain by an amount that depends on the plot's height, so the checks
    // compare the two inputs with each other instead of naming a value.
    moveTo(graph, at - QPoint(0, 40));
    release(graph, at - QPoint(0, 40));
    QVERIFY(bandValue(3, 5, Gain) > 600);
    QCOMPARE(bandValue(4, 5, Gain) - 600, bandValue(3, 5, Gain) - 600);
    QCOMPARE(bandValue(4, 5, Freq), 700);
    QCOMPARE(bandValue(4, 5, Bw), 77);
    QCOMPARE(d->bandColumn(5)->gainField()->value(), bandValue(3, 5, Gain));
}

// A device may hold 24000 Hz: the band's marker lies inside the plot as the dialog shows it,
// and a press there grabs it; a straight drag upwards keeps the stored frequency.
void TestInputEQ::bandAboveAxisSeenAndGrabbed()
{
    // 24000 Hz lies above the 20000 Hz at which the frequency field stops, so the marker has to be
    // held inside the plot to stay reachable.
    setBand(3, 9, 24000, 600);
    InputEQDlg *d = open(3);
    d->show();
    // visibleRegion() is empty for a widget that is not shown, so the dialog has to be on screen
    // before the marker is measured against it.
    QVERIFY(QTest::qWaitForWindowExposed(d));
    CCFStatic *graph = d->form().QInputEQ_Map;
    const QRect marker = graph->plotGeometry().markerRect(9).toAlignedRect();
    const QRect plot = graph->plotRect().adjusted(0, 0, 1, 1); // with the frame's far edge line
    QCOMPARE(graph->visibleRegion().intersected(marker), QRegion(marker)); // wholly shown
    QVERIFY(plot.contains(marker.center()));
    QVERIFY(d->rect().contains(QRect(graph->mapTo(d, marker.topLeft()), marker.size())));

    moveTo(graph, marker.center(), Qt::NoButton);
    // Hovering already picks the band in the graph; the dialog's current band is checked after the
    // press.
    QCOMPARE(graph->currentBand(), 9);
    press(graph, marker.center());
    QCOMPARE(d->CurrentBand(), 9);
    moveTo(graph, marker.center() - QPoint(0, 40));
    release(graph, marker.center() - QPoint(0, 40));
    QVERIFY(bandValue(3, 9, Gain) > 600);
    // The drag changes the gain only. Taking the frequency from the marker's place in the plot
    // would have replaced 24000.
    QCOMPARE(bandValue(3, 9, Freq), 24000);
    QCOMPARE(d->bandColumn(9)->gainField()->value(), bandValue(3, 9, Gain));
}

// Only a strip along the top edge moves the frameless dialog: a grab at y = 30 does nothing, one
// at y = 10 moves it by 50 in both directions. The global target is worked out before the drag
// starts, so the moving window does not shift it.
void TestInputEQ::titleBandDrags()
{
    InputEQDlg *d = open(3);
    d->move(100, 100);
    const QPoint start = d->pos();
    dragToGlobal(d, QPoint(400, 30), d->mapToGlobal(QPoint(450, 80)));
    QCOMPARE(d->pos(), start); // 30 px below the top edge: no drag
    dragToGlobal(d, QPoint(400, 10), d->mapToGlobal(QPoint(450, 60)));
    QCOMPARE(d->pos(), start + QPoint(50, 50));
}

// Right from the last gain field wraps to the first Q field and Left goes back; Left between gains
// stays in the gain row. Return on the gain of one band goes to the Q of the next.
void TestInputEQ::keysWalkBandEditors()
{
    qApp->installEventFilter(w); // the main window handles every window's keys, as in the program
    InputEQDlg *d = open(3);
    // Keyboard focus needs an active window and arrives through events, which is why each focus
    // check waits instead of testing at once.
    d->activateWindow();
    NumSpin *lastGain = d->bandColumn(9)->gainField();
    lastGain->setFocus();
    QTRY_VERIFY(lastGain->hasFocus());
    key(lastGain, Qt::Key_Right);
    QTRY_VERIFY(d->bandColumn(0)->qField()->hasFocus());
    key(d->bandColumn(0)->qField(), Qt::Key_Left);
    QTRY_VERIFY(lastGain->hasFocus());
    key(lastGain, Qt::Key_Left);
    QTRY_VERIFY(d->bandColumn(8)->gainField()->hasFocus());
    key(d->bandColumn(8)->gainField(), Qt::Key_Return);
    QTRY_VERIFY(d->bandColumn(9)->qField()->hasFocus());
    // The wheel steps the focused box, the crossover frequencies included.
    const int gainBefore = bandValue(3, 8, Gain);
    d->bandColumn(8)->gainField()->setFocus();
    QTRY_VERIFY(d->bandColumn(8)->gainField()->hasFocus());
    // The wheel turns over band 2 while band 8 has the focus; the step must go to the focused
    // field, not to the one under the pointer.
    wheel(d->bandColumn(2)->gainField(), 120);
    QCOMPARE(bandValue(3, 8, Gain), gainBefore + 1); // a typed step of 0.1 dB
    const int hpBefore = crossoverOf(3).hpFreq;
    d->form().QSP_HiFreq->setFocus();
    QTRY_VERIFY(d->form().QSP_HiFreq->hasFocus());
    // Same rule for the crossover: the pointer is over the low pass, but the focused high pass box
    // is the one that steps.
    wheel(d->form().QSP_LoFreq, 120);
    QVERIFY(int(crossoverOf(3).hpFreq) > hpBefore);
    qApp->removeEventFilter(w);
}

// --- Hostile input ------------------------------------------------------------------------

void TestInputEQ::hostileInputKeepsBounds()
{
    linkInputs({3, 4});
    setInputOption(LinkEq, true);
    setInputOption(LinkCrossover, true);
    InputEQDlg *d = open(3);
    const QStringList junk{QStringLiteral("abc"), QStringLiteral("99999999999999"), QString(),
                           QStringLiteral("-99999999"), QStringLiteral("0"), QStringLiteral("--"),
                           QStringLiteral("1.5.5"), QStringLiteral("20000.9")};
    // Both crossover boxes and the three fields of bands 0, 3, 6 and 9.
    QList<NumSpin *> fields{d->form().QSP_HiFreq, d->form().QSP_LoFreq};
    for (int b = 0; b < InputEQDlg::BandCount; b += 3)
        fields << d->bandColumn(b)->freqField() << d->bandColumn(b)->qField() << d->bandColumn(b)->gainField();
    // Holds the lock for the whole pass, so the values checked belong together. A failed QVERIFY
    // leaves only this lambda, but Qt still records the test as failed.
    auto checkBounds = [] {
        QMutexLocker lock(&dataLock);
        for (int c : {3, 4}) {
            const InputChannel &in = editImage.inputs[c];
            for (const EqBand &b : in.bands) {
                QVERIFY(b.freq >= 20 && b.freq <= 20000);
                // 480 to 720 is -12 dB to +12 dB around 600.
                QVERIFY(b.gain >= 480 && b.gain <= 720);
                QVERIFY(b.bwIndex <= 295);
            }
            // Equal corners are allowed; a high pass above its own low pass is not.
            QVERIFY(in.crossover.hpFreq >= 20 && in.crossover.hpFreq <= in.crossover.lpFreq);
            QVERIFY(in.crossover.lpFreq <= 20000);
        }
    };
    for (NumSpin *f : fields)
        for (const QString &text : junk)
            typeInto(f, text);
    checkBounds();
    for (int i = 0; i < 200; ++i) {
        // Of the 200 rounds, 40 turn down and 160 up, so the run leans towards the upper limits,
        // while the gain slider of band 1 is turned down throughout.
        for (NumSpin *f : fields)
            wheel(f, i % 5 == 0 ? -120 : 120);
        wheel(d->bandColumn(1)->gainSlider(), -120);
    }
    checkBounds();
    // After all that, an ordinary entry must still be taken as typed.
    typeInto(d->bandColumn(0)->freqField(), QStringLiteral("40"));
    QCOMPARE(bandValue(3, 0, Freq), 40);
}

QUORVEL_TEST_MAIN(TestInputEQ)
#include "tst_inputeq.moc"
