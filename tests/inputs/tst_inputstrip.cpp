// The 19 input strips as the main window holds them: texts from factory defaults, gain, mute,
// phase and sensitivity edits with linked inputs, the signal lamp table and its hold, the enable
// rule, the EQ button's gate, the title bar's captions and hostile input.

#include "InputTestSupport.h"

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/ComBoxBtn.h"
#include "controls/CustomButton.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/SpeakerPositions.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "inputs/InputTitleDlg.h"
#include "mainwindow/Marlune.h"
#include "outputs/SetLinkDlg.h"
#include "base/GlobalConfig.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QCheckBox>
#include <QSettings>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include <cstring>

using namespace GuiTest;
using namespace InputTest;

// Drives a real main window with the 19 input strips through QtTest and checks both what the
// screen shows and what the data model holds. Each test stores values in the shared globals
// through locked(), lets the window or one strip refresh, or acts on a control, then compares
// widgets and globals. Because those globals outlive a test, init() resets the model and builds a
// new window before every test row, and cleanup() deletes it again. QtTest calls a slot ending in
// _data first and then runs its partner once per row, fetching the columns by name.
class TestInputStrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryTexts_data();
    void factoryTexts();
    void sensitivityTexts_data();
    void sensitivityTexts();
    void auxModeLocksPair();

    void gainLinked_data();
    void gainLinked();
    void sliderBringsNumberAlong();
    void muteAndPhaseLinked_data();
    void muteAndPhaseLinked();

    void sensitivityGuardSnapsBack();
    void lampTable_data();
    void lampTable();
    void lampHold();

    void positionEnablesControls_data();
    void positionEnablesControls();
    void outOfRangeStoredValuesShownBounded();
    void eqButtonOpensOneDialog();
    void eqButtonIgnoredWhileSceneWrites();
    void bulkTransferClosesEQDialogs();
    void currentStripFollowsTouch();

    void titleCaptionsOverColumns();
    void titleTextsInEnglish();
    void namesClearOfLamp_data();
    void namesClearOfLamp();
    void linkOptionsDialog();

    void hostileInputKeepsBounds();

private:
    // Looks the strip up anew on each call, so it is only usable between init() and cleanup(),
    // while w points to a window.
    InputDlg *strip(int c) const { return w->inputStrip(c); }
    Marlune *w = nullptr;
};

// Runs once before the first init(), so the theme is loaded before any window is built.
void TestInputStrip::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestInputStrip::init()
{
    // The model must be reset before the window is created and refreshed, otherwise the strips
    // would show values left by the previous row. The later RefreshAll() brings the widgets in
    // line with the fresh model before a test looks at them.
    InitDataModel();
    currentLanguage = 2;
    sceneWriteBusy = 0;
    // Message boxes and range warnings are collected in shared objects. Emptying them here lets
    // outOfRangeStoredValuesShownBounded() take a non-empty warning list as the result of its own
    // values.
    MsgBoxes::instance().reset();
    RangeWarnings::texts().clear();
    w = new Marlune;
    w->resize(1280, 1060);
    w->RefreshAll();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

// Runs after each row, even when a check failed and left the test function early, so the language
// is put back here and not at the end of the tests that change it. The window goes first, so it is
// not there to be retranslated.
void TestInputStrip::cleanup()
{
    delete w;
    w = nullptr;
    SetLanguage::instance()->setLanguage(2);
    currentLanguage = 2;
}

// --- Texts --------------------------------------------------------------------------------

void TestInputStrip::factoryTexts_data()
{
    // Channels 0 to 2 are the digital sources, with position and sensitivity both locked. Channels
    // 3 to 18 are analog 1 to 16, so analog n sits on channel n + 2, for instance analog 14 on
    // channel 16.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("positionLocked");
    QTest::addColumn<bool>("sensitivityLocked");

    QTest::newRow("optical") << 0 << QStringLiteral("光纤") << true << true;
    QTest::newRow("coaxial") << 1 << QStringLiteral("同轴") << true << true;
    QTest::newRow("bluetooth") << 2 << QStringLiteral("蓝牙") << true << true;
    QTest::newRow("analog 1") << 3 << QStringLiteral("高电平1") << false << false;
    QTest::newRow("analog 14") << 16 << QStringLiteral("高电平14") << false << false;
    QTest::newRow("analog 15, high level") << 17 << QStringLiteral("高电平15") << false << false;
    QTest::newRow("analog 16, high level") << 18 << QStringLiteral("高电平16") << false << false;
}

void TestInputStrip::factoryTexts()
{
    QFETCH(int, channel);
    QFETCH(QString, name);
    QFETCH(bool, positionLocked);
    QFETCH(bool, sensitivityLocked);

    const Ui::InputDlg &f = strip(channel)->form();
    QCOMPARE(f.InputMusic_Name->text(), name);
    QCOMPARE(f.QB_CH_TypeName->isLocked(), positionLocked);
    QCOMPARE(f.comboBox_sensivy->isLocked(), sensitivityLocked);
    // Positions are stored for analog inputs only, so the index is shifted: channel 3 reads entry
    // 0 and channel 18 reads entry 15. Without this condition the digital channels would give a
    // negative index.
    if (channel >= FirstAnalogInput) {
        const int code = locked([&] { return int(SystemBlock.inputPositions[channel - FirstAnalogInput]); });
        QCOMPARE(f.QB_CH_TypeName->text(), SpeakerPositionName(code));
    }
    // The gain is stored in tenths of a dB with 600 standing for 0 dB, and the box shows whole dB:
    // 600 / 10 - 60 gives 0, and 450 / 10 - 60 gives -15. The integer division drops the tenths.
    QCOMPARE(f.QCHGain->text(), QString::number(locked([&] { return int(editImage.inputs[channel].chGain); }) / 10 - 60));
}

void TestInputStrip::sensitivityTexts_data()
{
    QTest::addColumn<int>("sensitivity");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("50Vpp");
    QTest::newRow("1") << 1 << QStringLiteral("32Vpp");
    QTest::newRow("2") << 2 << QStringLiteral("28Vpp");
}

void TestInputStrip::sensitivityTexts()
{
    QFETCH(int, sensitivity);
    QFETCH(QString, text);
    // Changing the image alone does not touch the screen; UpdateFromData() has to carry the new
    // value into the combo box. Channel 5 is an analog input, whose sensitivity is not locked from
    // the factory.
    locked([&] { return editImage.inputs[5].sensitivity = uint8_t(sensitivity); });
    strip(5)->UpdateFromData();
    QCOMPARE(strip(5)->form().comboBox_sensivy->currentText(), text);
}

// One flag decides how the last two analog channels, 17 and 18, are used together. At 0 they are
// the low level left and right pair with position and sensitivity locked; at 1 they are the
// separate high level inputs 15 and 16 again. The test goes both ways to show that the locks are
// also released.
void TestInputStrip::auxModeLocksPair()
{
    locked([] { return SystemBlock.inputPairFlags[AuxPair] = 0; });
    for (int c : {17, 18})
        strip(c)->UpdateTypeLabelStyle();
    QCOMPARE(strip(17)->form().InputMusic_Name->text(), QStringLiteral("低电平左"));
    QCOMPARE(strip(18)->form().InputMusic_Name->text(), QStringLiteral("低电平右"));
    for (int c : {17, 18}) {
        QVERIFY(strip(c)->form().QB_CH_TypeName->isLocked());
        QVERIFY(strip(c)->form().comboBox_sensivy->isLocked());
        // With this attribute Qt passes mouse events by the widget, so a click cannot open the
        // locked combo box. It has to be cleared together with the lock, or the box would look
        // usable and still ignore the mouse.
        QVERIFY(strip(c)->form().comboBox_sensivy->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    locked([] { return SystemBlock.inputPairFlags[AuxPair] = 1; });
    for (int c : {17, 18})
        strip(c)->UpdateTypeLabelStyle();
    QCOMPARE(strip(17)->form().InputMusic_Name->text(), QStringLiteral("高电平15"));
    QCOMPARE(strip(18)->form().InputMusic_Name->text(), QStringLiteral("高电平16"));
    QVERIFY(!strip(17)->form().comboBox_sensivy->isLocked());
    QVERIFY(!strip(17)->form().comboBox_sensivy->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// --- Gain, mute, phase --------------------------------------------------------------------

void TestInputStrip::gainLinked_data()
{
    // All gains are stored units, while the typed text is dB. Typing "2" gives (2 + 60) * 10 =
    // 620, a delta of +20, so the linked 650 would reach 670 and stops at 660. Typing "-10" gives
    // 500, a delta of -100, so the linked 30 stops at 0.
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("ownStart");
    QTest::addColumn<int>("linkedStart");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ownAfter");
    QTest::addColumn<int>("linkedAfter");

    // Channel 5 at 600 (0 dB) and channel 6 linked; typed in whole dB.
    QTest::newRow("moves by the delta, limited above") << true << 600 << 650 << "2" << 620 << 660;
    QTest::newRow("option off leaves it") << false << 600 << 650 << "2" << 620 << 650;
    QTest::newRow("moves by the delta, limited below") << true << 600 << 30 << "-10" << 500 << 0;
    QTest::newRow("same value writes nothing") << true << 600 << 650 << "0" << 600 << 650;
}

void TestInputStrip::gainLinked()
{
    QFETCH(bool, option);
    QFETCH(int, ownStart);
    QFETCH(int, linkedStart);
    QFETCH(QString, typed);
    QFETCH(int, ownAfter);
    QFETCH(int, linkedAfter);

    locked([&] {
        editImage.inputs[5].chGain = uint16_t(ownStart);
        editImage.inputs[6].chGain = uint16_t(linkedStart);
        editImage.inputs[7].chGain = 300;
        return 0;
    });
    // The group and the option are separate conditions: inputs 5 and 6 share a group in every row,
    // and the option alone decides whether a gain edit is carried over.
    linkInputs({5, 6});
    setInputOption(LinkGain, option);
    w->RefreshAll();
    // The spy is attached after RefreshAll(), so it counts only signals caused by the typed value.
    QSignalSpy controls(strip(5), &InputDlg::Update_Controls);

    typeInto(strip(5)->form().QCHGain, typed);

    QCOMPARE(locked([] { return int(editImage.inputs[5].chGain); }), ownAfter);
    QCOMPARE(locked([] { return int(editImage.inputs[6].chGain); }), linkedAfter);
    QCOMPARE(locked([] { return int(editImage.inputs[7].chGain); }), 300); // not in the group
    QCOMPARE(strip(5)->form().QSlider_CH_Gain->value(), ownAfter);
    // A notice is expected only if the option is on and the edited strip really changed. Typing
    // "0" at 600 leaves the delta at zero, so no signal may come. The signal's argument is the
    // linked channel, not the edited one.
    const bool moved = option && ownAfter != ownStart;
    QCOMPARE(controls.count(), moved ? 1 : 0);
    if (moved) {
        QCOMPARE(controls.at(0).at(0).toInt(), 6);
        // The main window refreshed the linked strip.
        QCOMPARE(strip(6)->form().QSlider_CH_Gain->value(), linkedAfter);
        QCOMPARE(strip(6)->form().QCHGain->value(), linkedAfter);
    }
}

void TestInputStrip::sliderBringsNumberAlong()
{
    QSignalSpy touched(strip(4), &InputDlg::CHPormpt_Clicked);
    // 450 is -15 dB. The number box must follow to the same stored unit, since its value() counts
    // in the slider's units even though its text shows whole dB.
    strip(4)->form().QSlider_CH_Gain->setValue(450, true);
    QCOMPARE(locked([] { return int(editImage.inputs[4].chGain); }), 450);
    QCOMPARE(strip(4)->form().QCHGain->value(), 450);
    QCOMPARE(touched.count(), 0); // gain edits do not make the strip current
}

void TestInputStrip::muteAndPhaseLinked_data()
{
    QTest::addColumn<bool>("phase");
    QTest::addColumn<bool>("option");
    QTest::newRow("mute, option on") << false << true;
    QTest::newRow("mute, option off") << false << false;
    QTest::newRow("phase, option on") << true << true;
    QTest::newRow("phase, option off") << true << false;
}

void TestInputStrip::muteAndPhaseLinked()
{
    QFETCH(bool, phase);
    QFETCH(bool, option);
    // The two channels are not neighbours, so a link that merely reached the next strip would not
    // pass.
    linkInputs({8, 12});
    setInputOption(phase ? LinkPhase : LinkMute, option);
    w->RefreshAll();
    // Reads the model anew at each call, so the same lambda serves for the state before and after
    // the click. Only phase is captured by copy; the channel is passed in.
    auto value = [phase](int c) {
        return locked([&] { return int(phase ? editImage.inputs[c].phase : editImage.inputs[c].channelOn); });
    };
    const int before = value(8);
    const int linkedBefore = value(12);
    myPushButton *button = phase ? strip(8)->form().QB_Phase : strip(8)->form().QB_Mute;
    QSignalSpy touched(strip(8), &InputDlg::CHPormpt_Clicked);

    button->click();

    QCOMPARE(value(8), 1 - before);
    // The button is selected when the stored value is not 0. For mute that value is channelOn, so
    // a selected mute button stands for a channel that is on.
    QCOMPARE(button->isSelected(), value(8) != 0);
    // With the option on, the linked channel must end at the clicked channel's new value; with it
    // off, it must keep its own old one. Its button is compared with its own stored value in both
    // cases, so the screen is checked as well.
    QCOMPARE(value(12), option ? 1 - before : linkedBefore);
    myPushButton *linkedButton = phase ? strip(12)->form().QB_Phase : strip(12)->form().QB_Mute;
    QCOMPARE(linkedButton->isSelected(), value(12) != 0);
    QCOMPARE(touched.count(), 1);
    QCOMPARE(currentInputChannel, 8);
}

// --- Sensitivity guard ---------------------------------------------------------------------

void TestInputStrip::sensitivityGuardSnapsBack()
{
    // Shortens the guard time to 40 ms, so that the test can wait for its end below.
    const GuiTest::Timing guard(&GuiTimings::inputStripGuardMs, 40);
    locked([] { return editImage.inputs[9].sensitivity = 0; });
    strip(9)->UpdateFromData();
    ComBoxBtn *combo = strip(9)->form().comboBox_sensivy;
    // The guard has to be running before the pick, otherwise the first pick would count as an
    // ordinary edit. While it runs, neither the stored value nor the shown index may stay at 2;
    // once it has ended, the same pick is stored.
    QVERIFY(strip(9)->isSensitivityGuarded());

    combo->setCurrentIndex(2); // a pick within the guard time
    QCOMPARE(locked([] { return int(editImage.inputs[9].sensitivity); }), 0);
    QCOMPARE(combo->currentIndex(), 0); // taken back on screen

    QTRY_VERIFY(!strip(9)->isSensitivityGuarded());
    combo->setCurrentIndex(2);
    QCOMPARE(locked([] { return int(editImage.inputs[9].sensitivity); }), 2);
    // Not carried to linked inputs.
    QCOMPARE(locked([] { return int(editImage.inputs[10].sensitivity); }), 0);
}

// --- Signal lamp --------------------------------------------------------------------------

void TestInputStrip::lampTable_data()
{
    // A level above 70 lights a lamp: 71 does, 70 does not. Meters 31 and 32 are shared by optical
    // and coaxial, and the main source decides whose lamp they light: source 0 optical, source 1
    // coaxial, source 2 neither. Analog channels have their own meters at channel + 32, so channel
    // 3 reads 35 and channel 18 reads 50.
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mainSource");
    QTest::addColumn<int>("meter");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("lit");
    // Catches a level that lights the wrong strip. In "optical, coaxial source" the optical lamp
    // stays dark, yet one lamp is lit, since the same meter now belongs to coaxial.
    QTest::addColumn<int>("litStrips"); // lamps lit in all 19 strips

    QTest::newRow("optical, optical source") << 0 << 0 << 31 << 90 << true << 1;
    QTest::newRow("optical, coaxial source") << 0 << 1 << 31 << 90 << false << 1;
    QTest::newRow("coaxial, coaxial source, right") << 1 << 1 << 32 << 90 << true << 1;
    QTest::newRow("coaxial, optical source") << 1 << 0 << 32 << 90 << false << 1;
    QTest::newRow("digital meters, bluetooth source") << 0 << 2 << 31 << 90 << false << 0;
    QTest::newRow("bluetooth 71, any source") << 2 << 3 << 34 << 71 << true << 1;
    QTest::newRow("bluetooth 70 is no signal") << 2 << 2 << 34 << 70 << false << 0;
    QTest::newRow("analog 1") << 3 << 0 << 35 << 71 << true << 1;
    QTest::newRow("analog 1 does not read analog 2") << 3 << 0 << 36 << 99 << false << 1;
    QTest::newRow("analog 16") << 18 << 0 << 50 << 80 << true << 1;
}

void TestInputStrip::lampTable()
{
    QFETCH(int, channel);
    QFETCH(int, mainSource);
    QFETCH(int, meter);
    QFETCH(int, level);
    QFETCH(bool, lit);
    QFETCH(int, litStrips);

    locked([&] {
        SystemBlock.mainSource = uint8_t(mainSource);
        // All other meters are silenced first, so each lit lamp comes from the one level set next
        // and the count over all strips is exact.
        MeterData.fill(0);
        MeterData[size_t(meter)] = level;
        return 0;
    });
    w->SLOT_ReLampDataOver();
    QCOMPARE(strip(channel)->isLampLit(), lit);
    QCOMPARE(strip(channel)->signalLamp()->isAnimating(), lit);
    int litCount = 0;
    for (int c = 0; c < InputCount; ++c)
        litCount += strip(c)->isLampLit() ? 1 : 0;
    QCOMPARE(litCount, litStrips);
}

// The hold time is cut to 120 ms and a level is fed every 60 ms. The four rounds take at least 240
// ms, twice the hold, so the lamp can only stay lit if each new level starts the hold again.
void TestInputStrip::lampHold()
{
    const GuiTest::Timing hold(&GuiTimings::inputLampHoldMs, 120);
    auto feed = [this](int level) {
        // Stores a level in the meter read by channel 3 and reports the meter data as arrived, the
        // same call lampTable() uses. Writing the level alone would not reach the lamp.
        locked([&] { return MeterData[MeterAnalog] = level; });
        w->SLOT_ReLampDataOver();
    };
    feed(90);
    QVERIFY(strip(3)->isLampLit());
    // A level at least every hold time keeps it lit.
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(60);
        feed(90);
        QVERIFY(strip(3)->isLampLit());
    }
    feed(10); // silence does not put it out at once
    QVERIFY(strip(3)->isLampLit());
    // The lamp goes out by the timer and not by the quiet level, so the test polls for up to a
    // second instead of checking at once. Afterwards neither animation nor timer may be left
    // running.
    QTRY_VERIFY_WITH_TIMEOUT(!strip(3)->isLampLit(), 1000);
    QVERIFY(!strip(3)->signalLamp()->isAnimating());
    QVERIFY(!strip(3)->lampHoldTimer()->isActive());
}

// --- Enable rule, bounds, EQ button -------------------------------------------------------

void TestInputStrip::positionEnablesControls_data()
{
    QTest::addColumn<int>("stored");
    QTest::newRow("none") << 0;
    QTest::newRow("beyond the table") << 40; // shown as none, so it acts as none
}

void TestInputStrip::positionEnablesControls()
{
    QFETCH(int, stored);
    // The stored code is written past the user interface, as loaded data could hold it. Analog
    // channels begin at 3, so entry 5 belongs to channel 8.
    locked([&] { return SystemBlock.inputPositions[5] = uint8_t(stored); }); // input 6 = channel 8
    strip(8)->UpdateFromData();
    const Ui::InputDlg &f = strip(8)->form();
    // The casts bring the different control classes to one pointer type, which the braced list
    // needs. The sensitivity box is checked apart because it is locked and not disabled.
    for (QWidget *c : {static_cast<QWidget *>(f.QB_Link), static_cast<QWidget *>(f.QB_Mute),
                       static_cast<QWidget *>(f.QB_Phase), static_cast<QWidget *>(f.QEQButton),
                       static_cast<QWidget *>(f.QCHGain), static_cast<QWidget *>(f.QSlider_CH_Gain)})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(f.comboBox_sensivy->isLocked());
    QCOMPARE(locked([] { return int(SystemBlock.inputPositions[5]); }), stored); // never written back

    QSignalSpy picked(strip(8), &InputDlg::positionPicked);
    // Picking a real position must replace the stored code, even 40, and free the controls at
    // once, without a refresh from the test. One pick gives one signal.
    f.QB_CH_TypeName->positionAction(9)->trigger();
    QCOMPARE(locked([] { return int(SystemBlock.inputPositions[5]); }), 9);
    QVERIFY(f.QCHGain->isEnabled());
    QVERIFY(f.QEQButton->isEnabled());
    QVERIFY(!f.comboBox_sensivy->isLocked());
    QCOMPARE(picked.count(), 1);
}

void TestInputStrip::outOfRangeStoredValuesShownBounded()
{
    locked([] {
        // Entry 2 belongs to channel 5, so that strip gets both a bad position and a bad
        // sensitivity, while channel 6 gets a bad gain and link group.
        SystemBlock.inputPositions[2] = 40;
        editImage.inputs[5].sensitivity = 7;
        editImage.inputs[6].chGain = 900;
        editImage.inputs[6].linkGroup = 12;
        // Making both images equal gives a baseline: a later difference means that showing or
        // committing a value has written to the edit image.
        sentImage = editImage;
        return 0;
    });
    // Taken after the bad values are stored but before the refresh, so the byte comparison at the
    // end also covers writes made by merely displaying them.
    const SystemAreaData systemBefore = locked([] { return SystemArea; });
    w->RefreshAll();
    QCOMPARE(strip(5)->form().QB_CH_TypeName->text(), SpeakerPositionName(0));
    // Only 0 to 2 have an entry in the box, so 7 is shown as no selection instead of a wrong
    // sensitivity. The gain of 900 is shown at the upper limit, 660, and must still be 900 in the
    // image afterwards.
    QCOMPARE(strip(5)->form().comboBox_sensivy->currentIndex(), -1);
    QCOMPARE(strip(6)->form().QSlider_CH_Gain->value(), 660);
    QVERIFY(!RangeWarnings::texts().isEmpty()); // the gain box warns about 900
    // Clicking into the gain box and out again, typing nothing, writes nothing.
    strip(6)->form().QCHGain->setFocus();
    strip(6)->form().QCHGain->commitText();
    QVERIFY(locked([] { return std::memcmp(&editImage, &sentImage, sizeof editImage) == 0; }));
    const SystemAreaData systemAfter = locked([] { return SystemArea; });
    for (size_t i = 0; i < sizeof systemAfter; ++i)
        QVERIFY2(bytesOf(systemAfter)[i] == bytesOf(systemBefore)[i], qPrintable(QString::number(i)));
}

void TestInputStrip::eqButtonOpensOneDialog()
{
    strip(4)->form().QEQButton->click();
    InputEQDlg *dialog = w->inputEQDialog(4);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->Channel(), 4);
    // Minimising first shows that the second click brings the existing dialog back, and does not
    // just find it already open.
    dialog->showMinimized();
    strip(4)->form().QEQButton->click();
    QCOMPARE(w->inputEQDialog(4), dialog);
    QVERIFY(!dialog->isMinimized());
    int open = 0;
    // Counts the dialogs over the whole application, since the window's own lookup would not
    // reveal a second one for the same channel.
    for (QWidget *tl : QApplication::topLevelWidgets())
        open += qobject_cast<InputEQDlg *>(tl) ? 1 : 0;
    QCOMPARE(open, 1);

    // Its close button forgets and destroys it; the next click creates a new one.
    QPointer<InputEQDlg> guard(dialog);
    dialog->form().QB_Close->click();
    // The window forgets the dialog at once, but the object is destroyed later from the event
    // loop. The QPointer turns null at that moment, so the test waits for it instead of touching a
    // dangling pointer.
    QVERIFY(!w->inputEQDialog(4));
    QTRY_VERIFY(guard.isNull());
    strip(4)->form().QEQButton->click();
    QVERIFY(w->inputEQDialog(4));
}

void TestInputStrip::eqButtonIgnoredWhileSceneWrites()
{
    // If a check fails while the flag is 1, the function returns before clearing it; init() then
    // sets it back to 0 for the next row.
    locked([] { return sceneWriteBusy = 1; });
    strip(3)->form().QEQButton->click();
    QVERIFY(!w->inputEQDialog(3));
    locked([] { return sceneWriteBusy = 0; });
    strip(3)->form().QEQButton->click();
    QVERIFY(w->inputEQDialog(3));
}

void TestInputStrip::bulkTransferClosesEQDialogs()
{
    w->ShowInputEQDlg(3);
    w->ShowInputEQDlg(18);
    // QPointers are needed because the dialogs are to be destroyed here; plain pointers could not
    // tell when that has happened.
    QPointer<InputEQDlg> a(w->inputEQDialog(3)), b(w->inputEQDialog(18));
    QVERIFY(a && b);
    w->CloseChannelDialogs();
    QVERIFY(!w->inputEQDialog(3) && !w->inputEQDialog(18));
    QTRY_VERIFY(a.isNull() && b.isNull());
}

void TestInputStrip::currentStripFollowsTouch()
{
    // The point lies near the top right corner, where the press is meant to reach the strip's
    // background and not one of its controls.
    press(strip(11), QPoint(strip(11)->width() - 10, 5));
    QCOMPARE(currentInputChannel, 11);
    press(strip(2), QPoint(strip(2)->width() - 10, 5), Qt::RightButton);
    QCOMPARE(currentInputChannel, 11); // other buttons do nothing on the background
}

// --- Title bar ----------------------------------------------------------------------------

void TestInputStrip::titleCaptionsOverColumns()
{
    // Places the captions by the strips' current layout, so it must run before positions are
    // compared. Strip 0 serves as the reference for the columns.
    w->SLOT_ResetInCtrl_Postion();
    InputTitleDlg *title = w->inputTitle();
    const Ui::InputDlg &f = strip(0)->form();
    // QRect::right() is left + width - 1, so a widget at 100 with width 51 has its centre at (100
    // + 150) / 2 = 125.
    auto centre = [](const QWidget *x) { return (x->geometry().left() + x->geometry().right()) / 2; };
    QCOMPARE(title->findChild<QWidget *>("label_EQ_Title")->x(), f.QEQButton->x());
    QCOMPARE(title->findChild<QWidget *>("label_Phase_Title")->x(), f.QB_Phase->x() - 5);
    QCOMPARE(title->findChild<QWidget *>("label_Gain_Title")->x(), f.QSlider_CH_Gain->x() - 10);
    QCOMPARE(title->findChild<QWidget *>("label_Mute_Title")->x(), f.QB_Mute->x() - 6);
    QWidget *link = title->form().label_link_title;
    QCOMPARE(link->x(), centre(f.QB_Link) - link->width() / 2);
    // The integer division makes 51 / 2 equal 25, so the button starts 22 pixels left of the
    // column's centre: for a centre of 200 that is 178.
    QCOMPARE(title->form().QB_SetInputType->x(), centre(f.QB_CH_TypeName) - 51 / 2 + 3);
    QCOMPARE(InputColumnPositions.switchX, centre(f.InputMusic_Name) - 15);
    for (const char *name : {"label_EQ_Title", "label_Phase_Title", "label_Gain_Title", "label_Mute_Title"})
        QCOMPARE(title->findChild<QWidget *>(name)->y(), 23);
    QVERIFY(!title->form().label_CHType_title->isVisible());
}

void TestInputStrip::titleTextsInEnglish()
{
    // No refresh follows, so the title bar and the strips already on screen must take up the new
    // texts by themselves.
    SetLanguage::instance()->setLanguage(1);
    currentLanguage = 1;
    InputTitleDlg *title = w->inputTitle();
    QCOMPARE(title->findChild<QLabel *>("label_Phase_Title")->text(), QStringLiteral("Phase"));
    QCOMPARE(title->findChild<QLabel *>("label_Gain_Title")->text(), QStringLiteral("Vol (dB)"));
    QCOMPARE(title->findChild<QLabel *>("label_Mute_Title")->text(), QStringLiteral("Mute"));
    QCOMPARE(title->findChild<QLabel *>("label_EQ_Title")->text(), QStringLiteral("EQ"));
    QCOMPARE(title->form().label_link_title->text(), QStringLiteral("Link"));
    QCOMPARE(title->form().QCHTypelabelName_Input->text(), QStringLiteral("Input"));
    QCOMPARE(title->form().QB_SetInputType->text(), QStringLiteral("Reset"));
    QCOMPARE(strip(0)->form().InputMusic_Name->text(), QStringLiteral("Optical"));
    QCOMPARE(strip(3)->form().InputMusic_Name->text(), QStringLiteral("Hi.level1"));
}

void TestInputStrip::namesClearOfLamp_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 2;
    QTest::newRow("English") << 1;
}

// Every name, the longest ("Hi.level16", "Bluetooth") included, ends left of where the signal
// lamp lights, and stays readable.
void TestInputStrip::namesClearOfLamp()
{
    QFETCH(int, language);
    SetLanguage::instance()->setLanguage(language);
    currentLanguage = language;
    // Names differ in length between languages, so the layout is renewed after the switch, and
    // pending events are handled before anything is measured.
    w->SLOT_ResetInCtrl_Postion();
    QCoreApplication::processEvents();
    for (int c = 0; c < InputCount; ++c) {
        QLabel *name = strip(c)->form().InputMusic_Name;
        // Applies the style sheet's font now; otherwise the text could be measured with another
        // font than the one drawn.
        name->ensurePolished();
        QVERIFY(name->x() > 0); // laid out
        const QRect area = name->contentsRect();
        const int text = QFontMetrics(name->font()).horizontalAdvance(name->text());
        // Right end of a text centred in the label. With the label at 10, a contents area starting
        // at 0 with width 80 and a text of 60, it is 10 + 0 + (80 + 60) / 2 = 80.
        const int right = name->x() + area.left() + (area.width() + text) / 2;
        QVERIFY2(right < strip(c)->signalLamp()->x(), qPrintable(name->text()));
        // pixelSize() is -1 for a font set in points, so this also requires the label's font to be
        // given in pixels.
        QVERIFY2(name->font().pixelSize() >= 8, qPrintable(name->text()));
    }
}

void TestInputStrip::linkOptionsDialog()
{
    InputTitleDlg *title = w->inputTitle();
    title->SetLink_clicked();
    // Held in a QPointer, since pressing OK destroys the dialog and the test goes on to check that
    // it is gone.
    QPointer<SetLinkDlg> dialog = title->linkOptionsDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->mode(), int(InputSide));
    title->SetLink_clicked(); // a second request raises the same dialog
    QCOMPARE(title->linkOptionsDialog(), dialog.data());
    int dialogs = 0;
    for (QWidget *tl : QApplication::topLevelWidgets())
        dialogs += qobject_cast<SetLinkDlg *>(tl) ? 1 : 0;
    QCOMPARE(dialogs, 1);

    // OK stores the options, the main window keeps them in the settings, the dialog goes.
    find<QCheckBox>(dialog, QStringLiteral("QCB_Config3"))->setChecked(true); // phase
    find<QCheckBox>(dialog, QStringLiteral("QCB_Config4"))->setChecked(false);
    find<QPushButton>(dialog, QStringLiteral("QB_next"))->click();
    QVERIFY(!title->linkOptionsDialog());
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(locked([] { return int(LinkTables.inputOptions[LinkPhase]); }), 1);
    QCOMPARE(locked([] { return int(LinkTables.inputOptions[LinkGain]); }), 0);
    // Opens the settings under the same organisation and group as the application, to show that
    // the options were really saved and not only kept in memory.
    QSettings setLink(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetLink));
    QCOMPARE(setLink.value(QString::fromLatin1(settingsKeyInputLink)).toString(), inputLinkText);
    QVERIFY(inputLinkText.contains(QLatin1Char('3')));

    // A left press on the main window drops an open one unconfirmed.
    title->SetLink_clicked();
    dialog = title->linkOptionsDialog();
    press(w, QPoint(w->width() / 2, w->height() - 3));
    QVERIFY(!title->linkOptionsDialog());
    QTRY_VERIFY(dialog.isNull());
}

// --- Hostile input ------------------------------------------------------------------------

void TestInputStrip::hostileInputKeepsBounds()
{
    // Linking three strips with the gain option on makes each accepted value also move channels 4
    // and 5, so the limits are tested for direct and for carried edits.
    linkInputs({3, 4, 5});
    setInputOption(LinkGain, true);
    w->RefreshAll();
    NumSpin *gain = strip(3)->form().QCHGain;
    // The texts cover words, numbers far beyond the range, empty input, an exponent, lone signs
    // and a fraction. What each one is turned into is left open; only the range of 0 to 660 is
    // required after every one.
    for (const QString &text : {QStringLiteral("abc"), QStringLiteral("99999999999999"), QString(),
                                QStringLiteral("-99999999"), QStringLiteral("1e9"), QStringLiteral("--"),
                                QStringLiteral("6.5"), QStringLiteral(".")}) {
        typeInto(gain, text);
        for (int c : {3, 4, 5}) {
            const int v = locked([&] { return int(editImage.inputs[c].chGain); });
            QVERIFY2(v >= 0 && v <= 660, qPrintable(QStringLiteral("%1 after '%2'").arg(v).arg(text)));
        }
    }
    // A wheel storm over the number and over the slider.
    for (int i = 0; i < 300; ++i) {
        wheel(gain, i % 7 == 0 ? -120 : 120);
        wheel(strip(4)->form().QSlider_CH_Gain, -120);
    }
    for (int c : {3, 4, 5}) {
        const int v = locked([&] { return int(editImage.inputs[c].chGain); });
        QVERIFY(v >= 0 && v <= 660);
    }
    // Still responsive: an ordinary edit takes effect.
    typeInto(gain, QStringLiteral("-20"));
    // (-20 + 60) * 10 = 400, whatever value the wheel left behind.
    QCOMPARE(locked([] { return int(editImage.inputs[3].chGain); }), 400);
}

// The include after this line brings in the meta-object code for the Q_OBJECT class. It is needed
// because the class is declared in a .cpp file, and it must come after the class.
QUORVEL_TEST_MAIN(TestInputStrip)
#include "tst_inputstrip.moc"
