// The main window's own commands against the simulated device: the options menu, the channel
// menu with copy and paste across a link group, the input and output type questions, the
// factory reset, the about box and the advanced settings. Boxes are answered through their seam.

#include "app/StartupSettings.h"
#include "base/GlobalConfig.h"
#include "base/SetLanguage.h"
#include "controls/FramelessWindow.h"
#include "controls/MenuPicker.h"
#include "controls/myPushButton.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "outputs/SetLinkDlg.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "inputs/InputTitleDlg.h"
#include "inputs/MixInputDlg.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/Advanced_Dlg.h"
#include "services/LoadDisplayDlg.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "services/ShowMsgBox.h"
#include "mainwindow/UpgradeDlg.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutEQControls.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "analysis/SignalGenDlg.h"
#include "tests/scenes/SceneLinkFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

#include <cstring>

using namespace SceneLink;

namespace {

// Queue the answer before the action that raises a box: the call that shows it takes the queued
// answer and returns, so text, kind, button set and answer can be read from here on the next line.
GuiTest::MsgBoxes &boxes = GuiTest::MsgBoxes::instance();

// What a popup menu showed, and the entry chosen in it (-1: none, the menu is closed).
struct MenuSeen
{
    // One element per action, in menu order, so texts, enabled and data share their indices with
    // the `choose` argument of answerMenu.
    QStringList texts;
    QList<bool> enabled;
    // The data of an entry as text. For the copy entry the tests expect "0_3_5" on input 5 and
    // "0_4_6" on output 6: the middle number tells the side, the last one the channel.
    QStringList data;
    bool shown = false;
    // Tests that expect no menu wait for this flag. A false `shown` alone could also mean that the
    // timer has not fired yet.
    bool looked = false; // the answering timer has run, whether a menu was up or not
};

// Answers the next popup menu: records it, closes it and triggers entry `choose`, as a click
// on the entry does (the menu closes first). `then` runs after the entry's work has started.
void answerMenu(MenuSeen *seen, int choose)
{
    // Arm this before the call that opens the menu. That call blocks in the menu's own event loop,
    // and only a timer already running can fire inside it and let the call return. The lambda
    // writes through `seen`, so the object has to outlive the 20 ms even when no menu comes up.
    QTimer::singleShot(20, [seen, choose] {
        seen->looked = true;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen->shown = true;
        for (QAction *a : menu->actions()) {
            seen->texts << a->text();
            seen->enabled << a->isEnabled();
            seen->data << a->data().toString();
        }
        // Closing a menu chooses no entry, so the chosen action is triggered by hand afterwards.
        // With `choose` at -1 the step is left out and the menu is merely read.
        menu->close();
        // A disabled entry is recorded but not triggered. `choose` has to be below the number of
        // entries, because value() gives a null pointer for an index past the end and the result
        // is used at once.
        if (choose >= 0 && menu->actions().value(choose)->isEnabled())
            menu->actions().value(choose)->trigger();
    });
}

// Runs `action` on the next modal window of type T once it is shown, then closes it.
template <class T>
void whileModal(const std::function<void(T *)> &action)
{
    // As with answerMenu, arm this before the blocking call. The timer looks once, after 30 ms: if
    // no visible T exists then, `action` does not run and nothing is closed. That is later than
    // the 20 ms of answerMenu, so a dialog opened by a menu entry can be met when both are armed
    // together.
    QTimer::singleShot(30, [action] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<T *>(top); dialog && dialog->isVisible()) {
                action(dialog);
                // Closing ends the dialog's event loop, which lets the call under test return. The
                // action has run by then, so it can still read the dialog's widgets.
                dialog->close();
                return;
            }
        }
    });
}

// The constructor with a size makes a deep copy, so a snapshot taken here stays as it was while
// the model goes on changing. The comparison covers whole records byte for byte, and `size` must
// not exceed the record.
QByteArray recordBytes(const void *record, int size)
{
    return QByteArray(static_cast<const char *>(record), size);
}

// Indexed by output number and equally by analog input number, which is the input channel minus
// FirstAnalogInput. None of the entries is 0, the value of an empty position, so "clear" and
// "default" can be told apart on every channel.
const int defaultPositions[16] = {1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23};

QString factoryPath()
{
    // Worked out apart from the window's code, so that the path returned by CreateFactoryFile can
    // be compared with it.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/QZ_Factory_Default_Data.jsah");
}

} // namespace

// Qt Test runs init and cleanup around each test and each data row, while the fixture is set up
// once for the whole class. A row therefore starts with a reset model, empty settings and a new
// window, and no simulated device until the test links one.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void optionsEntriesAndLanguageRoundTrip();
    void optionsSignalsReachTheirDialogs();
    void channelMenuCopyEnablesPasteOfItsSideOnly();
    void rightClickOnStripControlOpensChannelMenu_data();
    void rightClickOnStripControlOpensChannelMenu();
    void pasteAcrossLinkGroupIsClamped();
    void pasteIntoBridgedOutputShowsOnPartner();
    void mixerEntryOpensMixMatrix();
    void rightPressBesideFocusedStrip_data();
    void rightPressBesideFocusedStrip();
    void outputTypeMenu_data();
    void outputTypeMenu();
    void inputTypeMenu_data();
    void inputTypeMenu();
    void factoryResetQuestion_data();
    void factoryResetQuestion();
    void factoryResetWritesWholeMachine();
    void factoryFileFreshInMissingDocumentsFolder();
    void factoryFileThatCannotBeWrittenIsReported();
    void factoryResetRechecksLink();
    void aboutTexts_data();
    void aboutTexts();
    void aboutBuiltAfreshFromTheMenu();
    void advancedDelayWrittenAsSystemId6();
    void advancedBoundsSwitchAndWheel();
    void pressOnWindowDropsLinkDialogs();
    void muteAndEqFollowLinkedOutputs();
    void bridgeCopiesLinkGroupAndReleaseClearsIt();

private:
    Fixture fx;
    // Made by the fixture in init and borrowed by the tests. cleanup sets it to null after the
    // teardown.
    Marlune *w = nullptr;
    // Returns a bool because a QVERIFY inside a helper would leave only the helper. Callers wrap
    // the call in QVERIFY so that the test itself stops.
    bool linkUp(quint32 seed = 1);
    GuiTest::Timing shortResetDelay{&GuiTimings::factoryResetDelayMs, 10};
};

void TestCommands::initTestCase()
{
    QVERIFY(fx.setUp());
}

void TestCommands::init()
{
    Fixture::resetModel();
    // The language test and the advanced settings test store values under this name. Without the
    // clearing, a stored language or switch would carry over into later tests.
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetting)).clear();
    w = fx.makeWindow();
    // As a filter on the application object, the window gets to see events meant for other widgets
    // before they do. It is installed again for each test because each has its own window.
    qApp->installEventFilter(w);
}

void TestCommands::cleanup()
{
    // The filter comes off first, while `w` still points to the window, because tearDown may
    // deliver events of its own.
    qApp->removeEventFilter(w);
    fx.tearDown();
    w = nullptr;
    // The language object, the global number and Qt's default locale are three separate states,
    // and the language test changes them all. They are put back here rather than at the end of
    // that test, since a failed check leaves a test early.
    SetLanguage::instance()->setLanguage(LanguageChinese);
    currentLanguage = LanguageChinese;
    QLocale::setDefault(QLocale::system());
}

bool TestCommands::linkUp(quint32 seed)
{
    // If the server does not start, no connection is tried. On success the first readout is over,
    // so a test may change the model straight away.
    return fx.startServer(seed) && fx.connectAndSettle();
}

// --- Options menu ---------------------------------------------------------------------------

void TestCommands::optionsEntriesAndLanguageRoundTrip()
{
    auto *options = GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"));
    QVERIFY(options);
    currentLanguage = LanguageChinese;

    MenuSeen seen;
    answerMenu(&seen, -1);
    // Returns only after answerMenu has closed the menu, which is why the results can be checked
    // without waiting.
    options->click();
    QVERIFY(seen.shown);
    QCOMPARE(seen.texts, (QStringList{"English", "输入联调设置", "输出联调设置", "固件更新", "恢复出厂设置", "关于"}));

    // Open windows follow the switch: EQ, crossover and delay dialogs, the generator.
    w->ShowInputEQDlg(4);
    w->SLOT_ShowOutputEQDlg(2);
    w->SLOT_ShowOutputHLPFDlg(2);
    w->SLOT_ShowDelayDlg(2);
    w->SLOT_Show_SignalGenDlg();
    const QList<QWidget *> open{static_cast<QWidget *>(w->inputEQDialog(4)), w->outputEQDialog(2),
                                w->outputCrossoverDialog(2), w->delayDlg(), w->signalGenerator()};
    QVERIFY(!open.contains(nullptr));
    // Gathers the title, the label texts and the button texts in child order. The order stays the
    // same as long as the widgets do, so two lists taken at different times can be compared entry
    // by entry.
    const auto shownTexts = [](const QWidget *window) {
        QStringList texts{window->windowTitle()};
        for (const QLabel *l : window->findChildren<QLabel *>())
            texts << l->text();
        for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
            texts << b->text();
        return texts;
    };
    QList<QStringList> chinese;
    for (QWidget *window : open)
        chinese << shownTexts(window);
    const QString inputTitleZh = w->inputEQDialog(4)->windowTitle();

    // Entry 0 names the language it switches to, not the current one, so the same entry serves
    // both directions: "English" while Chinese is shown and "中文" while English is shown.
    options->entry(0)->trigger();
    QCOMPARE(currentLanguage, int(LanguageEnglish));
    // QSettings objects of the same organisation and name share their values within a process, so
    // this one sees what the window's code stores without a sync.
    QSettings setting(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetting));
    // English is stored as 1 and Chinese as 2. A missing key would read as 0 here, so the check
    // also fails if nothing was stored.
    QCOMPARE(setting.value(QString::fromLatin1(settingsKeyLang)).toInt(), 1);
    QCOMPARE(options->entry(0)->text(), QStringLiteral("中文"));
    QCOMPARE(options->entry(5)->text(), QStringLiteral("About"));
    QCOMPARE(options->text(), QStringLiteral("Option"));
    // The name table is rebuilt along with the widgets. Index 3 is the first analog input, after
    // the three digital ones.
    QCOMPARE(inputNames[3], QStringLiteral("IN 1"));
    QVERIFY(w->inputEQDialog(4)->windowTitle() != inputTitleZh);
    // One changed text per window is enough here, since some texts may be the same in both
    // languages. The way back below is strict and compares every text.
    for (int i = 0; i < open.size(); ++i)
        QVERIFY2(shownTexts(open[i]) != chinese[i], qPrintable(open[i]->objectName()));

    // A restart on a Chinese system: the stored choice wins over the locale.
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    currentLanguage = 0;
    LoadStartupSettings();
    QCOMPARE(currentLanguage, int(LanguageEnglish));

    options->entry(0)->trigger();
    QCOMPARE(currentLanguage, int(LanguageChinese));
    QCOMPARE(setting.value(QString::fromLatin1(settingsKeyLang)).toInt(), 2);
    QCOMPARE(options->entry(0)->text(), QStringLiteral("English"));
    QCOMPARE(w->inputEQDialog(4)->windowTitle(), inputTitleZh);
    for (int i = 0; i < open.size(); ++i)
        QCOMPARE(shownTexts(open[i]), chinese[i]);
    // The mirror case: the locale now says English while the stored value is 2, and Chinese has to
    // remain.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    LoadStartupSettings();
    QCOMPARE(currentLanguage, int(LanguageChinese));
}

void TestCommands::optionsSignalsReachTheirDialogs()
{
    auto *options = GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"));
    QSignalSpy upgrade(options, &OptionsMenuBtn::openUpgradeDlg);
    QSignalSpy inLink(options, &OptionsMenuBtn::openInLinkDlg);
    QSignalSpy outLink(options, &OptionsMenuBtn::openOutLinkDlg);
    options->entry(1)->trigger();
    QCOMPARE(inLink.count(), 1);
    options->entry(2)->trigger();
    QCOMPARE(outLink.count(), 1);
    // The firmware entry opens the upgrade dialog.
    bool upgradeShown = false;
    // The upgrade dialog blocks the trigger below, so the closing timer is armed first. When the
    // trigger returns, the flag already tells whether the dialog was up.
    whileModal<UpgradeDlg>([&upgradeShown](UpgradeDlg *) { upgradeShown = true; });
    options->entry(3)->trigger();
    QCOMPARE(upgrade.count(), 1);
    QVERIFY(upgradeShown);
    QVERIFY(boxes.isEmpty());

    // The menu drops down from the button's bottom-left corner.
    QPoint at;
    // Replaces the showing of the menu: the function notes the position and returns null, which
    // chooses no entry. It refers to the local `at`, so it has to be taken out again before the
    // test ends.
    MenuPicker::set([&at](QMenu *, const QPoint &pos) {
        at = pos;
        return nullptr;
    });
    options->click();
    MenuPicker::set(nullptr);
    QCOMPARE(at, options->mapToGlobal(QPoint(0, options->height())));

    // The advanced settings stand behind a signal that no entry raises.
    bool advancedSeen = false;
    // While the dialog runs, the window's pointer must be this very dialog. Once the call has
    // returned it must be null again, so no later use meets a closed dialog.
    whileModal<Advanced_Dlg>([&](Advanced_Dlg *d) { advancedSeen = d == w->advancedDlg(); });
    options->On_Open_Advanced_Dlg();
    QVERIFY(advancedSeen);
    QVERIFY(!w->advancedDlg());
}

// --- Channel menu ---------------------------------------------------------------------------

void TestCommands::channelMenuCopyEnablesPasteOfItsSideOnly()
{
    QVERIFY(linkUp());
    auto rightClick = [](QWidget *strip) {
        auto *mute = GuiTest::find<QWidget>(strip, QStringLiteral("QB_Mute"));
        GuiTest::click(mute, mute->rect().center(), Qt::RightButton);
    };
    MenuSeen first;
    answerMenu(&first, 0); // copy
    rightClick(w->inputStrip(5));
    QVERIFY(first.shown);
    QCOMPARE(first.texts, (QStringList{"复制(Ctrl+C)", "粘贴(Ctrl+V)", "合频"}));
    // Nothing has been copied yet, so paste is off. After the copy from input 5 it is on for input
    // 11 but still off for output 2, because each side has a clipboard of its own.
    QCOMPARE(first.enabled, (QList<bool>{true, false, true}));
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(recordBytes(&inputClipboard, sizeof inputClipboard), recordBytes(&editImage.inputs[5], sizeof(InputChannel)));
    }

    MenuSeen input;
    answerMenu(&input, -1);
    rightClick(w->inputStrip(11));
    QCOMPARE(input.enabled, (QList<bool>{true, true, true}));

    MenuSeen output;
    answerMenu(&output, -1);
    rightClick(w->outputStrip(2));
    QVERIFY(output.shown);
    QCOMPARE(output.enabled, (QList<bool>{true, false, true}));
}

// A right click as the window system delivers it: press and release through the window handle,
// so the toolkit's own context-menu request takes part as it does for a user.
void TestCommands::rightClickOnStripControlOpensChannelMenu_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("menu"); // the copy entry's data
    for (const char *control : {"QEQButton", "QB_Delay", "QB_Phase", "QB_Mute", "QB_CH_TypeName", "QB_Link"})
        QTest::newRow(qPrintable(QStringLiteral("output ") + control)) << int(OutputSide) << 6 << control << "0_4_6";
    // The input strip rows have no delay control. Otherwise the controls are the same on both
    // sides.
    for (const char *control : {"QEQButton", "QB_Phase", "QB_Mute", "QB_CH_TypeName", "QB_Link"})
        QTest::newRow(qPrintable(QStringLiteral("input ") + control)) << int(InputSide) << 5 << control << "0_3_5";
}

void TestCommands::rightClickOnStripControlOpensChannelMenu()
{
    QFETCH(int, side);
    QFETCH(int, channel);
    QFETCH(QString, control);
    QFETCH(QString, menu);
    {
        // Every analog input and every output gets a position other than 0 first. A channel
        // without one is offered no channel menu, as the rows of rightPressBesideFocusedStrip
        // show.
        QMutexLocker lock(&dataLock);
        for (int a = 0; a < AnalogInputCount; ++a)
            SystemBlock.inputPositions[a] = uint8_t(defaultPositions[a]);
        for (int n = 0; n < OutputCount; ++n)
            SystemBlock.outputPositions[n] = uint8_t(defaultPositions[n]);
    }
    w->RefreshAll();
    w->SLOT_ResetInCtrl_Postion();
    w->SLOT_ResetOutCtrl_Postion();
    QWidget *strip = side == InputSide ? static_cast<QWidget *>(w->inputStrip(channel)) : w->outputStrip(channel);
    auto *target = GuiTest::find<QWidget>(strip, control);
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible() && target->isEnabled());
    QWindow *handle = w->windowHandle();
    QVERIFY(handle);
    // Events sent through the window handle carry window coordinates, so the centre of the control
    // is mapped from its own coordinates to those of `w`.
    const QPoint at = target->mapTo(w, target->rect().center());
    // Makes sure nothing covers the control at this point. Otherwise the press would reach another
    // widget and the row would test the wrong one.
    QCOMPARE(w->childAt(at), target);

    // Every menu that opens is recorded and closed, whenever it opens.
    MenuSeen seen;
    // A repeating timer takes the place of answerMenu because one right click could raise two
    // menus, one from the press and one from the context-menu request. The counter and `seen` are
    // declared before the timer, so they outlive it and its lambda.
    int menus = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            ++menus;
            seen.shown = true;
            for (QAction *a : open->actions()) {
                seen.texts << a->text();
                seen.data << a->data().toString();
            }
            open->close();
        }
    });
    closer.start(10);
    QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, at);
    QTRY_VERIFY(seen.shown);
    QTest::qWait(300); // past the link button's own menu delay: no second menu follows
    // A second menu would also have added its entries to the same lists, giving six texts instead
    // of three.
    QCOMPARE(menus, 1);
    QCOMPARE(seen.texts, (QStringList{"复制(Ctrl+C)", "粘贴(Ctrl+V)", "合频"}));
    QCOMPARE(seen.data.first(), menu);
}

void TestCommands::pasteAcrossLinkGroupIsClamped()
{
    QVERIFY(linkUp());
    {
        QMutexLocker lock(&dataLock);
        // Input 5 is the source. Inputs 7 and 9 share group 2, with gain and EQ linked, so a paste
        // into 7 has to move 9 as well. The group is entered both in the records and in the link
        // table.
        editImage.inputs[5].chGain = 600;
        editImage.inputs[5].bands[2].gain = 650;
        editImage.inputs[7].chGain = 200;
        editImage.inputs[9].chGain = 500;
        editImage.inputs[9].bands[2].gain = 700;
        editImage.inputs[7].linkGroup = editImage.inputs[9].linkGroup = 2;
        LinkTables.inputGroup[7] = LinkTables.inputGroup[9] = 2;
        LinkTables.inputOptions[LinkGain] = 1;
        LinkTables.inputOptions[LinkEq] = 1;
    }
    w->RefreshAll();
    w->ShowInputEQDlg(9);
    QVERIFY(fx.settle());
    // The old gain of this band comes from the simulated device and is not a fixed number. It has
    // to be read before the paste, because the change passed on to input 9 is 650 minus this
    // value.
    const int band2Of7 = editImage.inputs[7].bands[2].gain;

    MenuSeen copy;
    answerMenu(&copy, 0);
    w->ShowCopyPasteMenu(InputSide, 5, w->mapToGlobal(QPoint(100, 100)));
    MenuSeen paste;
    answerMenu(&paste, 1);
    w->ShowCopyPasteMenu(InputSide, 7, w->mapToGlobal(QPoint(100, 100)));
    QVERIFY(paste.shown);

    InputChannel expected7;
    {
        QMutexLocker lock(&dataLock);
        expected7 = editImage.inputs[5];
        // A paste overwrites the whole record except the link group. With the group of input 5
        // copied along, input 7 would drop out of the group that carries the change to input 9.
        expected7.linkGroup = 2; // the target keeps its own group
        QCOMPARE(recordBytes(&editImage.inputs[7], sizeof(InputChannel)), recordBytes(&expected7, sizeof expected7));
        // Input 9 moves by input 7's difference, within the ranges: 500 + 400 and 700 + (650 - band2Of7).
        QCOMPARE(int(editImage.inputs[9].chGain), qMin(500 + 400, ChannelGainMax));
        // Input 9 takes the difference, not the value. The channel gain of input 7 goes from 200
        // to 600, so 9 would reach 900 and stops at ChannelGainMax; copying the value would have
        // given 600.
        QCOMPARE(int(editImage.inputs[9].bands[2].gain), qBound(EqGainMin, 700 + 650 - band2Of7, EqGainMax));
    }
    // Both strips and the open EQ dialog show the new values.
    auto *gain9 = GuiTest::find<NumSpin>(w->inputStrip(9), QStringLiteral("QCHGain"));
    // The strip has to show the limited value, not the 900 from before the limit.
    QCOMPARE(gain9->value(), ChannelGainMax);
    QCOMPARE(GuiTest::find<NumSpin>(w->inputStrip(7), QStringLiteral("QCHGain"))->value(), 600);
    QVERIFY(w->inputEQDialog(9));

    // The device receives both records.
    QVERIFY(fx.settle());
    const DevSim::Model device = fx.server->snapshot();
    QCOMPARE(device.input(0, 7), recordBytes(&editImage.inputs[7], sizeof(InputChannel)));
    QCOMPARE(device.input(0, 9), recordBytes(&editImage.inputs[9], sizeof(InputChannel)));
}

// A paste into the first output of a bridged pair reaches the second through its copy, and the
// second's strip shows it as the first's does.
void TestCommands::pasteIntoBridgedOutputShowsOnPartner()
{
    QVERIFY(linkUp());
    {
        QMutexLocker lock(&dataLock);
        // Bridging is refused while an output of the pair has no position, so all outputs get one
        // before the bridge button is clicked.
        for (int n = 0; n < OutputCount; ++n)
            SystemBlock.outputPositions[n] = uint8_t(defaultPositions[n]);
        editImage.outputs[3].chGain = 420;
        editImage.outputs[12].chGain = 600;
    }
    w->RefreshAll();
    GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"))->click();
    QVERIFY(fx.settle());
    auto *partnerGain = GuiTest::find<NumSpin>(w->outputStrip(13), QStringLiteral("QCHGain"));
    // Bridging alone already copied output 12 to 13. The 420 expected later can therefore come
    // only from the paste into 12.
    QCOMPARE(partnerGain->value(), 600);

    MenuSeen copy;
    answerMenu(&copy, 0);
    w->ShowCopyPasteMenu(OutputSide, 3, w->mapToGlobal(QPoint(700, 100)));
    MenuSeen paste;
    answerMenu(&paste, 1);
    w->ShowCopyPasteMenu(OutputSide, 12, w->mapToGlobal(QPoint(700, 100)));
    QVERIFY(paste.shown);
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(editImage.outputs[13].chGain), 420);
    }
    QCOMPARE(GuiTest::find<NumSpin>(w->outputStrip(12), QStringLiteral("QCHGain"))->value(), 420);
    QCOMPARE(partnerGain->value(), 420);
}

void TestCommands::mixerEntryOpensMixMatrix()
{
    bool mixerShown = false;
    // Two timers work in turn: at 20 ms the menu is closed and its mixer entry triggered, and at
    // 30 ms the dialog opened by it is met and closed. The result is polled below because the
    // dialog may come up only after the menu call has returned.
    whileModal<MixInputDlg>([&](MixInputDlg *d) { mixerShown = d == w->mixerDlg(); });
    MenuSeen seen;
    answerMenu(&seen, 2);
    w->ShowCopyPasteMenu(OutputSide, 11, w->mapToGlobal(QPoint(700, 100)));
    QVERIFY(seen.shown);
    QTRY_VERIFY(mixerShown);
}

void TestCommands::rightPressBesideFocusedStrip_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("channel");
    // -1 leaves the positions alone. It is used for the digital input, which has no entry in the
    // position table.
    QTest::addColumn<int>("position"); // of the focused strip's channel
    QTest::addColumn<int>("column");   // 0 the inputs' span, 1 the outputs', 2 between them
    QTest::addColumn<QString>("menu"); // the copy entry's data, empty: no menu
    QTest::newRow("input with a position") << int(InputSide) << 5 << 9 << 0 << "0_3_5";
    QTest::newRow("digital input") << int(InputSide) << 1 << -1 << 0 << "0_3_1";
    QTest::newRow("input without a position") << int(InputSide) << 5 << 0 << 0 << "";
    QTest::newRow("output with a position") << int(OutputSide) << 3 << 8 << 1 << "0_4_3";
    QTest::newRow("output without a position") << int(OutputSide) << 3 << 0 << 1 << "";
    QTest::newRow("press between the columns") << int(InputSide) << 5 << 9 << 2 << "";
}

void TestCommands::rightPressBesideFocusedStrip()
{
    QFETCH(int, side);
    QFETCH(int, channel);
    QFETCH(int, position);
    QFETCH(int, column);
    QFETCH(QString, menu);
    // The input table starts at the first analog input, so a digital channel would give a negative
    // index. The -1 of that row keeps it out of here.
    if (position >= 0) {
        if (side == InputSide)
            SystemBlock.inputPositions[channel - FirstAnalogInput] = uint8_t(position);
        else
            SystemBlock.outputPositions[channel] = uint8_t(position);
    }
    w->SLOT_ResetInCtrl_Postion();
    w->SLOT_ResetOutCtrl_Postion();
    QWidget *strip = side == InputSide ? static_cast<QWidget *>(w->inputStrip(channel)) : w->outputStrip(channel);
    auto *box = GuiTest::find<NumSpin>(strip, QStringLiteral("QCHGain"));
    // The window chooses the channel by the focused strip and not by the place of the press, so
    // the focus must have arrived before the button goes down.
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    const int inputWidth = w->inputStrip(0)->width() - 1;
    // The two columns are 238 pixels apart. With an input width of 400, the presses fall at 60
    // inside the inputs, at 658, which is 20 into the outputs, and at 500 in the gap between them.
    const int x = column == 0 ? 60 : column == 1 ? inputWidth + 238 + 20 : inputWidth + 100;
    MenuSeen seen;
    answerMenu(&seen, -1);
    GuiTest::press(w, QPoint(x, 400), Qt::RightButton);
    // The press may return before the timer has run when no menu opens. Waiting here also keeps
    // `seen` alive until the timer has written to it.
    QTRY_VERIFY(seen.looked);
    QCOMPARE(seen.shown, !menu.isEmpty());
    if (seen.shown)
        QCOMPARE(seen.data.first(), menu);
}

// --- Channel types --------------------------------------------------------------------------

void TestCommands::outputTypeMenu_data()
{
    // The answer names are those of the general box seam and do not match this box's captions:
    // Next presses cancel, Skip presses clear and Cancel presses default.
    QTest::addColumn<int>("answer");
    // Buttons from the left: clear, default, cancel.
    QTest::newRow("cancel") << int(GuiTest::Answer::Next);
    QTest::newRow("close") << int(GuiTest::Answer::Close);
    QTest::newRow("return") << int(GuiTest::Answer::Return);
    QTest::newRow("clear") << int(GuiTest::Answer::Skip);
    QTest::newRow("default") << int(GuiTest::Answer::Cancel);
}

void TestCommands::outputTypeMenu()
{
    QFETCH(int, answer);
    QVERIFY(linkUp());
    {
        QMutexLocker lock(&dataLock);
        // Outputs 0, 5, 10 and 15 start empty and the others at 30 - n, for example 29 for output
        // 1 and 16 for output 14. No output starts at its default, so a "default" that skipped one
        // would show.
        for (int n = 0; n < OutputCount; ++n)
            SystemBlock.outputPositions[n] = uint8_t(n % 5 == 0 ? 0 : 30 - n);
        SystemBlock.bridge = 3;
        editImage.outputs[2].linkGroup = editImage.outputs[3].linkGroup = 4;
    }
    w->RefreshAll();
    // The two dialogs are left open on purpose. They must survive a cancel and be gone after clear
    // or default, since they show channels whose types have changed.
    w->SLOT_ShowOutputEQDlg(4);
    w->SLOT_ShowDelayDlg(0);
    QVERIFY(fx.settle());
    // Taken after the device is settled, so later differences come from the answer to the box and
    // not from writes still under way.
    const QByteArray before = recordBytes(&SystemBlock, sizeof(SystemBlockData));
    const QByteArray outputsBefore = recordBytes(editImage.outputs, sizeof editImage.outputs);

    boxes.queue(GuiTest::Answer(answer));
    GuiTest::find<QPushButton>(w->outputTitle(), QStringLiteral("QOutput_SetType"))->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("输出配置清空或恢复默认"));
    QCOMPARE(boxes.first().kind, 2);
    QCOMPARE(boxes.first().buttonSet, 5);
    QCOMPARE(boxes.first().autoCloseMs, 0);

    QMutexLocker lock(&dataLock);
    // The expectation follows the answer the box recorded, not the name of the row. Close and
    // return are thus checked by what they really gave.
    if (boxes.first().answer == AnswerCancel) {
        QCOMPARE(recordBytes(&SystemBlock, sizeof(SystemBlockData)), before);
        QCOMPARE(recordBytes(editImage.outputs, sizeof editImage.outputs), outputsBefore);
        QVERIFY(w->outputEQDialog(4));
        QVERIFY(w->delayDlg());
        return;
    }
    const bool clear = boxes.first().answer == AnswerClear;
    QVERIFY(clear || boxes.first().answer == AnswerDefault);
    for (int n = 0; n < OutputCount; ++n) {
        QCOMPARE(int(SystemBlock.outputPositions[n]), clear ? 0 : defaultPositions[n]);
        QCOMPARE(int(editImage.outputs[n].linkGroup), 0);
        QCOMPARE(LinkTables.outputGroup[n], 0);
    }
    QCOMPARE(int(SystemBlock.bridge), 0);
    QVERIFY(!w->outputEQDialog(4));
    QVERIFY(!w->delayDlg());
    const auto levels = [](int n) {
        QVector<int> l;
        for (uint8_t v : editImage.outputs[n].mixLevels)
            l << v;
        return l;
    };
    if (clear) {
        for (int n = 0; n < OutputCount; ++n)
            QCOMPARE(levels(n), QVector<int>(24, 0));
    } else {
        // The factory table: output 0 front left: left sources and analog input 1; outputs 12
        // and 13, bridged before, each by its own position: sources 0..5 at 50 and inputs 13
        // resp. 14; 14 and 15 the left resp. right sources and inputs 15 resp. 16.
        auto table = [](std::initializer_list<std::pair<int, int>> set) {
            // Sources that are not listed are expected at 0, so a level left over from the earlier
            // state also fails the comparison.
            QVector<int> l(24, 0);
            for (auto [source, level] : set)
                l[source] = level;
            return l;
        };
        QCOMPARE(levels(0), table({{0, 100}, {2, 100}, {4, 100}, {8, 100}}));
        QCOMPARE(levels(12), table({{0, 50}, {1, 50}, {2, 50}, {3, 50}, {4, 50}, {5, 50}, {20, 100}}));
        QCOMPARE(levels(13), table({{0, 50}, {1, 50}, {2, 50}, {3, 50}, {4, 50}, {5, 50}, {21, 100}}));
        QCOMPARE(levels(14), table({{0, 100}, {2, 100}, {4, 100}, {22, 100}}));
        QCOMPARE(levels(15), table({{1, 100}, {3, 100}, {5, 100}, {23, 100}}));
        const Crossover x13 = editImage.outputs[13].crossover;
        // Outputs 12 and 13 default to positions 19 and 20, whose crossovers differ: 5000 to 20000
        // and 200 to 5000. If the old bridge still copied, 13 would show the values of 12, so this
        // also checks that the bridge ended before the defaults were set.
        QCOMPARE((QList<int>{x13.hpFreq, x13.hpType, x13.hpSlope, x13.lpFreq, x13.lpType, x13.lpSlope}),
                 (QList<int>{200, 0, 7, 5000, 0, 1}));
        const Crossover x12 = editImage.outputs[12].crossover;
        QCOMPARE((QList<int>{x12.hpFreq, x12.hpType, x12.hpSlope, x12.lpFreq, x12.lpType, x12.lpSlope}),
                 (QList<int>{5000, 0, 1, 20000, 0, 1}));
    }
    // The link needs the data lock to send the changes, so settling while it is held here could
    // not finish. The early return above needs no unlock because the locker's destructor does it.
    lock.unlock();
    // The device holds the positions, the bridge byte and every record.
    QVERIFY(fx.settle());
    const DevSim::Model device = fx.server->snapshot();
    // In the system block the output positions take bytes 48 to 63, and the bridge byte is 71.
    QCOMPARE(device.systemBlock().mid(48, 16), recordBytes(SystemBlock.outputPositions, 16));
    QCOMPARE(int(uint8_t(device.systemBlock().at(71))), 0);
    QVERIFY(deviceHoldsRecords(device, 0, modelImage()));
}

void TestCommands::inputTypeMenu_data()
{
    outputTypeMenu_data();
}

void TestCommands::inputTypeMenu()
{
    QFETCH(int, answer);
    QVERIFY(linkUp());
    {
        QMutexLocker lock(&dataLock);
        // The positions run from 36 down to 21, none of them 0, so "clear" has to change every
        // analog input.
        for (int a = 0; a < AnalogInputCount; ++a)
            SystemBlock.inputPositions[a] = uint8_t(36 - a);
        // The outputs keep their default positions throughout. The mix levels checked at the end
        // depend on both sides, and so only the input side varies.
        for (int n = 0; n < OutputCount; ++n)
            SystemBlock.outputPositions[n] = defaultPositions[n];
        editImage.inputs[4].linkGroup = editImage.inputs[6].linkGroup = 3;
        editImage.inputs[4].crossover.hpFreq = 300;
        // Optical and Bluetooth linked too: every strip must show them leaving the group.
        editImage.inputs[0].linkGroup = editImage.inputs[2].linkGroup = 1;
        LinkTables.inputGroup[0] = LinkTables.inputGroup[2] = 1;
        LinkTables.inputGroup[4] = LinkTables.inputGroup[6] = 3;
    }
    w->RefreshAll();
    // Shows that the strip really displayed the group beforehand. Without it, the empty text
    // expected at the end would prove nothing.
    QCOMPARE(GuiTest::find<QPushButton>(w->inputStrip(2), QStringLiteral("QB_Link"))->text(), QStringLiteral("1"));
    w->ShowInputEQDlg(4);
    QVERIFY(fx.settle());
    const QByteArray before = recordBytes(&SystemBlock, sizeof(SystemBlockData));

    boxes.queue(GuiTest::Answer(answer));
    GuiTest::find<QPushButton>(w->inputTitle(), QStringLiteral("QB_SetInputType"))->click();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("输入配置清空或恢复默认"));
    QCOMPARE(boxes.first().kind, 2);
    QCOMPARE(boxes.first().buttonSet, 5);

    QMutexLocker lock(&dataLock);
    if (boxes.first().answer == AnswerCancel) {
        QCOMPARE(recordBytes(&SystemBlock, sizeof(SystemBlockData)), before);
        QCOMPARE(int(editImage.inputs[4].linkGroup), 3);
        QVERIFY(w->inputEQDialog(4));
        return;
    }
    const bool clear = boxes.first().answer == AnswerClear;
    for (int a = 0; a < AnalogInputCount; ++a) {
        QCOMPARE(int(SystemBlock.inputPositions[a]), clear ? 0 : defaultPositions[a]);
        const Crossover x = editImage.inputs[FirstAnalogInput + a].crossover;
        // Unlike the outputs, the inputs return to the full range of 20 to 20000 for both answers.
        // Input 4, set to 300 above, shows that this really happens.
        QCOMPARE((QList<int>{x.hpFreq, x.hpType, x.hpSlope, x.lpFreq, x.lpType, x.lpSlope}),
                 (QList<int>{20, 0, 1, 20000, 0, 1}));
    }
    for (int c = 0; c < InputCount; ++c) {
        QCOMPARE(int(editImage.inputs[c].linkGroup), 0);
        QCOMPARE(LinkTables.inputGroup[c], 0);
        // Every strip, the digital ones included, shows what the model now holds.
        auto *linkButton = GuiTest::find<QPushButton>(w->inputStrip(c), QStringLiteral("QB_Link"));
        QVERIFY2(linkButton->text().isEmpty() && !linkButton->isChecked(), qPrintable(QString::number(c)));
    }
    QVERIFY(!w->inputEQDialog(4));
    // Output 0 (front left) takes analog input 1 only while input 1 has its factory position.
    QCOMPARE(int(editImage.outputs[0].mixLevels[8]), clear ? 0 : 100);
    // Source 0 is digital and has no position to clear, so its level on the front left output is
    // 100 after either answer.
    QCOMPARE(int(editImage.outputs[0].mixLevels[0]), 100);
    lock.unlock();
    QVERIFY(fx.settle());
    const DevSim::Model device = fx.server->snapshot();
    // The input positions take bytes 32 to 47 of the system block, right before those of the
    // outputs.
    QCOMPARE(device.systemBlock().mid(32, 16), recordBytes(SystemBlock.inputPositions, 16));
    for (int c : {0, 2, 4, 6})
        QCOMPARE(int(uint8_t(device.input(0, c).at(int(offsetof(InputChannel, linkGroup))))), 0);
    QVERIFY(deviceHoldsRecords(device, 0, modelImage()));
}

// --- Factory reset --------------------------------------------------------------------------

void TestCommands::factoryResetQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("linkedDevice");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("no") << int(GuiTest::Answer::Cancel) << true << QStringList{"是否恢复出厂设置？"};
    QTest::newRow("closed") << int(GuiTest::Answer::Close) << true << QStringList{"是否恢复出厂设置？"};
    QTest::newRow("yes without a device") << int(GuiTest::Answer::Next) << false
                                          << QStringList{"是否恢复出厂设置？", "未找到设备！"};
}

void TestCommands::factoryResetQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, linkedDevice);
    QFETCH(QStringList, texts);
    if (linkedDevice)
        QVERIFY(linkUp());
    // A file left by an earlier test would make the check below fail, although this answer wrote
    // none.
    QFile::remove(factoryPath());
    boxes.queue(GuiTest::Answer(answer));
    GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"))->entry(4)->trigger();
    // The reset starts after a delay, shortened to 10 ms for this class, so the notice about the
    // missing device comes after the question has already returned.
    QTRY_COMPARE(boxes.texts(), texts);
    QCOMPARE(boxes.first().buttonSet, int(ButtonsNoYes));
    if (texts.size() > 1)
        QCOMPARE(boxes.last().autoCloseMs, 2200);
    QVERIFY(!QFile::exists(factoryPath()));
    QVERIFY(flagsClear());
}

void TestCommands::factoryResetWritesWholeMachine()
{
    QVERIFY(fx.startServer());
    // The device is set to program 3 before the connection, so the readout brings it into the
    // model. The return to program 0 is then a visible change on both sides.
    fx.server->withModel([](DevSim::Model &m) {
        QByteArray state(8, '\0');
        state[0] = 3;
        m.setProgramState(state);
    });
    QVERIFY(fx.connectAndSettle());
    QCOMPARE(int(SystemArea.state.currentProgram), 3);
    // The wait below uses this range as the sign that the reset has begun, so it must not hold
    // already.
    QVERIFY(w->loadingIndicator()->maxRange() != 257);
    // A user who never had a documents folder.
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).removeRecursively();

    boxes.queue(GuiTest::Answer::Next);
    GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"))->entry(4)->trigger();
    // The reset starts from a delayed call. Settling right after the trigger could find the link
    // idle and return before anything was loaded.
    QVERIFY(GuiTest::waitFor([this] { return w->loadingIndicator()->maxRange() == 257; }));
    QVERIFY(w->sourceGuarded());
    QVERIFY(fx.settle(20000));
    QCOMPARE(boxes.texts(), QStringList{"是否恢复出厂设置？"});

    // The file in the documents folder is the built-in scene.
    QFile resource(QStringLiteral(":/Theme/Default/FactoryDefaultData.jsah"));
    QFile copy(factoryPath());
    QVERIFY(resource.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), resource.readAll());

    // Model and device hold the factory settings, the six programs included; the program is
    // the custom one on both sides.
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(BytesToString(editImage.groupName, 16), QStringLiteral("Custom"));
        QCOMPARE(int(SystemArea.state.currentProgram), 0);
    }
    const DevSim::Model device = fx.server->snapshot();
    QCOMPARE(int(uint8_t(device.programState().at(0))), 0);
    // Group 0 is the current setting and groups 1 to ProgramCount are the stored programs, hence
    // the upper bound is included.
    for (int group = 0; group <= ProgramCount; ++group)
        QVERIFY2(deviceHoldsRecords(device, group, defaultsImage), qPrintable(QString::number(group)));
    // These are bytes 0 to 71, which end with the bridge byte.
    QCOMPARE(device.systemBlock().left(72), recordBytes(&SystemBlock, 72));
    QCOMPARE(fx.effectLabel(), QStringLiteral("当前音效：自定义"));
}

void TestCommands::factoryFileFreshInMissingDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The next line deletes the whole folder, so it first has to be certain that the path lies in
    // the private home of the tests and not in the user's own documents.
    QVERIFY(documents.startsWith(TestSupport::privateHome()));
    QDir(documents).removeRecursively();
    QVERIFY(!QFileInfo::exists(documents));
    const QString path = w->CreateFactoryFile();
    QCOMPARE(path, factoryPath());
    QVERIFY(QFileInfo(path).isFile());

    // An older, read-only copy is replaced by a fresh one.
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("stale");
    }
    // A plain overwrite or copy would fail on this file, so CreateFactoryFile has to remove it or
    // lift its protection first. The old file is closed by the end of the block before its
    // permissions change.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QCOMPARE(w->CreateFactoryFile(), path);
    // The old content had 5 bytes, so a size above 1000 shows that the built-in scene took its
    // place.
    QVERIFY(QFileInfo(path).size() > 1000);
    QVERIFY(QFileInfo(path).isWritable());
}

void TestCommands::factoryFileThatCannotBeWrittenIsReported()
{
    QVERIFY(linkUp());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents).removeRecursively();
    {
        // With a plain file of that name in the way, the folder cannot be created and the factory
        // file has no place to go. The block closes the file, which stays on disk with no content.
        QFile blocker(documents); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QByteArray name = recordBytes(editImage.groupName, 16);
    // Called directly and so without the question, which is why the error is the only box
    // expected.
    w->ResetFactory();
    // Done before the checks: a failed check leaves the test at once, and the blocking file would
    // then stand in the way of later tests.
    QFile::remove(documents);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, int(MsgError));
    QVERIFY(flagsClear());
    QCOMPARE(recordBytes(editImage.groupName, 16), name);
}

void TestCommands::factoryResetRechecksLink()
{
    // The device went away between the question and the reset: nothing is loaded or sent.
    const QByteArray before = recordBytes(&editImage, sizeof editImage);
    // No device was linked in this test, so the reset meets a missing link although no question
    // came first. The whole image is compared, not only the group name.
    w->ResetFactory();
    QCOMPARE(boxes.texts(), QStringList{"未找到设备！"});
    QVERIFY(flagsClear());
    QCOMPARE(recordBytes(&editImage, sizeof editImage), before);
}

// --- About ----------------------------------------------------------------------------------

void TestCommands::aboutTexts_data()
{
    QTest::addColumn<QByteArray>("deviceText");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("model");
    QTest::newRow("no device") << QByteArray() << QString() << "Quorvel";
    QTest::newRow("serial trimmed") << QByteArray("   Quorvel QZ-0042   ") << "MPQZ-PV1.00" << "S/N: Quorvel QZ-0042";
    // The start of the text is compared with letter case. If it does not match, the fixed name is
    // shown instead of the serial number.
    QTest::newRow("other letter case") << QByteArray("quorvel QZ-0042") << "MPQZ-PV1.00" << "Quorvel";
    // The length has to be given, since a literal without it would end at its zero byte. It is 9
    // characters, the zero and 6 more, so 16. The dialog must stop at the zero.
    QTest::newRow("after the zero byte") << QByteArray("Quorvel 7\0Hidden", 16) << "MPQZ-PV1.00" << "S/N: Quorvel 7";
}

void TestCommands::aboutTexts()
{
    QFETCH(QByteArray, deviceText);
    QFETCH(QString, version);
    QFETCH(QString, model);
    deviceVersion = version;
    // The text is copied without an ending zero, so clearing the whole field first supplies it and
    // removes what a longer text of an earlier row left behind.
    std::memset(SystemArea.info.text, 0, sizeof SystemArea.info.text);
    std::memcpy(SystemArea.info.text, deviceText.constData(), size_t(deviceText.size()));
    AboutDlg about;
    QCOMPARE(GuiTest::find<QLabel>(&about, QStringLiteral("QLabel_About_ModleName"))->text(), model);
    QCOMPARE(GuiTest::find<QLabel>(&about, QStringLiteral("QLabel_About_DrivceVersion"))->text(), version);
    QCOMPARE(GuiTest::find<QLabel>(&about, QStringLiteral("QLabel_About_softwareVersion"))->text(),
             QStringLiteral("PPQZ-PV1.00"));
    QCOMPARE(about.size(), QSize(370, 240));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(FramelessWindow::of(&about) && FramelessWindow::of(&about)->options().dragBottom == 24);
    deviceVersion.clear();
}

void TestCommands::aboutBuiltAfreshFromTheMenu()
{
    // With the simulated device: its identification and text, then without it.
    QVERIFY(fx.startServer());
    // Set before the connection, because the text reaches the model through the readout made on
    // connecting.
    fx.server->withModel([](DevSim::Model &m) { m.setDeviceText(QByteArray("  Quorvel SIM-77  ")); });
    QVERIFY(fx.connectAndSettle());
    auto *options = GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"));
    QStringList seen;
    // A QPointer turns null when its object is deleted, so the end of the test can tell whether
    // each dialog is gone without touching freed memory.
    QList<QPointer<AboutDlg>> dialogs;
    auto read = [&](AboutDlg *d) {
        dialogs << d;
        seen << GuiTest::find<QLabel>(d, QStringLiteral("QLabel_About_ModleName"))->text()
             << GuiTest::find<QLabel>(d, QStringLiteral("QLabel_About_DrivceVersion"))->text();
    };
    whileModal<AboutDlg>(read);
    options->entry(5)->trigger();
    fx.server->withModel([](DevSim::Model &m) { m.setDeviceText(QByteArray("Quorvel SIM-78")); });
    fx.server->unplug();
    // The loss of the link has to be noticed first. Plugging in again too early could leave the
    // old connection, and with it the old text, in place.
    QVERIFY(GuiTest::waitFor([] { return !linked(); }));
    QVERIFY(fx.server->plugIn() && fx.connectAndSettle());
    whileModal<AboutDlg>(read);
    options->entry(5)->trigger();
    QCOMPARE(seen, (QStringList{"S/N: Quorvel SIM-77", "MPQZ-PV1.00", "S/N: Quorvel SIM-78", "MPQZ-PV1.00"}));
    QTRY_VERIFY(!dialogs.at(0) && !dialogs.at(1)); // each deleted after its run
}

// --- Advanced settings ----------------------------------------------------------------------

void TestCommands::advancedDelayWrittenAsSystemId6()
{
    QVERIFY(linkUp());
    {
        QMutexLocker lock(&dataLock);
        // Byte 21 of the system block holds the delay. Comparing it with the readout first ties
        // the model's field to this byte.
        QCOMPARE(int(SystemBlock.powerOffDelay), int(uint8_t(fx.server->snapshot().systemBlock().at(21))));
        SystemBlock.powerOffDelay = 0;
    }
    // Setting the delay to 0 causes a write of its own. It is sent and cleared from the record
    // here, so the single frame counted later belongs to the wheel.
    QVERIFY(fx.settle());
    fx.server->clearReceived();
    QStringList texts;
    whileModal<Advanced_Dlg>([&](Advanced_Dlg *d) {
        auto *box = GuiTest::find<QSpinBox>(d, QStringLiteral("QSP_DelayOff"));
        texts << box->text();
        box->setFocus();
        // The focus arrives once the dialog's window is active, later on a loaded machine;
        // a box without it refuses the wheel.
        QTRY_VERIFY(box->hasFocus());
        // 120 is one notch of the wheel and one step of the box, from 0, shown as "关闭", to 1.
        GuiTest::wheel(box, 120);
        texts << box->text();
    });
    GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"))->On_Open_Advanced_Dlg();
    QCOMPARE(texts, (QStringList{"关闭", "1秒"}));
    QVERIFY(fx.settle());
    const QList<DevSim::Frame> sent = requests(*fx.server);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(int(sent.first().kind), int(DevSim::Write));
    QCOMPARE(int(sent.first().dataType), int(DevSim::SystemData));
    // In a system write the channel field carries the system id. Id 6 covers bytes 16 to 63, so
    // the delay at byte 21 travels in it.
    QCOMPARE(int(sent.first().channel), 6);
    QCOMPARE(int(uint8_t(fx.server->snapshot().systemBlock().at(21))), 1);
}

void TestCommands::advancedBoundsSwitchAndWheel()
{
    QVERIFY(linkUp());
    SystemBlock.powerOffDelay = 255;
    ledChaserOn = false;
    QVERIFY(fx.settle());
    fx.server->clearReceived();
    auto *d = new Advanced_Dlg;
    d->show();
    QCOMPARE(d->size(), QSize(280, 188));
    QVERIFY(FramelessWindow::of(d) && !FramelessWindow::of(d)->options().resizable);
    auto *box = GuiTest::find<QSpinBox>(d, QStringLiteral("QSP_DelayOff"));
    QCOMPARE(box->text(), QStringLiteral("255秒"));
    // 255 is the top of a byte. One more step has to stop there, since 256 stored in a byte would
    // become 0 and switch the delay off. The step down from 0 below checks the other end.
    d->stepDelayUp();
    QCOMPARE(int(SystemBlock.powerOffDelay), 255);
    // The wheel over the box without the focus leaves it alone.
    QVERIFY(!box->hasFocus());
    GuiTest::wheel(box, -120);
    QCOMPARE(box->value(), 255);
    box->setValue(0);
    QCOMPARE(int(SystemBlock.powerOffDelay), 0);
    d->stepDelayDown();
    QCOMPARE(int(SystemBlock.powerOffDelay), 0);
    QCOMPARE(box->text(), QStringLiteral("关闭"));

    // Typing stores every value the box accepts on the way.
    QList<int> stored;
    // Slots run in the order of their connection, so this one comes after the dialog's own and
    // reads the value already stored. It is connected only now to leave the earlier changes out of
    // the list.
    connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [&stored] { stored << SystemBlock.powerOffDelay; });
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Selecting everything lets the first key replace the shown text. The box then accepts 2 and
    // after it 27, and both reach the model.
    box->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(box->findChild<QLineEdit *>(), QStringLiteral("27"));
    QCOMPARE(stored, (QList<int>{2, 27}));
    QCOMPARE(box->text(), QStringLiteral("27秒"));

    auto *sw = GuiTest::find<QPushButton>(d, QStringLiteral("QBtn_MQ_Switch"));
    QSettings setting(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetting));
    sw->click();
    QCOMPARE(setting.value(QString::fromLatin1(settingsKeyMqFlag)).toBool(), true);
    QVERIFY(ledChaserOn);
    sw->click();
    QCOMPARE(setting.value(QString::fromLatin1(settingsKeyMqFlag)).toBool(), false);
    QVERIFY(!ledChaserOn);
    QVERIFY(fx.settle());
    // The switch is the program's own; only the delay went out.
    for (const DevSim::Frame &f : requests(*fx.server))
        QCOMPARE(int(f.channel), 6);
    delete d;
}

// --- Services the neighbouring windows rely on -----------------------------------------------

void TestCommands::pressOnWindowDropsLinkDialogs()
{
    // Opened from the options menu; a left press on the window drops both unconfirmed, the first
    // press after a choice in the channel menu included.
    auto *options = GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"));
    options->entry(1)->trigger();
    options->entry(2)->trigger();
    // Guarded pointers are needed because the press is expected to delete both dialogs. Polling
    // them afterwards also allows for a deletion that is put off to the event loop.
    QPointer<SetLinkDlg> in = w->inputTitle()->linkOptionsDialog();
    QPointer<SetLinkDlg> out = w->outputTitle()->linkDialog();
    QVERIFY(in && out);
    MenuSeen seen;
    // The entry chosen is copy, which changes nothing in the dialogs. It serves to bring a popup
    // menu up and down before the press.
    answerMenu(&seen, 0);
    w->ShowCopyPasteMenu(InputSide, 2, w->mapToGlobal(QPoint(100, 100)));
    QVERIFY(seen.shown);
    GuiTest::click(w, QPoint(640, 700));
    QTRY_VERIFY(!in && !out);
}

void TestCommands::muteAndEqFollowLinkedOutputs()
{
    {
        QMutexLocker lock(&dataLock);
        for (int n : {4, 5}) {
            editImage.outputs[n].linkGroup = 3;
            LinkTables.outputGroup[n] = 3;
        }
        LinkTables.outputOptions[LinkMute] = 1;
        LinkTables.outputOptions[LinkEq] = 1;
    }
    w->RefreshAll();
    // Mute from the delay dialog (kind 1), switched through the link layer as the dialog does:
    // the linked output and both strips follow.
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        // The call returns every channel it changed, here the named output and its linked partner.
        // The window is handed this set so that it can refresh both strips.
        touched = SetChannelOn(OutputSide, 4, false);
    }
    QCOMPARE(touched, TouchedChannels({4, 5}));
    w->SLOT_CHMute_Clicked(4, 1, touched);
    QCOMPARE(int(editImage.outputs[5].channelOn), 0);
    for (int n : {4, 5}) // selected = sounding
        QVERIFY(!GuiTest::find<myPushButton>(w->outputStrip(n), QStringLiteral("QB_Mute"))->isSelected());

    // An EQ change of output 5 made elsewhere shows in the open EQ dialog of linked output 6.
    w->SLOT_ShowOutputEQDlg(5);
    OutputEQDlg *d = w->outputEQDialog(5);
    QVERIFY(d);
    editImage.outputs[5].bands[7].gain = 660;
    // Only output 4 is named although the band of 5 was changed in the model. The dialog of 5 must
    // be refreshed because the two share group 3.
    w->UpdataOutEQButtonSlot(4);
    bool shown = false;
    for (NumSpin *box : d->findChildren<NumSpin *>())
        shown = shown || box->value() == 660;
    QVERIFY(shown);

    // An edit in the open EQ dialog of output 4 reaches linked output 5 and shows in its dialog.
    w->SLOT_ShowOutputEQDlg(4);
    OutputEQDlg *e = w->outputEQDialog(4);
    QVERIFY(e);
    const int before = editImage.outputs[5].bands[9].gain;
    // The slider moves output 4 by 30 from its own value, and output 5 moves by the same 30 from
    // its own. The two gains need not be equal before or after.
    e->bandColumn(9)->gainSlider()->setValue(int(editImage.outputs[4].bands[9].gain) + 30, true);
    QCOMPARE(int(editImage.outputs[5].bands[9].gain), before + 30);
    QCOMPARE(d->bandColumn(9)->gainField()->value(), before + 30);
}


// The second output of a bridged pair is a byte copy of the first, its link group included, and
// the link table says the same; on release it leaves the group in the table, the record and on
// the device.
void TestCommands::bridgeCopiesLinkGroupAndReleaseClearsIt()
{
    QVERIFY(linkUp());
    const int linkByte = int(offsetof(OutputChannel, linkGroup));
    {
        QMutexLocker lock(&dataLock);
        for (int n = 0; n < OutputCount; ++n)
            SystemBlock.outputPositions[n] = uint8_t(defaultPositions[n]);
        // Set through the link layer, unlike the direct writes in other tests, because the
        // agreement of record and table is what this test is about.
        SetLinkGroup(OutputSide, 12, 2);
        SetLinkGroup(OutputSide, 4, 2);
        LinkTables.outputOptions[LinkGain] = 1;
    }
    w->RefreshAll();
    QVERIFY(fx.settle());
    auto *bridge = GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"));
    auto *partnerLink = GuiTest::find<QPushButton>(w->outputStrip(13), QStringLiteral("QB_Link"));
    bridge->click();
    QVERIFY(fx.settle());
    {
        const DevSim::Model device = fx.server->snapshot();
        // Both sides are compared as whole records. Everything of output 12 has to arrive in 13,
        // its link group 2 included.
        QCOMPARE(device.output(0, 13), device.output(0, 12));
        QCOMPARE(int(uint8_t(device.output(0, 13).at(linkByte))), 2);
        QMutexLocker lock(&dataLock);
        QCOMPARE(LinkTables.outputGroup[13], 2);
        QCOMPARE(recordBytes(&editImage.outputs[13], sizeof(OutputChannel)),
                 recordBytes(&editImage.outputs[12], sizeof(OutputChannel)));
    }
    QCOMPARE(partnerLink->text(), QStringLiteral("2"));

    // A gain edit on a linked output reaches the first output and, through the copy, its partner.
    GuiTest::find<NumSpin>(w->outputStrip(4), QStringLiteral("QCHGain"))->stepUpTyped();
    // A link edit passes over the partner: it keeps following the first output.
    {
        QMutexLocker lock(&dataLock);
        // Output 13 is the copy in the bridged pair, so an edit of its own group is refused and
        // touches nothing. Group 3 given to output 12 is reported for both and reaches 13 as well.
        QVERIFY(SetLinkGroup(OutputSide, 13, 5).isEmpty());
        QCOMPARE(SetLinkGroup(OutputSide, 12, 3), (TouchedChannels{12, 13}));
        QCOMPARE(LinkTables.outputGroup[13], 3);
    }
    QVERIFY(fx.settle());
    {
        const DevSim::Model device = fx.server->snapshot();
        QCOMPARE(device.output(0, 13), device.output(0, 12));
        QCOMPARE(int(uint8_t(device.output(0, 13).at(linkByte))), 3);
    }

    bridge->click(); // released
    QVERIFY(fx.settle());
    {
        const DevSim::Model device = fx.server->snapshot();
        // Only the second output leaves the group. Output 12 keeps group 3, so its other links
        // outlast the bridge.
        QCOMPARE(int(uint8_t(device.output(0, 13).at(linkByte))), 0);
        QCOMPARE(int(uint8_t(device.output(0, 12).at(linkByte))), 3);
        QMutexLocker lock(&dataLock);
        QCOMPARE(LinkTables.outputGroup[13], 0);
        QCOMPARE(int(editImage.outputs[13].linkGroup), 0);
        QCOMPARE(LinkTables.outputGroup[12], 3);
    }
    QVERIFY(partnerLink->text().isEmpty());
    QVERIFY(!partnerLink->isChecked());
}

QUORVEL_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
