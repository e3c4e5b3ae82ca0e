// The source windows on their own and in the main window: the master panel's texts and edits,
// the auxiliary source dialog's rules and typed levels, the mix matrix (names, locks, bridge
// mirroring, clamps, keyboard wrap, refresh around its closing) and the first-run guide.

#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "inputs/AudioMix.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/InputDlg.h"
#include "inputs/MainGain_Dlg.h"
#include "inputs/MixInputDlg.h"
#include "mainwindow/Marlune.h"
#include "scenes/PresetForm.h"
#include "tests/support/GuiTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using GuiTest::MsgBoxes;

namespace {

// Runs `f` while holding dataLock and hands back its result by value, because `auto` drops
// references. The caller therefore compares a copy made under the lock, not live shared data.
template <typename F>
auto locked(F f)
{
    QMutexLocker lock(&dataLock);
    return f();
}

// Changes SystemBlock in place and touches no widget. A panel or window that already exists has to
// be refreshed afterwards with UpdateFromData(), InitMixData() or RefreshAll(); one built later
// reads the new values by itself.
void setSystem(const std::function<void(SystemBlockData &)> &change)
{
    QMutexLocker lock(&dataLock);
    change(SystemBlock);
}

// Types into a box as a user does, without committing.
void typeOnly(NumSpin *spin, const QString &text)
{
    // The keys go to the line edit inside the box. Selecting its whole text first makes the first
    // key replace the old content, suffix included: typing 30 over "50%" leaves "30", not a
    // mixture.
    spin->setFocus();
    QLineEdit *editor = spin->findChild<QLineEdit *>();
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

// Reads the stored level, not the one on screen. The arguments follow the mixer's layout:
// level(12, 9) belongs to column(12)->cell(9).
int level(int output, int source)
{
    return locked([=] { return int(editImage.outputs[output].mixLevels[source]); });
}

// Runs `action` inside the next modal run.
void insideModalRun(std::function<void()> action)
{
    // The zero timer fires as soon as an event loop runs again, so this must be called before the
    // statement that blocks in the modal run. Callers may capture locals by reference, since their
    // frame stays alive until that run returns.
    QTimer::singleShot(0, qApp, [action] { action(); });
}

} // namespace

// Each test sets the model fields it depends on, builds a single panel or dialog or a whole
// Marlune, operates the widgets and compares the stored data with what is shown. Widgets read the
// model while they are built, so the data normally comes first; where a test changes it later, it
// also triggers the refresh.
class TestSourceDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void volumeTexts_data();
    void volumeTexts();
    void sliderWhileMutedUnmutes();
    void muteButtonToggles();
    void sourceButtons_data();
    void sourceButtons();
    void panelRequestsDialogsAndShowsProgram();

    void auxTypedLevels_data();
    void auxTypedLevels();
    void auxTypedLevelCommittedOnlyByReturn();
    void auxCommitAfterLanguageChangeIgnored();
    void auxButtonsFollowMainSource();
    void auxPickReachesPanel();
    void auxStoredLevelOutOfRangeWarns();

    void mixerNames_data();
    void mixerNames();
    void mixerGeometryAndHiddenRows();
    void mixerLocks();
    void mixerBridgeMirrors();
    void mixerClamps_data();
    void mixerClamps();
    void mixerShowsBoundedLevelWithoutWriting();
    void mixerKeyboardWraps();
    void mixerRefreshAroundClosing();

    void languageSwitchRetranslatesOpenWindows();
    void hiAuxSwitchPlacedBesideInputs15And16();
    void guideHidesAndShowsWindowAndShakes();
    void guideSkippedAfterRecall();

private:
    Marlune *makeWindow();
    MixInputDlg *openMixer();

    // Set by makeWindow() and deleted in cleanup(); null in the tests that build a panel or dialog
    // alone.
    Marlune *w = nullptr;
    // Set by openMixer() and deleted in cleanup(). The mixer that the main window opens itself is
    // reached through w->mixerDlg() and is not stored here.
    MixInputDlg *mixer = nullptr;
};

void TestSourceDialogs::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestSourceDialogs::init()
{
    // Starting each test from the initial model lets it set just the fields it is about.
    // mixerKeyboardWraps(), for one, counts the unlocked fields and relies on nothing else being
    // locked.
    InitDataModel();
    MsgBoxes::instance().reset();
    // Warnings are collected across tests, and auxStoredLevelOutOfRangeWarns() expects exactly
    // one, so the list has to start empty.
    GuiTest::RangeWarnings::texts().clear();
    // These globals outlive a test: mixerLocks() shortens shownInputs and
    // guideSkippedAfterRecall() ends with firstRun still set. Without new values here the result
    // of a test would depend on which one ran before it.
    selectedMixRow = -1;
    firstRun = false;
    presetRecalled = false;
    shownInputs.clear();
    for (int c = 0; c < InputCount; ++c)
        shownInputs << c;
}

void TestSourceDialogs::cleanup()
{
    // QtTest calls this after a failed test as well, so either pointer may still be null. Both are
    // set back to null after the delete, or the next cleanup would delete the same object twice.
    delete mixer;
    mixer = nullptr;
    if (w)
        qApp->removeEventFilter(w);
    delete w;
    w = nullptr;
    // Language 2 is Chinese and 1 is English. Some tests end in English while the others compare
    // Chinese texts without choosing a language, so the switch is undone here.
    SetLanguage::instance()->setLanguage(2);
}

Marlune *TestSourceDialogs::makeWindow()
{
    w = new Marlune;
    w->resize(1600, 1000);
    w->RefreshAll();
    w->show();
    // A filter on the application sees the events of all widgets, including those of separate
    // top-level dialogs. The keys that mixerKeyboardWraps() sends to its own mixer therefore pass
    // through the main window first.
    qApp->installEventFilter(w);
    return w;
}

// Opens a mixer without a parent and without a modal run, so the test carries on at once. Model,
// language and shownInputs must be set before the call, because names and locks are taken from
// them when the mixer is built.
MixInputDlg *TestSourceDialogs::openMixer()
{
    mixer = new MixInputDlg;
    mixer->show();
    mixer->activateWindow();
    return mixer;
}

// --- Master panel --------------------------------------------------------------------------

void TestSourceDialogs::volumeTexts_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("slider");
    // The text is the stored volume minus 60 in dB: 1 gives -59dB, 60 gives 0dB and 66 gives 6dB.
    // Zero is the exception and reads as off instead of -60dB.
    QTest::newRow("0 off") << 0 << QStringLiteral("关闭") << 0;
    QTest::newRow("1") << 1 << QStringLiteral("-59dB") << 1;
    QTest::newRow("60") << 60 << QStringLiteral("0dB") << 60;
    QTest::newRow("66 top") << 66 << QStringLiteral("6dB") << 66;
    // The text follows the stored value beyond the slider's top: 70 - 60 gives 10dB, while the
    // slider stops at 66.
    QTest::newRow("70 from the device") << 70 << QStringLiteral("10dB") << 66;
}

void TestSourceDialogs::volumeTexts()
{
    QFETCH(int, volume);
    QFETCH(QString, text);
    QFETCH(int, slider);
    setSystem([=](SystemBlockData &b) { b.masterVolume = uint16_t(volume); });
    MainGain_Dlg panel;
    QCOMPARE(panel.form().MainGain_Vol->text(), text);
    QCOMPARE(panel.form().QSlider_MainVol->value(), slider);
    QCOMPARE(locked([] { return int(SystemBlock.masterVolume); }), volume); // shown, never written
    if (volume == 0) {
        // The panel stands alone here, so the test refreshes it itself after the language change.
        // The off text is the one volume text made of words, which is why just the zero row goes
        // through this.
        SetLanguage::instance()->setLanguage(1);
        panel.UpdateFromData();
        QCOMPARE(panel.form().MainGain_Vol->text(), QStringLiteral("OFF"));
    }
}

void TestSourceDialogs::sliderWhileMutedUnmutes()
{
    setSystem([](SystemBlockData &b) {
        b.masterVolume = 40;
        b.masterOn = 0;
    });
    MainGain_Dlg panel;
    // Selected means that sound is on: the button follows masterOn, so a muted panel shows it
    // unselected.
    QVERIFY(!panel.form().QButton_GainMute->isSelected());
    panel.form().QSlider_MainVol->setValue(45, true); // as a drag does
    QCOMPARE(locked([] { return int(SystemBlock.masterVolume); }), 45);
    QCOMPARE(locked([] { return int(SystemBlock.masterOn); }), 1);
    QVERIFY(panel.form().QButton_GainMute->isSelected());
    // 45 - 60 gives -15dB. The one slider move has stored the volume, switched masterOn back to 1
    // and updated both the button and the text, with no UpdateFromData() call in between.
    QCOMPARE(panel.form().MainGain_Vol->text(), QStringLiteral("-15dB"));
}

void TestSourceDialogs::muteButtonToggles()
{
    setSystem([](SystemBlockData &b) { b.masterOn = 1; });
    MainGain_Dlg panel;
    myPushButton *mute = panel.form().QButton_GainMute;
    // Starting from masterOn 1, the first click mutes and the second brings the sound back, so
    // both directions are covered. Model and button must agree after each click without a refresh.
    QVERIFY(mute->isSelected());
    mute->click();
    QCOMPARE(locked([] { return int(SystemBlock.masterOn); }), 0);
    QVERIFY(!mute->isSelected());
    mute->click();
    QCOMPARE(locked([] { return int(SystemBlock.masterOn); }), 1);
    QVERIFY(mute->isSelected());
}

void TestSourceDialogs::sourceButtons_data()
{
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("aux");
    QTest::addColumn<QString>("mainText");
    QTest::addColumn<QString>("auxText");
    QTest::addColumn<bool>("red");
    // `red` is expected exactly where both numbers are equal, as with 3 and 3: the auxiliary
    // button turns red when it names the source that is already the main one.
    QTest::newRow("same source") << 3 << 3 << QStringLiteral("高电平") << QStringLiteral("高电平") << true;
    // 255 is the stored value for "off" and has a text of its own. The numbers 7 and 9 in the next
    // rows match no source and leave their button without text.
    QTest::newRow("aux off") << 4 << 255 << QStringLiteral("低电平") << QStringLiteral("关闭") << false;
    QTest::newRow("unknown main") << 7 << 2 << QString() << QStringLiteral("蓝牙") << false;
    QTest::newRow("unknown aux") << 0 << 9 << QStringLiteral("光纤") << QString() << false;
}

void TestSourceDialogs::sourceButtons()
{
    QFETCH(int, main);
    QFETCH(int, aux);
    QFETCH(QString, mainText);
    QFETCH(QString, auxText);
    QFETCH(bool, red);
    makeWindow(); // names the digital inputs
    setSystem([=](SystemBlockData &b) {
        b.mainSource = uint8_t(main);
        b.auxSource = uint8_t(aux);
    });
    MainGain_Dlg *panel = w->masterGainPanel();
    panel->UpdateFromData();
    // The refresh also copies the main source number into this global, even the unknown 7. Tests
    // that build an AudioMix without a panel have to set it themselves.
    QCOMPARE(displayedMainSource, main);
    QCOMPARE(panel->form().QMain_Gain_Button->text(), mainText);
    QCOMPARE(panel->form().QAudioMix->text(), auxText);
    // One of the two colour rules must be in the style sheet and the other must not. Testing for
    // both catches a rule left over from an earlier state.
    QCOMPARE(panel->form().QAudioMix->styleSheet().contains(QStringLiteral("#QAudioMix{color:#f00}")), red);
    QCOMPARE(panel->form().QAudioMix->styleSheet().contains(QStringLiteral("#QAudioMix{color:#fff}")), !red);
}

void TestSourceDialogs::panelRequestsDialogsAndShowsProgram()
{
    locked([] { SystemArea.state.currentProgram = 3; return 0; });
    MainGain_Dlg panel;
    // The panel just emits requests and opens no dialog itself. With no main window to receive
    // them, counting the signals is enough.
    QSignalSpy main(&panel, &MainGain_Dlg::showInputSource);
    QSignalSpy aux(&panel, &MainGain_Dlg::openAudioMixDlg);
    panel.form().QMain_Gain_Button->click();
    panel.form().QAudioMix->click();
    QCOMPARE(main.count(), 1);
    QCOMPARE(aux.count(), 1);
    const QList<QPushButton *> &programs = panel.presetForm()->programButtons();
    for (int i = 0; i < programs.size(); ++i)
        QCOMPARE(programs[i]->isChecked(), i == 2);
    // The program number counts from 1, so program 3 checked the button with index 2. Zero belongs
    // to no button, and the one checked before has to be released.
    locked([] { SystemArea.state.currentProgram = 0; return 0; });
    panel.UpdateFromData();
    for (QPushButton *b : programs)
        QVERIFY(!b->isChecked());
}

// --- Auxiliary source dialog ----------------------------------------------------------------------

void TestSourceDialogs::auxTypedLevels_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // The box shows the share that is left, while the model stores the attenuation: stored = 100 -
    // typed, so 30 becomes 70 and 0 becomes 100.
    QTest::newRow("30 percent") << QStringLiteral("30") << 70;
    QTest::newRow("0 percent") << QStringLiteral("0") << 100;
    QTest::newRow("100 percent") << QStringLiteral("100") << 0;
    // Clamping to 0..100 happens in terms of the typed percentage: 150 counts as 100 and is stored
    // as 0, and -10 counts as 0 and is stored as 100.
    QTest::newRow("150 clamped") << QStringLiteral("150") << 0;
    QTest::newRow("-10 clamped") << QStringLiteral("-10") << 100;
}

void TestSourceDialogs::auxTypedLevels()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    setSystem([](SystemBlockData &b) { b.mainSourceLevel = 50; });
    makeWindow();
    w->SLOT_OpenAudioMixDlg();
    AudioMix *dialog = w->auxSourceDlg();
    QVERIFY(dialog);
    // Keyboard focus needs an active window, so typing has to wait for the dialog to become one.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    NumSpin *spin = dialog->form().QSpin_MainSourceDec;
    QCOMPARE(spin->text(), QStringLiteral("50%"));
    typeOnly(spin, typed);
    GuiTest::key(spin, Qt::Key_Return);
    QCOMPARE(locked([] { return int(SystemBlock.mainSourceLevel); }), stored);
    // The box must show the level that was taken, not the text that was typed: after 150 the
    // stored 0 reads as "100%".
    QCOMPARE(spin->text(), QString::number(100 - stored) + QLatin1Char('%'));
}

void TestSourceDialogs::auxTypedLevelCommittedOnlyByReturn()
{
    setSystem([](SystemBlockData &b) { b.mainSourceLevel = 50; });
    makeWindow();
    w->SLOT_OpenAudioMixDlg();
    // The window forgets the dialog as soon as it closes, but the object lives on until the event
    // loop deletes it. The QPointer turns null at that moment, which makes the second stage
    // observable.
    QPointer<AudioMix> dialog = w->auxSourceDlg();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    typeOnly(dialog->form().QSpin_MainSourceDec, QStringLiteral("20"));
    dialog->form().QB_CloseDlg->click();
    QCOMPARE(locked([] { return int(SystemBlock.mainSourceLevel); }), 50);
    QVERIFY(!w->auxSourceDlg());
    QTRY_VERIFY(!dialog); // deleted from the event loop
    // Checked again after the deletion, because the loss of focus or the destruction of the box
    // could commit the pending 20 as well, storing 80.
    QCOMPARE(locked([] { return int(SystemBlock.mainSourceLevel); }), 50);
}

void TestSourceDialogs::auxCommitAfterLanguageChangeIgnored()
{
    // The typing and the commit below must both fall inside this busy time, which Retranslate()
    // starts. If it ran out earlier, the 90 would be accepted and the test would fail.
    const GuiTest::Timing busy(&GuiTimings::mixBusyMs, 200);
    setSystem([](SystemBlockData &b) { b.mainSourceLevel = 50; });
    AudioMix dialog;
    dialog.Retranslate();
    QVERIFY(dialog.isBusy());
    NumSpin *spin = dialog.form().QSpin_MainSourceDec;
    typeOnly(spin, QStringLiteral("90"));
    spin->commitText();
    QCOMPARE(locked([] { return int(SystemBlock.mainSourceLevel); }), 50);
    QCOMPARE(spin->text(), QStringLiteral("50%")); // taken back on screen
    QTRY_VERIFY(!dialog.isBusy());
    // Once the dialog is no longer busy, edits count again. The slot takes the attenuation as it
    // is stored, so 10 stays 10; the box would show that as 90%.
    dialog.SLOT_MainSourceDec(10);
    QCOMPARE(locked([] { return int(SystemBlock.mainSourceLevel); }), 10);
}

void TestSourceDialogs::auxButtonsFollowMainSource()
{
    // Buttons 0 to 4 stand for the sources of the same number and button 5 for off, stored as 255.
    // Coaxial (1) is chosen as the auxiliary source while optical (0) is the main one, a pair the
    // dialog does not offer but may find in the model.
    setSystem([](SystemBlockData &b) {
        b.mainSource = 0;
        b.auxSource = 1;
        b.sourceEnabled[3] = 0;
    });
    displayedMainSource = 0;
    AudioMix dialog;
    const QList<QPushButton *> &b = dialog.sourceButtons();
    QVERIFY(b[1]->isChecked());  // coaxial stays checked ...
    QVERIFY(!b[1]->isEnabled()); // ... but cannot be clicked while optical is the main source
    QVERIFY(b[0]->isEnabled());
    QVERIFY(!b[3]->isEnabled()); // disabled by the device
    QVERIFY(b[5]->isEnabled());

    // With Bluetooth (2) as the main source, the lock between optical and coaxial no longer
    // applies, and both become available.
    displayedMainSource = 2;
    setSystem([](SystemBlockData &b) { b.auxSource = 2; });
    dialog.UpdateFromData();
    QVERIFY(b[0]->isEnabled() && b[1]->isEnabled());
    QCOMPARE(b[2]->styleSheet(), QStringLiteral("color:#f00;")); // the main source itself
    QCOMPARE(b[4]->styleSheet(), QStringLiteral("color:#fff;"));
    QCOMPARE(b[0]->styleSheet(), QStringLiteral("#QB_Optical{color:#fff;}#QB_Optical:disabled{color:#737172;}"));

    setSystem([](SystemBlockData &b) { b.auxSource = 255; });
    dialog.UpdateFromData();
    QVERIFY(b[5]->isChecked());
    // An unknown number must not fall back to the off button: the check mark set by the 255 just
    // before has to disappear too.
    setSystem([](SystemBlockData &b) { b.auxSource = 9; });
    dialog.UpdateFromData();
    for (QPushButton *button : b)
        QVERIFY(!button->isChecked());
}

void TestSourceDialogs::auxPickReachesPanel()
{
    setSystem([](SystemBlockData &b) {
        b.mainSource = 2;
        b.auxSource = 255;
    });
    makeWindow();
    w->masterGainPanel()->form().QAudioMix->click();
    AudioMix *dialog = w->auxSourceDlg();
    QVERIFY(dialog);
    w->SLOT_OpenAudioMixDlg(); // a second request raises the same dialog
    QCOMPARE(w->auxSourceDlg(), dialog);
    QSignalSpy changed(dialog, &AudioMix::mixChanged);
    // One click has to do four things without a refresh by the test: emit mixChanged once, store
    // source 2, rename the panel's button and colour it red, since 2 is also the main source.
    dialog->sourceButtons()[2]->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(locked([] { return int(SystemBlock.auxSource); }), 2);
    QCOMPARE(w->masterGainPanel()->form().QAudioMix->text(), QStringLiteral("蓝牙"));
    QVERIFY(w->masterGainPanel()->form().QAudioMix->styleSheet().contains(QStringLiteral("#f00")));
    QCOMPARE(dialog->sourceButtons()[2]->styleSheet(), QStringLiteral("color:#f00;"));
    // Choosing the source that is already set is not a change, so the count stays at 1.
    dialog->sourceButtons()[2]->click(); // the checked one again
    QCOMPARE(changed.count(), 1);
}

void TestSourceDialogs::auxStoredLevelOutOfRangeWarns()
{
    setSystem([](SystemBlockData &b) { b.mainSourceLevel = 150; });
    AudioMix dialog;
    // Building the dialog reports the stored 150 once and leaves it in the model. The mixer
    // differs: it shows a bounded level without any warning, as
    // mixerShowsBoundedLevelWithoutWriting() checks.
    QCOMPARE(GuiTest::RangeWarnings::texts().size(), 1);
    QCOMPARE(locked([] { return int(SystemBlock.mainSourceLevel); }), 150);
}

// --- Mix matrix -------------------------------------------------------------------------

void TestSourceDialogs::mixerNames_data()
{
    QTest::addColumn<int>("pairFlag");
    QTest::addColumn<int>("language");
    // Rows 0 to 5 are the left and right sides of the three digital sources. From row 8 on, a row
    // is the analog input numbered row - 7, so row 8 is input 1 and row 21 input 14. Rows 22 and
    // 23 take their names from pair flag 7: 1 gives high level 15 and 16, 0 gives AUX left and
    // right.
    QTest::addColumn<QStringList>("names"); // rows 0, 5, 8, 21, 22, 23
    QTest::newRow("high level, Chinese") << 1 << 2
        << QStringList{"光纤左", "蓝牙右", "高电平1", "高电平14", "高电平15", "高电平16"};
    QTest::newRow("AUX pair, Chinese") << 0 << 2
        << QStringList{"光纤左", "蓝牙右", "高电平1", "高电平14", "低电平左", "低电平右"};
    QTest::newRow("AUX pair, English") << 0 << 1
        << QStringList{"Optical-L", "BLE-R", "Hi.level1", "Hi.level14", "AUX-L", "AUX-R"};
}

void TestSourceDialogs::mixerNames()
{
    QFETCH(int, pairFlag);
    QFETCH(int, language);
    QFETCH(QStringList, names);
    SetLanguage::instance()->setLanguage(language);
    setSystem([=](SystemBlockData &b) { b.inputPairFlags[7] = uint8_t(pairFlag); });
    openMixer();
    const int rows[] = {0, 5, 8, 21, 22, 23};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(mixer->rowLabel(rows[i])->text(), names[i]);
        QCOMPARE(mixer->column(3)->cell(rows[i])->toolTip(), names[i]);
    }
    // Switching the pair later renames nothing until a mixer is opened again.
    setSystem([=](SystemBlockData &b) { b.inputPairFlags[7] = uint8_t(!pairFlag); });
    mixer->InitMixData();
    QCOMPARE(mixer->rowLabel(22)->text(), names[4]);
}

void TestSourceDialogs::mixerGeometryAndHiddenRows()
{
    openMixer();
    QCOMPARE(mixer->size(), QSize(1192, 702));
    QCOMPARE(mixer->column(0)->geometry(), QRect(116, 43, 64, 615));
    // Columns repeat every 66 pixels, the width of 64 plus a gap of 2.
    QCOMPARE(mixer->column(15)->geometry(), QRect(116 + 66 * 15, 43, 64, 615));
    // Rows repeat every 28 pixels, so cell 5 sits at 5 * 28 = 140. Rows 6 and 7 take no space:
    // cell 8 follows at 6 * 28 = 168 and cell 23 at 21 * 28 = 588.
    QCOMPARE(mixer->column(4)->cell(5)->geometry(), QRect(0, 140, 64, 24));
    QCOMPARE(mixer->column(4)->cell(8)->geometry(), QRect(0, 168, 64, 24)); // closes the gap
    QCOMPARE(mixer->column(4)->cell(23)->geometry(), QRect(0, 588, 64, 24));
    // The labels are placed in the dialog, not in a column, so the column top of 43 is added. Row
    // 9 is the eighth visible one: 43 + 7 * 28 = 239.
    QCOMPARE(mixer->rowLabel(9)->geometry(), QRect(45, 43 + 196, 60, 20));
    for (int row : {6, 7}) {
        QVERIFY(mixer->column(0)->cell(row)->isHidden());
        QVERIFY(mixer->rowLabel(row)->text().isEmpty());
    }
    // enabledFields() is the list the keyboard moves through. A field from a hidden row in it
    // would send the focus to a place that cannot be seen.
    for (NumSpin *field : mixer->enabledFields())
        QVERIFY(field->parentWidget()->isVisible());
}

void TestSourceDialogs::mixerLocks()
{
    setSystem([](SystemBlockData &b) { b.mainSource = 0; });
    shownInputs.removeAll(1); // coaxial strip not shown
    // shownInputs counts input strips, not mixer rows. A digital strip c covers rows 2c and 2c +
    // 1, so strip 1 means rows 2 and 3. An analog strip c has the single row c + 5, so strip 5
    // means row 10.
    shownInputs.removeAll(5); // analog input 3 not shown
    openMixer();
    for (int k = 0; k < OutputCount; ++k) {
        MixRouteWidget *col = mixer->column(k);
        // Two causes lock these rows here, the main source and the missing strip.
        // mixerKeyboardWraps() covers the lock by the main source alone.
        QVERIFY(!col->cell(2)->isEnabled() && !col->cell(3)->isEnabled()); // optical excludes coaxial
        QVERIFY(!col->cell(10)->isEnabled());
        QVERIFY(col->cell(0)->isEnabled() && col->cell(9)->isEnabled());
    }
    QCOMPARE(mixer->rowLabel(2)->textColor(), QStringLiteral("#a0a0a0"));
    QCOMPARE(mixer->rowLabel(0)->textColor(), QStringLiteral("#fff"));
    // Selecting a cell ends the grey and marks its row.
    mixer->column(0)->cell(4)->field()->setFocus();
    // The focus may arrive later through the event loop, so the row is polled; the label colours
    // are compared once it has changed.
    QTRY_COMPARE(selectedMixRow, 4);
    QCOMPARE(mixer->rowLabel(4)->textColor(), QStringLiteral("#41ff22"));
    QCOMPARE(mixer->rowLabel(2)->textColor(), QStringLiteral("#fff"));
}

void TestSourceDialogs::mixerBridgeMirrors()
{
    // Output 12 leads and 13 is its partner. Setting the bridge flag and copying the levels are
    // separate calls, and both are made before the mixer is built so that it opens in the bridged
    // state.
    locked([] {
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
        return 0;
    });
    openMixer();
    MixRouteWidget *partner = mixer->column(13);
    QVERIFY(partner->bridgeOverlay() && partner->bridgeOverlay()->isVisible());
    QCOMPARE(partner->bridgeOverlay()->objectName(), QStringLiteral("MixerCtrlBK"));
    QCOMPARE(partner->bridgeOverlay()->geometry(), QRect(0, 0, 64, 588 + 615));
    QVERIFY(!partner->cell(0)->field()->isEnabled());
    // Column 15 can become a partner too and keeps a hidden overlay for that case, whereas column
    // 12 leads its pair and has none.
    QVERIFY(!mixer->column(15)->bridgeOverlay()->isVisible());
    QVERIFY(!mixer->column(12)->bridgeOverlay());

    NumSpin *field = mixer->column(12)->cell(9)->field();
    // A typed level and a slider move take different ways through the cell, so both are tried.
    // Each has to reach the partner's stored level as well as its widgets.
    typeOnly(field, QStringLiteral("55"));
    field->commitText();
    QCOMPARE(level(12, 9), 55);
    QCOMPARE(level(13, 9), 55);
    QCOMPARE(partner->cell(9)->field()->value(), 55);
    QCOMPARE(partner->cell(9)->slider()->value(), 55);
    mixer->column(12)->cell(9)->slider()->setValue(60, true);
    QCOMPARE(level(13, 9), 60);
    QCOMPARE(partner->cell(9)->field()->value(), 60);

    // Released: both columns on their own.
    locked([] { SetOutputBridged(12, false); return 0; });
    mixer->InitMixData();
    QVERIFY(!partner->bridgeOverlay()->isVisible());
    QVERIFY(partner->cell(9)->field()->isEnabled());
    // After the release the edit stays in column 12. Output 13 keeps 60, the last level it
    // received while it was bridged.
    mixer->column(12)->cell(9)->slider()->setValue(20, true);
    QCOMPARE(level(12, 9), 20);
    QCOMPARE(level(13, 9), 60);
}

void TestSourceDialogs::mixerClamps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("150") << QStringLiteral("150") << 100;
    QTest::newRow("-5") << QStringLiteral("-5") << 0;
    QTest::newRow("42") << QStringLiteral("42") << 42;
}

void TestSourceDialogs::mixerClamps()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    // The starting level 70 differs from all three expected results, so a commit that did nothing
    // cannot pass.
    locked([] { editImage.outputs[2].mixLevels[10] = 70; return 0; });
    openMixer();
    NumSpin *field = mixer->column(2)->cell(10)->field();
    typeOnly(field, typed);
    field->commitText();
    QCOMPARE(level(2, 10), stored);
    QCOMPARE(mixer->column(2)->cell(10)->slider()->value(), stored);
}

void TestSourceDialogs::mixerShowsBoundedLevelWithoutWriting()
{
    locked([] { editImage.outputs[5].mixLevels[12] = 150; return 0; });
    // The model holds 150, but field and slider stop at 100. Opening the mixer or walking through
    // its cells must not write that bounded value back.
    openMixer();
    MixControl *cell = mixer->column(5)->cell(12);
    QCOMPARE(cell->field()->value(), 100);
    QCOMPARE(cell->slider()->value(), 100);
    QVERIFY(GuiTest::RangeWarnings::texts().isEmpty());
    // Focus in and out commits the untouched text: the stored value stays.
    cell->field()->setFocus();
    QTRY_VERIFY(cell->isFocused());
    mixer->column(5)->cell(13)->field()->setFocus();
    QTRY_VERIFY(!cell->isFocused());
    QCOMPARE(level(5, 12), 150);
    // An edit writes.
    cell->slider()->setValue(99, true);
    // 99 differs from the 100 on screen, so this is a real change and replaces the stored 150.
    QCOMPARE(level(5, 12), 99);
}

void TestSourceDialogs::mixerKeyboardWraps()
{
    setSystem([](SystemBlockData &b) { b.mainSource = 0; }); // rows 2 and 3 locked
    makeWindow();
    openMixer();
    QVERIFY(QTest::qWaitForWindowActive(mixer));
    const QList<NumSpin *> fields = mixer->enabledFields();
    // 24 rows less the hidden 6 and 7 leave 22, less the locked 2 and 3 leave 20, times 16 outputs
    // makes 320 fields. They are ordered column by column and from top to bottom, so the last one
    // is row 23 of output 15.
    QCOMPARE(fields.size(), 16 * (22 - 2));
    NumSpin *first = mixer->column(0)->cell(0)->field();
    NumSpin *second = mixer->column(0)->cell(1)->field();
    NumSpin *last = mixer->column(15)->cell(23)->field();
    QCOMPARE(fields.first(), first);
    QCOMPARE(fields.last(), last);

    // Right on the last field goes to the first one and Left goes back, so the order forms a ring.
    // The further Left is an ordinary step up to row 22.
    last->setFocus();
    GuiTest::key(last, Qt::Key_Right);
    QTRY_VERIFY(first->hasFocus());
    GuiTest::key(first, Qt::Key_Left);
    QTRY_VERIFY(last->hasFocus());
    GuiTest::key(last, Qt::Key_Left);
    QTRY_VERIFY(mixer->column(15)->cell(22)->field()->hasFocus());

    // Return commits and moves on; the row of the new field is marked.
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    typeOnly(first, QStringLiteral("33"));
    GuiTest::key(first, Qt::Key_Return);
    QCOMPARE(level(0, 0), 33);
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(selectedMixRow, 1);
    // The locked rows are passed over.
    GuiTest::key(second, Qt::Key_Right);
    QTRY_VERIFY(mixer->column(0)->cell(4)->field()->hasFocus());
    // Other keys are not the mixer's.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // The false result tells the caller that the key was not used and should take its normal
    // course.
    QVERIFY(!mixer->KeyNavigate(&up));
}

// A full refresh while the mixer is open re-reads it 200 ms later; one that comes as the
// mixer closes must not reach the deleted dialog.
void TestSourceDialogs::mixerRefreshAroundClosing()
{
    makeWindow();
    QPointer<MixInputDlg> seen;
    bool reread = false;
    // Queued before the click on the mixer button, because that click does not return until the
    // mixer is closed.
    insideModalRun([&] {
        seen = w->mixerDlg();
        QVERIFY(seen);
        // The mixer's modal run ends whatever a check below finds.
        struct Closer {
            MixInputDlg *dialog;
            // A failing QVERIFY returns from the lambda at once and would skip a close written at
            // its end, leaving the test stuck in the modal run. The destructor runs on that path
            // as well.
            ~Closer() { dialog->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click(); }
        } closer{seen};
        locked([] { editImage.outputs[1].mixLevels[9] = 77; return 0; });
        w->RefreshAll();
        // Level 77 is written straight to the model, so it can appear on screen only through the
        // delayed re-read. The limit of 1000 ms leaves ample room for its 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(seen->column(1)->cell(9)->field()->value() == 77, 1000);
        reread = true;
        w->RefreshAll(); // its re-read is due after the mixer has gone
    });
    GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_Mixer"))->click();
    // Still false if the lambda did not run or stopped at a failed check.
    QVERIFY(reread);
    QVERIFY(!w->mixerDlg());
    QTRY_VERIFY(!seen);
    // 300 ms outlasts the 200 ms delay of the second refresh, so its re-read falls due within this
    // wait, with the dialog already deleted.
    QTest::qWait(300);
    QVERIFY(!MixInputDlg::current());
}

// --- Main window -----------------------------------------------------------------------

void TestSourceDialogs::languageSwitchRetranslatesOpenWindows()
{
    setSystem([](SystemBlockData &b) {
        b.mainSource = 1;
        b.auxSource = 255;
    });
    makeWindow();
    w->SLOT_OpenInputSourceDlg();
    w->SLOT_OpenAudioMixDlg();
    // The test refreshes nothing after this call: the open dialogs and the panel must pick up the
    // new language by themselves, both in fixed labels and in texts that depend on data, such as
    // "Coaxial" for source 1 and "OFF" for 255.
    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(w->sourceDlg()->windowTitle(), QStringLiteral("Input source type selection"));
    QCOMPARE(w->sourceDlg()->form().QWidget_Title_Label->text(), QStringLiteral("Main source selection"));
    QCOMPARE(w->sourceDlg()->form().QB_AUX->text(), QStringLiteral("AUX"));
    QCOMPARE(w->auxSourceDlg()->windowTitle(), QStringLiteral("Mix  source selection"));
    QCOMPARE(w->auxSourceDlg()->form().QLabel_MainGainWeeken->text(), QStringLiteral("Main source attenuation"));
    QCOMPARE(w->auxSourceDlg()->form().QBtn_OFF->text(), QStringLiteral("OFF"));
    QCOMPARE(w->auxSourceDlg()->form().QSpin_MainSourceDec->suffix(), QStringLiteral("%"));
    const MainGain_Dlg *panel = w->masterGainPanel();
    QCOMPARE(panel->form().MGainlabelTitle->text(), QStringLiteral("Main source"));
    QCOMPARE(panel->form().MixGainLabel->text(), QStringLiteral("Mix source"));
    QCOMPARE(panel->form().MainGainlabel->text(), QStringLiteral("Master Volume"));
    QCOMPARE(panel->form().QMain_Gain_Button->text(), QStringLiteral("Coaxial"));
    QCOMPARE(panel->form().QAudioMix->text(), QStringLiteral("OFF"));
}

void TestSourceDialogs::hiAuxSwitchPlacedBesideInputs15And16()
{
    setSystem([](SystemBlockData &b) { b.inputPairFlags[7] = 0; });
    makeWindow();
    w->SLOT_ResetInCtrl_Postion();
    myPushButton *button = w->hiAuxButton();
    QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("InputWidgetContents"));
    QCOMPARE(button->size(), QSize(30, 18));
    QVERIFY(!button->isSelected()); // the AUX pair
    // Strip 17 is analog input 15, as the three digital inputs take 0 to 2.
    const QRect strip = w->inputStrip(17)->geometry();
    // The button sits 16 pixels below the middle of the strip. QRect::bottom() is top + height - 1
    // and the division drops the fraction: a strip at 100 with a height of 40 gives (100 + 139) /
    // 2 + 16 = 135.
    QCOMPARE(button->pos(), QPoint(InputColumnPositions.switchX, (strip.top() + strip.bottom()) / 2 + 16));
    setSystem([](SystemBlockData &b) { b.inputPairFlags[7] = 1; });
    w->RefreshAll();
    QVERIFY(button->isSelected());
}

// --- First-run guide --------------------------------------------------------------------

void TestSourceDialogs::guideHidesAndShowsWindowAndShakes()
{
    setSystem([](SystemBlockData &b) { b.mainSource = 2; });
    makeWindow();
    firstRun = true;
    bool checked = false;
    QPoint start, end;
    insideModalRun([&] {
        AudioSetDlg *guide = w->guideDlg();
        QVERIFY(guide);
        // The guide's modal run ends whatever a check below finds.
        struct Closer {
            AudioSetDlg *dialog;
            ~Closer() { dialog->form().QB_CloseDlg->click(); }
        } closer{guide};
        QVERIFY(guide->isGuideMode());
        QVERIFY(!w->isVisible());
        checked = guide->sourceButtons()[2]->isChecked();
        start = guide->pos();
        // The shake is an animation that exists as a child of the dialog only while it runs, so
        // finding one means the guide is shaking.
        auto shaking = [guide] { return guide->findChild<QPropertyAnimation *>() != nullptr; };
        emit guide->ncActive(true); // activation does nothing
        QVERIFY(!shaking());
        emit guide->ncActive(false);
        QVERIFY(shaking());
        QTRY_VERIFY_WITH_TIMEOUT(!shaking(), 5000); // two runs of 500 ms, then deleted
        // The second shake begins after the first animation is gone, so both run in full and both
        // count towards the end position.
        emit guide->ncActive(false);
        QTRY_VERIFY_WITH_TIMEOUT(!shaking(), 5000);
        end = guide->pos();
    });
    w->SLOT_Show_First_GuideDlg();
    QVERIFY(checked);
    // The position is taken before the first shake and after the second: together the two move the
    // guide 6 pixels left and 6 up.
    QCOMPARE(end - start, QPoint(-6, -6));
    // A guide that has been shown and closed clears the flag, unlike the skipped one in
    // guideSkippedAfterRecall().
    QVERIFY(!firstRun);
    QVERIFY(!w->guideDlg());
    QVERIFY(w->isVisible()); // the guide hid the window; it is shown again
}

void TestSourceDialogs::guideSkippedAfterRecall()
{
    makeWindow();
    firstRun = true;
    presetRecalled = true;
    w->SLOT_Show_First_GuideDlg(); // would run a modal loop otherwise
    // The recall holds the guide back and is used up by doing so. firstRun stays set, because the
    // guide has not been shown.
    QVERIFY(!presetRecalled);
    QVERIFY(w->isVisible());
    QVERIFY(firstRun);
}

QUORVEL_TEST_MAIN(TestSourceDialogs)
#include "tst_sourcedialogs.moc"
