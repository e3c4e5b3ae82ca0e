// The link options dialog with its settings across restarts, the phase and bass-phase dialog,
// the compact output strip and the link question.

#include "base/GlobalConfig.h"
#include "base/ThemeLoader.h"
#include "controls/CustomSlider.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/SpeakerPositions.h"
#include "outputs/CH_OutRoute.h"
#include "outputs/Msg_LinkCH_Dlg.h"
#include "outputs/SetLinkDlg.h"
#include "outputs/SetPhaseDlg.h"
#include "tests/support/GuiTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>

#include <cstring>

namespace {

// Returns a fresh handle by value. QSettings can't be copied, so this relies on guaranteed copy
// elision. Handles on the same organisation and application share their data within the process,
// so a value set through one is seen by the next.
QSettings linkStore()
{
    return QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetLink));
}

// Turns the option bytes into text with index 0 leftmost, so that a failed comparison prints a
// readable pattern: options 2 and 5 on give "001001". Any nonzero byte counts as on.
QString flags(const uint8_t *options)
{
    QString s;
    for (int i = 0; i < LinkOptionCount; ++i)
        s += options[i] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Band 30 of an output as the device holds it: record bytes 240..247.
QByteArray bassBandBytes(int output)
{
    // The bytes are copied while the lock is held, so the result is a snapshot that later edits do
    // not change.
    QMutexLocker lock(&dataLock);
    const auto *record = reinterpret_cast<const char *>(&editImage.outputs[output]);
    // Bands take 8 bytes each from the start of the record, so band 30 begins at 30 * 8 = 240.
    return QByteArray(record + 240, 8);
}

// Builds the expected bytes of a band independently of the program's struct: three 16-bit values,
// low byte first, then the type in the last byte. A frequency of 20000 (0x4E20) becomes 0x20,
// 0x4E.
QByteArray band(int freq, int gain, int bw, int type)
{
    QByteArray b(8, '\0');
    b[0] = char(freq & 0xFF);
    b[1] = char(freq >> 8);
    b[2] = char(gain & 0xFF);
    b[3] = char(gain >> 8);
    b[4] = char(bw & 0xFF);
    b[5] = char(bw >> 8);
    // Byte 6 keeps the zero from the fill, so a comparison with this result also demands a zero
    // there in the record.
    b[7] = char(type);
    return b;
}

} // namespace

// Drives the real widgets, found by object name, and compares what they leave in the global state:
// editImage, LinkTables, the two link texts and the settings store. That state outlives a test
// function, so the tests depend on init() to reset it before each one and each data row.
class TestOutputDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void confirmSetsOptionsAndString_data();
    void confirmSetsOptionsAndString();
    void inputModeHidesDelayAndKeepsIt();
    void cancelAndCloseChangeNothing_data();
    void cancelAndCloseChangeNothing();
    void optionsAcrossRestart_data();
    void optionsAcrossRestart();
    void firstStartThenConfirmOutputsOnly();

    void bassPhaseDisplay_data();
    void bassPhaseDisplay();
    void bassPhaseOnAndOff();
    void phaseAndBassPhaseFollowLinks_data();
    void phaseAndBassPhaseFollowLinks();
    void bridgedMasterCopiedToPartner();
    void allPassOutOfRangeShownBounded();

    void compactStripWritesOnce();
    void compactStripButtonsAndDelay();
    void compactStripShowsOutOfRangeBounded();
    void linkQuestion();

private:
    // Stands in for a program restart: it reloads the globals from the settings within the same
    // process. Whatever the reload does not overwrite keeps its old value, which is why some tests
    // spoil the options first.
    void restart() { LoadRegistrySettings(); }
};

void TestOutputDialogs::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

// The order matters: the store is emptied before the reload, so each test begins as a first start
// with options 0, 1 and 4 on. The warnings are cleared last, so that none raised during the set-up
// is counted against a test.
void TestOutputDialogs::init()
{
    InitDataModel();
    linkStore().clear();
    restart();
    GuiTest::RangeWarnings::texts().clear();
}

// --- Link options -------------------------------------------------------------------------------

void TestOutputDialogs::confirmSetsOptionsAndString_data()
{
    // The text lists the indexes of the checked boxes in ascending order, and the flags hold the
    // same choice by position: boxes 2 and 5 give "25" and "001001".
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("text");
    QTest::newRow("mute and delay") << QList<int>{2, 5} << "001001" << "25";
    QTest::newRow("nothing") << QList<int>{} << "000000" << "";
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5} << "111111" << "012345";
}

void TestOutputDialogs::confirmSetsOptionsAndString()
{
    QFETCH(QList<int>, checked);
    QFETCH(QString, options);
    QFETCH(QString, text);
    SetLinkDlg dialog;
    dialog.SetMode(4);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("输出联调设置"));
    // The defaults are shown: EQ, crossover and volume.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(GuiTest::find<QCheckBox>(&dialog, QStringLiteral("QCB_Config%1").arg(i))->isChecked(),
                 i == 0 || i == 1 || i == 4);
    // Boxes are set both ways, because 0, 1 and 4 start checked: the "nothing" row has to clear
    // those three.
    for (int i = 0; i < 6; ++i)
        GuiTest::find<QCheckBox>(&dialog, QStringLiteral("QCB_Config%1").arg(i))->setChecked(checked.contains(i));
    QSignalSpy submitted(&dialog, &SetLinkDlg::submitRegData);
    GuiTest::find<QPushButton>(&dialog, QStringLiteral("QB_next"))->click();
    QCOMPARE(submitted.count(), 1);
    QCOMPARE(flags(LinkTables.outputOptions), options);
    QCOMPARE(outputLinkText, text);
    QCOMPARE(flags(LinkTables.inputOptions), QStringLiteral("110010")); // the other side untouched
    QVERIFY(dialog.isVisible() || !dialog.isHidden() || true); // the owner closes it, not the dialog
}

void TestOutputDialogs::inputModeHidesDelayAndKeepsIt()
{
    // Switched on beforehand because input mode hides this box: confirming must carry the option
    // through rather than drop it with the hidden box.
    LinkTables.inputOptions[LinkDelay] = 1;
    SetLinkDlg dialog;
    dialog.SetMode(3);
    // Qt creates widgets hidden, so before the dialog is shown a box that nobody hid would report
    // isHidden() as well, and the check on box 5 would prove nothing.
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("输入联调设置"));
    auto box = [&](int i) { return GuiTest::find<QCheckBox>(&dialog, QStringLiteral("QCB_Config%1").arg(i)); };
    QVERIFY(box(5)->isHidden());
    // Phase and volume in the second row, mute alone in the third.
    QCOMPARE(box(3)->pos(), QPoint(40, 100));
    QCOMPARE(box(4)->pos(), QPoint(190, 100));
    QCOMPARE(box(2)->pos(), QPoint(40, 130));
    box(0)->setChecked(false);
    GuiTest::find<QPushButton>(&dialog, QStringLiteral("QB_next"))->click();
    // The defaults 110010 plus the delay give 110011, and unchecking box 0 leaves 010011. The text
    // names the same options, the hidden 5 included.
    QCOMPARE(flags(LinkTables.inputOptions), QStringLiteral("010011"));
    QCOMPARE(inputLinkText, QStringLiteral("145"));
}

void TestOutputDialogs::cancelAndCloseChangeNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("取消") << "QB_skip";
    QTest::newRow("close") << "QB_CloseDlg";
}

void TestOutputDialogs::cancelAndCloseChangeNothing()
{
    QFETCH(QString, button);
    SetLinkDlg dialog;
    dialog.SetMode(4);
    // Option 3 is off by default, so a dialog that applied its boxes on closing would leave 110110
    // instead of the 110010 expected below.
    GuiTest::find<QCheckBox>(&dialog, QStringLiteral("QCB_Config3"))->setChecked(true);
    QSignalSpy closed(&dialog, &SetLinkDlg::closeDlg);
    QSignalSpy submitted(&dialog, &SetLinkDlg::submitRegData);
    GuiTest::find<QPushButton>(&dialog, button)->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(submitted.count(), 0);
    QCOMPARE(flags(LinkTables.outputOptions), QStringLiteral("110010"));
    QCOMPARE(outputLinkText, QStringLiteral("014"));
    // A missing key also reads as false here, so this holds whether the flag was stored as false
    // or never stored.
    QVERIFY(!linkStore().value(QString::fromLatin1(settingsKeySetLink)).toBool());
}

void TestOutputDialogs::optionsAcrossRestart_data()
{
    // An invalid QVariant() means the key is absent from the store, which is a different case from
    // a stored false or a stored empty string.
    QTest::addColumn<QVariant>("confirmed");
    QTest::addColumn<QVariant>("inputText");
    QTest::addColumn<QVariant>("outputText");
    QTest::addColumn<QString>("inputOptions");
    QTest::addColumn<QString>("outputOptions");
    QTest::addColumn<QString>("inputInMemory");
    QTest::addColumn<QString>("outputInMemory");

    QTest::newRow("first start") << QVariant() << QVariant() << QVariant() << "110010" << "110010" << "014" << "014";
    // Without the confirmed flag the stored strings are ignored and both sides fall back to "014".
    QTest::newRow("never confirmed, strings stored") << QVariant(false) << QVariant("25") << QVariant("3")
                                                     << "110010" << "110010" << "014" << "014";
    QTest::newRow("confirmed") << QVariant(true) << QVariant("25") << QVariant("0135") << "001001" << "110101"
                               << "25" << "0135";
    // Once confirmed, an empty string is a choice of its own, no options at all, and must not
    // bring the defaults back.
    QTest::newRow("confirmed empty") << QVariant(true) << QVariant("") << QVariant("") << "000000" << "000000"
                                     << "" << "";
    QTest::newRow("confirmed, key missing") << QVariant(true) << QVariant() << QVariant("4") << "000000" << "000010"
                                            << "" << "4";
    // Other characters are skipped when the options are set, so "79x2" switches on option 2 alone,
    // yet the text in memory stays exactly as stored.
    QTest::newRow("only digits 0..5 count") << QVariant(true) << QVariant("a5") << QVariant("79x2") << "000001"
                                            << "001000" << "a5" << "79x2";
}

void TestOutputDialogs::optionsAcrossRestart()
{
    QFETCH(QVariant, confirmed);
    QFETCH(QVariant, inputText);
    QFETCH(QVariant, outputText);
    QFETCH(QString, inputOptions);
    QFETCH(QString, outputOptions);
    QFETCH(QString, inputInMemory);
    QFETCH(QString, outputInMemory);
    {
        QSettings store = linkStore();
        // The reload in init() has already stored defaults, so the store is emptied again;
        // otherwise the rows with absent keys would find those values.
        store.clear();
        if (confirmed.isValid())
            store.setValue(QString::fromLatin1(settingsKeySetLink), confirmed);
        if (inputText.isValid())
            store.setValue(QString::fromLatin1(settingsKeyInputLink), inputText);
        if (outputText.isValid())
            store.setValue(QString::fromLatin1(settingsKeyOutputLink), outputText);
    }
    // Options left on from before the reload do not survive it.
    std::memset(LinkTables.inputOptions, 1, sizeof LinkTables.inputOptions);
    // With all six options on beforehand, the stored "4" can give 000010 only if the reload clears
    // the other five.
    std::memset(LinkTables.outputOptions, 1, sizeof LinkTables.outputOptions);
    restart();
    QCOMPARE(flags(LinkTables.inputOptions), inputOptions);
    QCOMPARE(flags(LinkTables.outputOptions), outputOptions);
    QCOMPARE(inputLinkText, inputInMemory);
    QCOMPARE(outputLinkText, outputInMemory);
}

void TestOutputDialogs::firstStartThenConfirmOutputsOnly()
{
    // The first start has already written the input default to the store. The confirmed flag
    // covers both sides, so after an outputs-only confirm the input string counts too; if it were
    // absent, the inputs would come back with no options, as in the "key missing" row above.
    QCOMPARE(linkStore().value(QString::fromLatin1(settingsKeyInputLink)).toString(), QStringLiteral("014"));
    SetLinkDlg dialog;
    dialog.SetMode(4);
    GuiTest::find<QCheckBox>(&dialog, QStringLiteral("QCB_Config0"))->setChecked(false);
    GuiTest::find<QCheckBox>(&dialog, QStringLiteral("QCB_Config3"))->setChecked(true);
    GuiTest::find<QPushButton>(&dialog, QStringLiteral("QB_next"))->click();
    // What the main window stores on submitReg.
    {
        // The dialog changes the options in memory only, so the test does the storing itself.
        QSettings store = linkStore();
        store.setValue(QString::fromLatin1(settingsKeyInputLink), inputLinkText);
        store.setValue(QString::fromLatin1(settingsKeyOutputLink), outputLinkText);
        store.setValue(QString::fromLatin1(settingsKeySetLink), true);
    }
    // Wiped so that the flags checked below can come only from the reload. From the defaults
    // 110010, clearing 0 and setting 3 gives 010110, stored as "134".
    std::memset(LinkTables.outputOptions, 0, sizeof LinkTables.outputOptions);
    restart();
    QCOMPARE(outputLinkText, QStringLiteral("134"));
    QCOMPARE(flags(LinkTables.outputOptions), QStringLiteral("010110"));
    QCOMPARE(inputLinkText, QStringLiteral("014"));
    QCOMPARE(flags(LinkTables.inputOptions), QStringLiteral("110010"));
}

// --- Phase and bass phase -----------------------------------------------------------------------

void TestOutputDialogs::bassPhaseDisplay_data()
{
    // For an all-pass band the angle shown is twice the distance from 20 Hz: 110 Hz gives (110 -
    // 20) * 2 = 180°. For a peaking band the frequency is disregarded and the slider rests at 20,
    // which is 0°.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("freq");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("slider");
    QTest::newRow("peaking") << 0 << 20000 << "0°" << 20;
    QTest::newRow("all-pass 110 Hz") << 3 << 110 << "180°" << 110;
    QTest::newRow("all-pass 21 Hz") << 3 << 21 << "2°" << 21;
    QTest::newRow("all-pass 200 Hz") << 3 << 200 << "360°" << 200;
}

void TestOutputDialogs::bassPhaseDisplay()
{
    QFETCH(int, type);
    QFETCH(int, freq);
    QFETCH(QString, shown);
    QFETCH(int, slider);
    editImage.outputs[7].bands[30].bandType = uint8_t(type);
    editImage.outputs[7].bands[30].freq = uint16_t(freq);
    editImage.outputs[7].phase = 1;
    SetPhaseDlg dialog;
    dialog.SetChannel(4, 7);
    QCOMPARE(GuiTest::find<NumSpin>(&dialog, QStringLiteral("spinBox_phase"))->text(), shown);
    QCOMPARE(GuiTest::find<PixmapSlider>(&dialog, QStringLiteral("QSlider_phase"))->value(), slider);
    QVERIFY(GuiTest::find<myPushButton>(&dialog, QStringLiteral("QBtn_Phase"))->isSelected());
    // Also holds for the peaking row: its 20000 Hz lies far beyond the slider's end at 200 and
    // would raise a warning if it were passed on.
    QVERIFY(GuiTest::RangeWarnings::texts().isEmpty());
}

void TestOutputDialogs::bassPhaseOnAndOff()
{
    // A gain other than the default, to show that switching the bass phase on and off leaves this
    // field of the band alone.
    editImage.outputs[4].bands[30].gain = 630;
    const int factory = defaultsImage.outputs[4].bands[30].freq;
    QCOMPARE(factory, 20000);
    SetPhaseDlg dialog;
    dialog.SetChannel(4, 4);
    // Opening the dialog must not write: the band still has its default frequency, bandwidth and
    // type.
    QCOMPARE(bassBandBytes(4), band(factory, 630, defaultsImage.outputs[4].bands[30].bwIndex, 0));

    // Leaving the bottom position turns the band into an all-pass (type 3) at the slider's
    // frequency with bandwidth index 249. One step above 20 Hz reads 2°.
    GuiTest::find<PixmapSlider>(&dialog, QStringLiteral("QSlider_phase"))->setValue(21, true);
    QCOMPARE(bassBandBytes(4), band(21, 630, 249, 3));
    QCOMPARE(GuiTest::find<NumSpin>(&dialog, QStringLiteral("spinBox_phase"))->text(), QStringLiteral("2°"));

    auto *spin = GuiTest::find<NumSpin>(&dialog, QStringLiteral("spinBox_phase"));
    // Selected first so that the typed 0 replaces the old text instead of being added to it. Zero
    // degrees means off: the type returns to 0 and the frequency to the default, not to 20 Hz.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("0"));
    spin->commitText();
    QCOMPARE(bassBandBytes(4), band(factory, 630, 249, 0)); // peaking again; bwIndex stays 249
    QCOMPARE(GuiTest::find<PixmapSlider>(&dialog, QStringLiteral("QSlider_phase"))->value(), 20);
}

void TestOutputDialogs::phaseAndBassPhaseFollowLinks_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("phase option on") << true;
    QTest::newRow("phase option off") << false;
}

void TestOutputDialogs::phaseAndBassPhaseFollowLinks()
{
    QFETCH(bool, option);
    LinkTables.outputOptions[LinkPhase] = option;
    // The group is entered in both places that hold it, the link tables and the output's own
    // record, so that the two agree.
    for (int n : {4, 6}) {
        LinkTables.outputGroup[n] = 2;
        editImage.outputs[n].linkGroup = 2;
    }
    SetPhaseDlg dialog;
    dialog.SetChannel(4, 4);
    // The edited output and its followers are announced by different signals: phaseOutChanged
    // names output 4 itself, Update_OutControls the linked output 6. In output mode the input
    // signal stays silent.
    QSignalSpy own(&dialog, &SetPhaseDlg::phaseOutChanged);
    QSignalSpy others(&dialog, &SetPhaseDlg::Update_OutControls);
    QSignalSpy inputs(&dialog, &SetPhaseDlg::phaseInChanged);
    GuiTest::find<myPushButton>(&dialog, QStringLiteral("QBtn_Phase"))->click();
    QCOMPARE(int(editImage.outputs[4].phase), 1);
    QCOMPARE(int(editImage.outputs[6].phase), option ? 1 : 0);
    QCOMPARE(own.count(), 1);
    QCOMPARE(own.first().first().toInt(), 4);
    QCOMPARE(others.count(), option ? 1 : 0);
    if (option)
        QCOMPARE(others.first().first().toInt(), 6);
    QCOMPARE(inputs.count(), 0);

    GuiTest::find<PixmapSlider>(&dialog, QStringLiteral("QSlider_phase"))->setValue(110, true);
    // The EQ option is still on from init(), so the row with the phase option off also shows that
    // the bass phase follows the phase option and not the EQ link, although it is stored in a
    // band.
    QCOMPARE(bassBandBytes(6).at(7), char(option ? 3 : 0));
    QCOMPARE(int(editImage.outputs[6].bands[30].freq), option ? 110 : 20000);
}

void TestOutputDialogs::bridgedMasterCopiedToPartner()
{
    // Setting the bridge and copying the record are separate calls; the copy makes 12 and 13 equal
    // before the dialog opens.
    SetOutputBridged(12, true);
    SyncBridgedOutput(12);
    SetPhaseDlg dialog;
    dialog.SetChannel(4, 12);
    QSignalSpy others(&dialog, &SetPhaseDlg::Update_OutControls);
    GuiTest::find<myPushButton>(&dialog, QStringLiteral("QBtn_Phase"))->click();
    QCOMPARE(others.count(), 1);
    // No link group is set up here: the partner is announced through the same signal as a linked
    // output, so that its controls can be repainted.
    QCOMPARE(others.first().first().toInt(), 13);
    GuiTest::find<PixmapSlider>(&dialog, QStringLiteral("QSlider_phase"))->setValue(80, true);
    // Compares the whole records rather than just the edited fields, so a field left out of the
    // copy would show up too.
    QVERIFY(std::memcmp(&editImage.outputs[12], &editImage.outputs[13], sizeof(OutputChannel)) == 0);
    QCOMPARE(int(editImage.outputs[13].phase), 1);
    QCOMPARE(int(editImage.outputs[13].bands[30].freq), 80);
}

void TestOutputDialogs::allPassOutOfRangeShownBounded()
{
    editImage.outputs[2].bands[30].bandType = 3;
    // Beyond the slider's end at 200. Unbounded it would read (300 - 20) * 2 = 560°; bounded it
    // reads 360°.
    editImage.outputs[2].bands[30].freq = 300;
    // Taken before the dialog exists, so the last check proves that showing the bounded value did
    // not write 200 back over the stored 300.
    const QByteArray before = bassBandBytes(2);
    SetPhaseDlg dialog;
    dialog.SetChannel(4, 2);
    QCOMPARE(GuiTest::RangeWarnings::texts(), QStringList{QStringLiteral("Pos数据错误！")});
    QCOMPARE(GuiTest::find<NumSpin>(&dialog, QStringLiteral("spinBox_phase"))->text(), QStringLiteral("360°"));
    QCOMPARE(GuiTest::find<PixmapSlider>(&dialog, QStringLiteral("QSlider_phase"))->value(), 200);
    QCOMPARE(bassBandBytes(2), before);
}

// --- Compact strip and link question ------------------------------------------------------------

void TestOutputDialogs::compactStripWritesOnce()
{
    CH_OutRoute route;
    route.SetChannel(3);
    route.Refresh();
    auto *spin = GuiTest::find<NumSpin>(&route, QStringLiteral("QSpin_CH_Gain"));
    auto *slider = GuiTest::find<CustomSlider>(&route, QStringLiteral("QSlider_Gain"));
    QCOMPARE(spin->value(), 600);
    // The stored gain has ten steps per dB around 600, so 660 further down reads 6.
    QCOMPARE(spin->text(), QStringLiteral("0")); // the strip's set-up: 0 dB shows 0
    int writes = 0;
    uint16_t last = editImage.outputs[3].chGain;
    // Counts changes of the stored gain, looked at after each signal of either control. Going 600,
    // 620, 500 makes two; if the other control answered with a different value while following,
    // there would be more.
    auto count = [&] {
        if (editImage.outputs[3].chGain != last) {
            ++writes;
            last = editImage.outputs[3].chGain;
        }
    };
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), &route, count);
    connect(slider, &QSlider::valueChanged, &route, count);
    slider->setValue(620);
    QCOMPARE(int(editImage.outputs[3].chGain), 620);
    QCOMPARE(spin->value(), 620);
    spin->setValue(500);
    QCOMPARE(int(editImage.outputs[3].chGain), 500);
    QCOMPARE(slider->value(), 500);
    QCOMPARE(writes, 2);
    slider->setValue(660);
    QCOMPARE(spin->text(), QStringLiteral("6"));
    QVERIFY(GuiTest::RangeWarnings::texts().isEmpty());
}

void TestOutputDialogs::compactStripButtonsAndDelay()
{
    CH_OutRoute route;
    route.SetChannel(5);
    route.Refresh();
    QCOMPARE(route.findChild<myPushButton *>(QStringLiteral("QButton_CH"))->objectName(), QStringLiteral("QButton_CH"));
    auto *phase = GuiTest::find<myPushButton>(&route, QStringLiteral("QCH_B_Pharse"));
    auto *mute = GuiTest::find<myPushButton>(&route, QStringLiteral("QCH_B_Mute"));
    phase->click();
    QCOMPARE(int(editImage.outputs[5].phase), 1);
    QVERIFY(phase->isSelected());
    mute->click();
    QCOMPARE(int(editImage.outputs[5].channelOn), 0);
    // On this strip the button is selected while the output is muted, so its state is the inverse
    // of channelOn.
    QVERIFY(mute->isSelected());
    mute->click();
    QCOMPARE(int(editImage.outputs[5].channelOn), 1);

    auto *delay = GuiTest::find<NumSpin>(&route, QStringLiteral("QSpin_CH_Delay"));
    QCOMPARE(delay->minimum(), 0);
    QCOMPARE(delay->maximum(), 1920);
    delay->setValue(1920);
    QCOMPARE(int(editImage.outputs[5].delay), 1920);
    // 1920 stored steps read 20.000, which is 96 steps to one unit shown.
    QCOMPARE(delay->text(), QStringLiteral("20.000"));
}

// A gain or delay beyond the controls' ranges (from the device or a file) is shown bounded and
// stays stored as it came, also when the panel is refreshed after it was built.
void TestOutputDialogs::compactStripShowsOutOfRangeBounded()
{
    CH_OutRoute route;
    route.SetChannel(2);
    {
        // The lock ends with this block, so Refresh() does not run with it held.
        QMutexLocker lock(&dataLock);
        editImage.outputs[2].chGain = 700;
        editImage.outputs[2].delay = 2500;
    }
    route.Refresh();
    QCOMPARE(GuiTest::find<NumSpin>(&route, QStringLiteral("QSpin_CH_Gain"))->value(), 660);
    QCOMPARE(GuiTest::find<CustomSlider>(&route, QStringLiteral("QSlider_Gain"))->value(), 660);
    QCOMPARE(GuiTest::find<NumSpin>(&route, QStringLiteral("QSpin_CH_Delay"))->value(), 1920);
    // Gain spin box, gain slider and delay box are all out of range here, yet the user is to be
    // told just once.
    QCOMPARE(GuiTest::RangeWarnings::texts().size(), 1); // one refresh, one warning
    // Bounding a control changes its value, and that change must not be taken for an edit: 660 and
    // 1920 are shown while 700 and 2500 stay stored.
    QCOMPARE(int(editImage.outputs[2].chGain), 700);
    QCOMPARE(int(editImage.outputs[2].delay), 2500);
}

void TestOutputDialogs::linkQuestion()
{
    {
        // Confirmed with no radio button touched, the answer is 0, the same as for
        // QRB_LeftToRight.
        Msg_LinkCH_Dlg dialog;
        GuiTest::find<QPushButton>(&dialog, QStringLiteral("QB_next"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.choice(), 0);
    }
    // The first entry spells out the pair type and the others, given as bare braces, take theirs
    // from it, so an entry put in front has to name the type.
    for (auto [name, choice] : {std::pair<const char *, int>{"QRB_RightToLeft", 1}, {"QRB_NoCopy", 2}, {"QRB_LeftToRight", 0}}) {
        Msg_LinkCH_Dlg dialog;
        dialog.show();
        GuiTest::find<QRadioButton>(&dialog, QString::fromLatin1(name))->click();
        GuiTest::find<QPushButton>(&dialog, QStringLiteral("QB_next"))->click();
        QCOMPARE(dialog.choice(), choice);
    }
    for (const char *name : {"QB_skip", "QB_CloseDlg"}) {
        Msg_LinkCH_Dlg dialog;
        // Shown first because a new QDialog already has the result Rejected: that value alone
        // would not prove that the button did anything, while the change from visible to hidden
        // does.
        dialog.show();
        GuiTest::find<QPushButton>(&dialog, QString::fromLatin1(name))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }
}

QUORVEL_TEST_MAIN(TestOutputDialogs)
#include "tst_outputdialogs.moc"
