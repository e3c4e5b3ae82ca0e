// The signal generator window on its own: the output mask rules when a signal is switched on
// and off, the level and frequency spin/slider coupling, refreshes that change no data, the
// row mute and routing switches.

#include "analysis/AnalysisState.h"
#include "analysis/SignalCH_Form.h"
#include "analysis/SignalGenDlg.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/CustomSlider.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "tests/support/GuiTest.h"

#include <QLineEdit>
#include <QMutexLocker>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// A copy of the four generator values; bit n of channels stands for output n.
struct GeneratorState
{
    int type, level, frequency, channels;
};

// Copies all four under one lock, so they belong to the same moment, and lets go of the lock
// before the test compares them.
GeneratorState state()
{
    QMutexLocker lock(&dataLock);
    return {SystemBlock.sigGenType, SystemBlock.sigGenLevel, SystemBlock.sigGenFreq, SystemBlock.sigGenChannels};
}

// One chMute_Clicked as emitted: channel, kind, the channels the switch reached.
struct Emitted
{
    int channel, kind;
    QList<int> touched;
    // The order of the touched channels counts: {9, 5} and {5, 9} are different, so the output
    // that was clicked has to come first where a test lists it first.
    bool operator==(const Emitted &o) const { return channel == o.channel && kind == o.kind && touched == o.touched; }
};

// The index k must be below the spy's count. The third argument travels as a list inside a
// QVariant and is taken out by its type.
Emitted emitted(const QSignalSpy &spy, int k)
{
    const QVariantList &args = spy.at(k);
    return {args.at(0).toInt(), args.at(1).toInt(), args.at(2).value<QList<int>>()};
}

} // namespace

namespace QTest {
// Lets a failed QCOMPARE print both values, for example (9, 2, {9, 5}). It has to be declared
// before the first comparison that uses it. Qt Test frees the returned text with delete[], which
// is why it is made by qstrdup().
template <>
char *toString(const Emitted &e)
{
    QStringList touched;
    for (int n : e.touched)
        touched << QString::number(n);
    return qstrdup(qPrintable(QStringLiteral("(%1, %2, {%3})").arg(e.channel).arg(e.kind).arg(touched.join(", "))));
}
} // namespace QTest

// Clicks go through the real buttons, and each result is read twice: from SystemBlock by state()
// and from the rows by selectedSwitches(). A test that compares both catches a window and a model
// that have drifted apart.
class TestSignalGen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstSwitchOnRoutesEveryOutput_data();
    void firstSwitchOnRoutesEveryOutput();
    void deselectedOutputStaysOffAfterOffAndOn();
    void switchesChangedWhileOffAreReplaced();
    void changingSignalKeepsRememberedSelection();
    void levelSpinAndSlider_data();
    void levelSpinAndSlider();
    void typedFrequencyMovesSliderToNextEntry();
    void frequencySliderEnds_data();
    void frequencySliderEnds();
    void refreshChangesNoData_data();
    void refreshChangesNoData();
    void muteButtonSwitchesOutput();
    void muteSignalCarriesEveryOutputReached();
    void updateChannelShowsOutsideChange();
    void movedByItsTitleBandOnly();
    void retranslateTakesEnglishTextsAndSwitchPictures();

private:
    SignalGenDlg *make();
    // Types count from 0 but the button names from 1, so type 0, which is off, is QRB_SignalGen_1
    // and type 3 is QRB_SignalGen_4.
    void clickType(int type) { dlg->findChild<QRadioButton *>(QStringLiteral("QRB_SignalGen_%1").arg(type + 1))->click(); }
    void clickSwitch(int output) { dlg->row(output)->switchButton()->click(); }
    // Builds a mask in the same layout as the stored channels: with rows 0 and 5 selected it is
    // 0x0021.
    int selectedSwitches() const
    {
        int mask = 0;
        for (int k = 0; k < OutputCount; ++k)
            if (dlg->row(k)->switchButton()->isSelected())
                mask |= 1 << k;
        return mask;
    }
    NumSpin *levelSpin() const { return dlg->findChild<NumSpin *>("QSP_SignalGen_Vol"); }
    NumSpin *freqSpin() const { return dlg->findChild<NumSpin *>("QSP_SignalGen_Freq"); }
    CustomSlider *levelSlider() const { return dlg->findChild<CustomSlider *>("QSlider_Signal_SL"); }
    CustomSlider *freqSlider() const { return dlg->findChild<CustomSlider *>("QSlider_Freq_SL"); }

    std::unique_ptr<SignalGenDlg> dlg;
};

void TestSignalGen::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

// The remembered selection lives outside the window and survives its closing, so it has to be
// cleared for each test. The collected range warnings are emptied too, so that counts start at
// zero.
void TestSignalGen::init()
{
    InitDataModel();
    for (int c = 0; c < OutputCount; ++c)
        outputNames[c] = QStringLiteral("OUT %1").arg(c + 1);
    sigGenChannelsRemembered = false;
    sigGenSavedChannels = 0;
    GuiTest::RangeWarnings::texts().clear();
}

void TestSignalGen::cleanup()
{
    dlg.reset();
}

SignalGenDlg *TestSignalGen::make()
{
    dlg = std::make_unique<SignalGenDlg>();
    dlg->show();
    return dlg.get();
}

void TestSignalGen::firstSwitchOnRoutesEveryOutput_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("pink noise") << 1;
    QTest::newRow("white noise") << 2;
    QTest::newRow("sine") << 3;
    QTest::newRow("half-wave sine") << 4;
}

// With nothing remembered, switching on any signal selects all 16 outputs, mask 0xFFFF. This
// automatic selection must not count as remembered, since the user has chosen nothing yet.
void TestSignalGen::firstSwitchOnRoutesEveryOutput()
{
    QFETCH(int, type);
    make();
    QCOMPARE(state().type, 0);
    QCOMPARE(state().channels, 0);
    QCOMPARE(selectedSwitches(), 0);
    clickType(type);
    QCOMPARE(state().type, type);
    QCOMPARE(state().channels, 0xFFFF);
    QCOMPARE(selectedSwitches(), 0xFFFF);
    QVERIFY(!sigGenChannelsRemembered);
}

// Taking out output 3 clears bit 3: 0xFFFF - 0x0008 = 0xFFF7. Switching off empties the mask, yet
// the next signal brings back 0xFFF7 and not the full set.
void TestSignalGen::deselectedOutputStaysOffAfterOffAndOn()
{
    make();
    clickType(1);
    clickSwitch(3);
    QCOMPARE(state().channels, 0xFFF7);
    QVERIFY(sigGenChannelsRemembered);
    clickType(0);
    QCOMPARE(state().channels, 0);
    QCOMPARE(selectedSwitches(), 0);
    clickType(3);
    QCOMPARE(state().channels, 0xFFF7);
    QCOMPARE(selectedSwitches(), 0xFFF7);

    // The remembered selection outlives the window.
    clickType(0);
    dlg->on_QB_CloseDlg_clicked();
    // A new window starts with empty widgets, so the selection it brings back can only come from
    // what is kept outside it.
    make();
    clickType(2);
    QCOMPARE(state().channels, 0xFFF7);
}

// Only switches changed while a signal runs are remembered. Those set while it is off show in the
// mask, here bits 0 and 5, but are dropped at the next switch-on.
void TestSignalGen::switchesChangedWhileOffAreReplaced()
{
    make();
    clickSwitch(0);
    clickSwitch(5);
    QCOMPARE(state().channels, 0x0021);
    QVERIFY(!sigGenChannelsRemembered); // not while the generator is off
    clickType(1);
    QCOMPARE(state().channels, 0xFFFF);

    // Made while the signal runs, so 0x7FFF is remembered. The later click on output 1 happens
    // while it is off and gives 0x0002, which must not replace it.
    clickSwitch(15);
    clickType(0);
    clickSwitch(1);
    QCOMPARE(state().channels, 0x0002);
    clickType(1);
    QCOMPARE(state().channels, 0x7FFF);
}

// Going from one signal straight to another, without off in between, keeps the mask. Taking out
// outputs 8 and 9 leaves 0xFFFF - 0x0300 = 0xFCFF.
void TestSignalGen::changingSignalKeepsRememberedSelection()
{
    make();
    clickType(1);
    clickSwitch(8);
    clickSwitch(9);
    clickType(3);
    QCOMPARE(state().type, 3);
    QCOMPARE(state().channels, 0xFCFF);
    clickType(3); // the checked type again changes nothing
    QCOMPARE(state().channels, 0xFCFF);
}

// The spin shows the stored level minus 60 as dB, so 36 reads -24dB and the range 0..60 covers
// -60dB to 0dB.
void TestSignalGen::levelSpinAndSlider_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::newRow("default 36") << 36 << "-24dB";
    QTest::newRow("top 60") << 60 << "0dB";
    QTest::newRow("bottom 0") << 0 << "-60dB";
}

void TestSignalGen::levelSpinAndSlider()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.sigGenLevel = uint8_t(level);
    }
    make();
    QCOMPARE(levelSpin()->text(), text);
    QCOMPARE(levelSlider()->value(), level);

    // Has to differ from the start, stay within 0..60 and leave room for the step down that
    // follows: 36 becomes 41, 0 becomes 5, and 60 goes to 10.
    const int other = level == 60 ? 10 : level + 5;
    levelSlider()->setValue(other);
    QCOMPARE(state().level, other);
    QCOMPARE(levelSpin()->value(), other);

    levelSpin()->setFocus();
    // Now the other direction, from spin to slider. From 41 it steps to 40, and the text becomes
    // -20dB.
    levelSpin()->stepDownTyped();
    QCOMPARE(state().level, other - 1);
    QCOMPARE(levelSlider()->value(), other - 1);
    QCOMPARE(levelSpin()->text(), QStringLiteral("%1dB").arg(other - 1 - 60));
    QVERIFY(GuiTest::RangeWarnings::texts().isEmpty());
}

// The slider knows only the entries of its table, while the spin takes any frequency. Typing 1100
// stores exactly 1100 and moves the slider to the next entry above; moving the slider must not
// write the rounded 1250 back.
void TestSignalGen::typedFrequencyMovesSliderToNextEntry()
{
    make();
    QCOMPARE(freqSpin()->text(), QStringLiteral("1000Hz"));
    QCOMPARE(freqSlider()->value(), 31);

    freqSpin()->setFocus();
    // Selecting the old text makes the typed digits replace it instead of being added to it.
    freqSpin()->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(freqSpin(), QStringLiteral("1100"));
    QTest::keyClick(freqSpin(), Qt::Key_Return);
    QCOMPARE(state().frequency, 1100);
    QCOMPARE(freqSlider()->value(), 32); // 1250 Hz, the first entry at or above
    QCOMPARE(dlg->frequencyIndex(), 32);
    QCOMPARE(freqSpin()->text(), QStringLiteral("1100Hz"));
    QVERIFY(dlg->isVisible()); // Return pressed no button of the dialog

    // One entry down from 1250 Hz. A move of the slider itself does store the table's value, so
    // the typed 1100 gives way to 1000.
    freqSlider()->setValue(freqSlider()->value() - 1);
    QCOMPARE(state().frequency, 1000);
    QCOMPARE(freqSpin()->value(), 1000);
}

// Covers both ends of the table, index 0 at 20 Hz and index 53 at 20000 Hz, and one entry between
// them.
void TestSignalGen::frequencySliderEnds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("frequency");
    QTest::newRow("index 53") << 53 << 20000;
    QTest::newRow("index 0") << 0 << 20;
    QTest::newRow("index 20, 289 Hz") << 20 << 289;
}

void TestSignalGen::frequencySliderEnds()
{
    QFETCH(int, index);
    QFETCH(int, frequency);
    make();
    freqSlider()->setValue(index);
    QCOMPARE(state().frequency, frequency);
    QCOMPARE(freqSpin()->value(), frequency);
}

// Values from the device as they are: the window shows them (checking none of the types, or a
// range warning) and writes nothing back.
void TestSignalGen::refreshChangesNoData_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("checkedType"); // -1 none
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("warnings");
    QTest::newRow("between entries") << 3 << 36 << 1100 << 3 << 32 << 0;
    QTest::newRow("type 7") << 7 << 36 << 1000 << -1 << 31 << 0;
    QTest::newRow("level 75") << 1 << 75 << 1000 << 1 << 31 << 1;
    QTest::newRow("frequency 30000") << 0 << 36 << 30000 << 0 << 0 << 1;
    QTest::newRow("frequency 0") << 0 << 36 << 0 << 0 << 0 << 1;
}

void TestSignalGen::refreshChangesNoData()
{
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(int, frequency);
    QFETCH(int, checkedType);
    QFETCH(int, slider);
    QFETCH(int, warnings);
    SystemBlockData before;
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.sigGenType = uint8_t(type);
        SystemBlock.sigGenLevel = uint8_t(level);
        SystemBlock.sigGenFreq = uint16_t(frequency);
        // An irregular mask, with outputs 2, 4, 5, 9 and 12 on, so that a window that filled in or
        // cleared the switches would be noticed.
        SystemBlock.sigGenChannels = 0x1234;
        // Copied after the row's values are in and under the same lock, so a later difference can
        // only come from the window.
        before = SystemBlock;
    }
    make();
    dlg->UpdateFromData();
    // Built and refreshed in one go, before the event loop runs again: one warning at most.
    QCOMPARE(GuiTest::RangeWarnings::texts().size(), warnings);
    {
        QMutexLocker lock(&dataLock);
        // Compares the whole block, so a write to a field unrelated to the generator would be
        // caught as well.
        QVERIFY(std::memcmp(&before, &SystemBlock, sizeof before) == 0);
    }
    // With checkedType -1 the comparison is false for each button, so none may be checked.
    for (int t = 0; t < 5; ++t)
        QCOMPARE(dlg->findChild<QRadioButton *>(QStringLiteral("QRB_SignalGen_%1").arg(t + 1))->isChecked(), t == checkedType);
    QCOMPARE(freqSlider()->value(), slider);
    QCOMPARE(selectedSwitches(), 0x1234);
}

// A selected mute button means that the output's channelOn is 0. One output starts on and one off,
// so a click is seen working in both directions.
void TestSignalGen::muteButtonSwitchesOutput()
{
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[5].channelOn = 1;
        editImage.outputs[6].channelOn = 0;
    }
    make();
    QSignalSpy clicked(dlg.get(), &SignalGenDlg::chMute_Clicked);
    QVERIFY(!dlg->row(5)->muteButton()->isSelected());
    QVERIFY(dlg->row(6)->muteButton()->isSelected());
    dlg->row(5)->muteButton()->click();
    dlg->row(6)->muteButton()->click();
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(editImage.outputs[5].channelOn), 0);
        QCOMPARE(int(editImage.outputs[6].channelOn), 1);
    }
    QVERIFY(dlg->row(5)->muteButton()->isSelected());
    QVERIFY(!dlg->row(6)->muteButton()->isSelected());
    QCOMPARE(clicked.count(), 2);
    // Each with the channels the switch reached: here the output alone.
    QCOMPARE(emitted(clicked, 0), Emitted({5, 2, {5}}));
    QCOMPARE(emitted(clicked, 1), Emitted({6, 2, {6}}));
}

// A row's switch tells the main window every output it reached, as the link layer listed them:
// the mute-linked outputs and a bridged partner, so that all their views can follow.
void TestSignalGen::muteSignalCarriesEveryOutputReached()
{
    {
        QMutexLocker lock(&dataLock);
        for (int n : {5, 9}) {
            LinkTables.outputGroup[n] = 2;
            editImage.outputs[n].linkGroup = 2;
        }
        LinkTables.outputOptions[LinkMute] = 1;
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    make();
    QSignalSpy clicked(dlg.get(), &SignalGenDlg::chMute_Clicked);
    dlg->row(12)->muteButton()->click();
    dlg->row(9)->muteButton()->click();
    dlg->row(13)->muteButton()->click(); // the partner refuses: nothing reached
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(emitted(clicked, 0), Emitted({12, 2, {12, 13}}));
    QCOMPARE(emitted(clicked, 1), Emitted({9, 2, {9, 5}}));
    QCOMPARE(emitted(clicked, 2), Emitted({13, 2, {}}));
    // Taken only after the last click, and held to the end of the test. Output 13 is off because
    // 12 took it along; its own click changed nothing.
    QMutexLocker lock(&dataLock);
    for (int n : {5, 9, 12, 13})
        QCOMPARE(int(editImage.outputs[n].channelOn), 0);
}

// Writing the model does not touch the button, which the check before UpdateChannel() confirms.
// The call then brings that one row up to date.
void TestSignalGen::updateChannelShowsOutsideChange()
{
    make();
    QCOMPARE(dlg->findChild<QLabel *>("QSignal_CH_Info")->text(), QStringLiteral("OUT 1"));
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[5].channelOn = 0;
    }
    QVERIFY(!dlg->row(5)->muteButton()->isSelected());
    dlg->UpdateChannel(5);
    QVERIFY(dlg->row(5)->muteButton()->isSelected());
    // Outputs run from 0 to 15, so 16 is the first index past the end. The call must return
    // without reaching for a row that does not exist.
    dlg->UpdateChannel(16); // out of range: nothing
}

// The same drag is tried from y 30, below the band, where nothing may move, and from y 24, still
// in it. The second goes 40 pixels each way, so the window moves from (50, 60) to (90, 100).
void TestSignalGen::movedByItsTitleBandOnly()
{
    make();
    dlg->move(50, 60);
    QCOMPARE(dlg->size(), QSize(426, 576));
    QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
    GuiTest::press(dlg.get(), QPoint(200, 30));
    // The target is turned into a screen position before the window moves, so it stays a fixed
    // point during the drag.
    GuiTest::moveToGlobal(dlg.get(), dlg->mapToGlobal(QPoint(240, 70)));
    GuiTest::release(dlg.get(), QPoint(240, 70));
    QCOMPARE(dlg->pos(), QPoint(50, 60));
    GuiTest::press(dlg.get(), QPoint(200, 24));
    GuiTest::moveToGlobal(dlg.get(), dlg->mapToGlobal(QPoint(240, 64)));
    QCOMPARE(dlg->pos(), QPoint(90, 100));
    GuiTest::releaseAtGlobal(dlg.get(), dlg->mapToGlobal(QPoint(240, 64)));
    QCOMPARE(dlg->size(), QSize(426, 576));
}

void TestSignalGen::retranslateTakesEnglishTextsAndSwitchPictures()
{
    make();
    const QImage chinese = dlg->row(0)->switchButton()->grab().toImage();
    SetLanguage::instance()->setLanguage(1);
    currentLanguage = 1;
    // Changed in the data only, so the row can show the new name only if Retranslate() reads the
    // names again.
    outputNames[2] = QStringLiteral("Output three");
    dlg->Retranslate();
    QCOMPARE(dlg->findChild<QLabel *>("QWidget_Title_Label")->text(), QStringLiteral("Signal generator"));
    QCOMPARE(dlg->findChild<QRadioButton *>("QRB_SignalGen_2")->text(), QStringLiteral("Pink noise"));
    QCOMPARE(dlg->findChild<QLabel *>("QSignalGen_Tie_3")->text(), QStringLiteral("Sine wave Freq."));
    QCOMPARE(dlg->row(2)->findChild<QLabel *>("QSignal_CH_Info")->text(), QStringLiteral("Output three"));
    // The switch carries its text in its picture, so the change of language is checked by
    // comparing images.
    QVERIFY(dlg->row(0)->switchButton()->grab().toImage() != chinese);
    // Undone by hand because the language outlives the dialog, and the tests that follow expect
    // the first one.
    SetLanguage::instance()->setLanguage(2);
    currentLanguage = 2;
}

QUORVEL_TEST_MAIN(TestSignalGen)
#include "tst_signalgen.moc"
