// Start-up settings, the device claim and the whole link as the main window runs it, against
// the simulated device on a private virtual bus. Message boxes are answered through their seam.

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "app/StartupSettings.h"
#include "base/ThemeLoader.h"
#include "controls/ModalLoops.h"
#include "controls/NumSpin.h"
#include "controls/QCustomProgressbar.h"
#include "controls/myPushButton.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/DeviceLink.h"
#include "device/HidNotifier.h"
#include "services/LoadDisplayDlg.h"
#include "mainwindow/Marlune.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "outputs/OutputDlg.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "inputs/InputEQDlg.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "analysis/SignalGenDlg.h"
#include "tools/devsim/DevSimServer.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"
#include "tests/support/GuiTest.h"
#include "tests/support/InTheWay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QMutexLocker>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <functional>
#include <memory>
#include <utility>

namespace {

GuiTest::MsgBoxes &boxes = GuiTest::MsgBoxes::instance();

QSettings usbStore()
{
    return QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupUsb));
}

QString storedClaim()
{
    return usbStore().value(QString::fromLatin1(settingsKeyUsbPath)).toString();
}

int closeUsbLines = 0;
QtMessageHandler previousHandler = nullptr;

void countCloseUsb(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("CloseUSB") && qstrcmp(context.category, "quorvel.link") == 0)
        ++closeUsbLines;
    else if (previousHandler)
        previousHandler(type, context, message);
}

// The window ends the application's event loop as it closes; run and end one here, as main
// would, so that the next test's event loops run again.
void endEventLoopAgain()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Runs the events posted until now: what is asked for here comes after them in the queue.
bool deliverPosted()
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
    return GuiTest::waitFor([reached] { return *reached; }, 5000);
}

bool isLinked()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked != 0;
}

// The range warnings on screen, whether shown as passing notices or (before) as modal boxes.
QList<QMessageBox *> shownRangeWarnings()
{
    QList<QMessageBox *> shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(top);
        if (box && box->isVisible() && box->text() == QStringLiteral("Pos数据错误！"))
            shown << box;
    }
    return shown;
}

// The channel dialogs that a re-link closes, opened on channel 0 and looked up again.
enum class ChannelDialog { InputEq, OutputEq, Crossover, Delay };

void openDialog(Marlune *w, ChannelDialog which)
{
    switch (which) {
    case ChannelDialog::InputEq: w->ShowInputEQDlg(0); break;
    case ChannelDialog::OutputEq: w->SLOT_ShowOutputEQDlg(0); break;
    case ChannelDialog::Crossover: w->SLOT_ShowOutputHLPFDlg(0); break;
    case ChannelDialog::Delay: w->SLOT_ShowDelayDlg(0); break;
    }
}

QWidget *openedDialog(Marlune *w, ChannelDialog which)
{
    switch (which) {
    case ChannelDialog::InputEq: return w->inputEQDialog(0);
    case ChannelDialog::OutputEq: return w->outputEQDialog(0);
    case ChannelDialog::Crossover: return w->outputCrossoverDialog(0);
    case ChannelDialog::Delay: return w->delayDlg();
    }
    return nullptr;
}

void addDialogRows(const char *suffix = "")
{
    const std::pair<const char *, ChannelDialog> dialogs[] = {{"input EQ", ChannelDialog::InputEq},
                                                             {"output EQ", ChannelDialog::OutputEq},
                                                             {"crossover", ChannelDialog::Crossover},
                                                             {"delay", ChannelDialog::Delay}};
    for (const auto &d : dialogs)
        QTest::newRow(qPrintable(QString::fromLatin1(d.first) + QString::fromLatin1(suffix))) << int(d.second);
}

// Every byte of the device's settings 0xFF: every value out of every range. With `placed` the
// outputs keep speaker positions 1..16, so that the delay dialog shows their delays too.
void makeHostile(DevSim::Server *server, bool placed = false)
{
    server->withModel([placed](DevSim::Model &m) {
        QByteArray system(DevSim::SystemBlockSize, '\xff');
        if (placed) {
            system[int(offsetof(SystemBlockData, outputCount))] = char(OutputCount);
            for (int p = 0; p < OutputCount; ++p)
                system[int(offsetof(SystemBlockData, outputPositions)) + p] = char(p + 1);
        }
        m.setSystemBlock(system);
        for (int c = 0; c < DevSim::InputChannels; ++c)
            m.setInput(0, c, QByteArray(DevSim::InputRecordSize, '\xff'));
        for (int c = 0; c < DevSim::OutputChannels; ++c)
            m.setOutput(0, c, QByteArray(DevSim::OutputRecordSize, '\xff'));
    });
}

} // namespace

class TestMarluneLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupLanguage_data();
    void startupLanguage();
    void staleClaimRemovedWhenWindowIsBuilt();
    void languageSwitchRetranslates();
    void linkSettings_data();
    void linkSettings();
    void linkSettingsSavedBack();

    void noDeviceManualConnectComplainsAutomaticIsSilent();
    void messagesCloseThemselves();
    void connectIdentifiesAndReadsEverything();
    void connectButtonToggles();
    void removalEndsLinkAndResetsTemperature();
    void removalOfAnotherDeviceChangesNothing();
    void deviceBackWhileRemovalIsReportedKeepsItsPath();
    void lifecycleWaitsForQuestionBox();
    void lateRemovalBehindBoxLeavesNextDeviceLinked();
    void lifecycleWaitsForEveryBriefLoop_data();
    void lifecycleWaitsForEveryBriefLoop();
    void closedDialogOutlivesLoopItWasClosedIn_data();
    void closedDialogOutlivesLoopItWasClosedIn();
    void replugWithRangeWarningOpen_data();
    void replugWithRangeWarningOpen();
    void hostileFlappingDeviceShowsOneWarningAtATime();
    void flappingDeviceLeavesMemoryAndStackFlat();
    void deviceThatDiedIsLinkedAgainWhenBack();
    void arrivalConnects();
    void arrivalConnectsOnceAndNotDuringUpgrade();
    void arrivalOfForeignDeviceComplains();
    void deviceHeldElsewhereCannotBeClaimed();
    void claimedPathIsSkipped();
    void wrongIdentificationEndsLink();
    void lostLinkDuringUpgradeReportsFailure();
    void closeUsbLineCanBeSilenced();
    void closingEndsLink_data();
    void closingEndsLink();
    void settingsFileInTheWay_data();
    void settingsFileInTheWay();

    void temperatureColourAndGuard();
    void outOfRangeTemperatureWarnsOnce();
    void fullReadCompletesModel();
    void emptyProgramRecalledIsWrittenBack();
    void processBarCoversWindow();
    void lateProgressOfEndedLinkLeavesVeilHidden_data();
    void lateProgressOfEndedLinkLeavesVeilHidden();
    void effectName_data();
    void effectName();
    void outputCountHidesStrips();

private:
    Marlune *makeWindow();
    bool startServer(quint32 seed = 1);
    bool connectAndRead();
    QLabel *effectLabel() const { return w->findChild<QLabel *>("QLabel_CurEffName"); }
    myPushButton *connectButton() const { return w->findChild<myPushButton *>("QBtn_USB_Connect"); }
    NumSpin *temperatureBox() const { return w->findChild<NumSpin *>("spinBox_temp"); }

    SimBus bus;
    DevSim::Server *server = nullptr;
    Marlune *w = nullptr;
    GuiTest::Timing shortFade{&GuiTimings::closeFadeMs, 20};
};

void TestMarluneLink::initTestCase()
{
    QVERIFY(bus.isValid());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    previousHandler = qInstallMessageHandler(countCloseUsb);
}

void TestMarluneLink::init()
{
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    upgradeArmed = false;
    boxes.reset();
    closeUsbLines = 0;
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetting)).clear();
    usbStore().clear();
}

void TestMarluneLink::cleanup()
{
    noticeTestObserver = GuiTest::recordNotice; // a test that failed may have left its own
    delete w;
    w = nullptr;
    bus.stopAll();
    server = nullptr;
    SetLanguage::instance()->setLanguage(2);
    QLocale::setDefault(QLocale::system());
}

Marlune *TestMarluneLink::makeWindow()
{
    w = new Marlune;
    w->RefreshAll();
    w->show();
    return w;
}

bool TestMarluneLink::startServer(quint32 seed)
{
    server = bus.start(QStringLiteral("sim1"), seed);
    return server != nullptr;
}

bool TestMarluneLink::connectAndRead()
{
    connectButton()->click();
    DataCommunication *comm = w->deviceLink()->comm();
    if (!comm)
        return false;
    QueuedCount done(comm, &DataCommunication::reDataOver);
    return done.wait(5000);
}

// --- Start-up -------------------------------------------------------------------------------

void TestMarluneLink::startupLanguage_data()
{
    QTest::addColumn<QVariant>("storedLang");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("guideFlag");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("firstRun");

    QTest::newRow("0 on a Chinese system") << QVariant(0) << "zh_CN" << QVariant(true) << 2 << false;
    QTest::newRow("0 on an English system") << QVariant(0) << "en_US" << QVariant(false) << 1 << true;
    QTest::newRow("missing on a German system") << QVariant() << "de_DE" << QVariant() << 1 << true;
    QTest::newRow("missing on a Taiwanese system") << QVariant() << "zh_TW" << QVariant() << 2 << true;
    QTest::newRow("2 on an English system") << QVariant(2) << "en_US" << QVariant(true) << 2 << false;
    QTest::newRow("1 on a Chinese system") << QVariant(1) << "zh_CN" << QVariant(false) << 1 << true;
}

void TestMarluneLink::startupLanguage()
{
    QFETCH(QVariant, storedLang);
    QFETCH(QString, locale);
    QFETCH(QVariant, guideFlag);
    QFETCH(int, language);
    QFETCH(bool, firstRun);

    QSettings setting(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetting));
    if (storedLang.isValid())
        setting.setValue(QString::fromLatin1(settingsKeyLang), storedLang);
    if (guideFlag.isValid())
        setting.setValue(QString::fromLatin1(settingsKeyCloseGuide), guideFlag);
    setting.sync();
    QLocale::setDefault(QLocale(locale));

    LoadStartupSettings();
    QCOMPARE(currentLanguage, language);
    QCOMPARE(::firstRun, firstRun);
    QCOMPARE(int(SystemBlock.guideClosed), firstRun ? 0 : 1);
    // The resolved language is not written back.
    QCOMPARE(setting.value(QString::fromLatin1(settingsKeyLang)), storedLang);

    makeWindow();
    const QString optical = language == 1 ? QStringLiteral("Optical") : QStringLiteral("光纤");
    QCOMPARE(inputNames[0], optical);
    QCOMPARE(w->findChild<QPushButton *>("QBtn_Mixer")->text(), language == 1 ? QStringLiteral("Mixer") : QStringLiteral("合频"));
}

void TestMarluneLink::languageSwitchRetranslates()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(inputNames[3], QStringLiteral("IN 1"));
    QCOMPARE(outputNames[15], QStringLiteral("OUT 16"));
    QCOMPARE(w->findChild<QLabel *>("MCUPresetlabel")->text(), QStringLiteral("Equipment temperature"));
    QCOMPARE(w->findChild<QPushButton *>("QB_File_Menu")->text(), QStringLiteral("File (F)"));
    QVERIFY(effectLabel()->text().startsWith(QStringLiteral("Now sound effects: ")));
    QCOMPARE(w->windowTitle(), QStringLiteral("Quorvel"));
    SetLanguage::instance()->setLanguage(2);
    QCOMPARE(inputNames[3], QStringLiteral("输入1"));
    QVERIFY(effectLabel()->text().startsWith(QStringLiteral("当前音效：")));
}

void TestMarluneLink::staleClaimRemovedWhenWindowIsBuilt()
{
    usbStore().setValue(QString::fromLatin1(settingsKeyUsbPath), bus.filePath("0483-5750-0200-gone.sock"));
    makeWindow();
    QVERIFY(!usbStore().contains(QString::fromLatin1(settingsKeyUsbPath)));
}

void TestMarluneLink::linkSettings_data()
{
    QTest::addColumn<QVariant>("boolSetLink");
    QTest::addColumn<QString>("inputText");
    QTest::addColumn<QString>("outputText");
    QTest::addColumn<QString>("inputOptions");
    QTest::addColumn<QString>("outputOptions");
    QTest::addColumn<QString>("storedInput");

    QTest::newRow("nothing stored") << QVariant() << "" << "" << "110010" << "110010" << "014";
    QTest::newRow("false, stored texts ignored") << QVariant(false) << "2" << "3" << "110010" << "110010" << "2";
    QTest::newRow("true, texts used") << QVariant(true) << "25" << "0a5" << "001001" << "100001" << "25";
    QTest::newRow("true, digits above 5 ignored") << QVariant(true) << "79" << "3" << "000000" << "000100" << "79";
}

void TestMarluneLink::linkSettings()
{
    QFETCH(QVariant, boolSetLink);
    QFETCH(QString, inputText);
    QFETCH(QString, outputText);
    QFETCH(QString, inputOptions);
    QFETCH(QString, outputOptions);
    QFETCH(QString, storedInput);

    QSettings setLink(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetLink));
    setLink.clear();
    if (boolSetLink.isValid())
        setLink.setValue(QString::fromLatin1(settingsKeySetLink), boolSetLink);
    if (!inputText.isEmpty())
        setLink.setValue(QString::fromLatin1(settingsKeyInputLink), inputText);
    if (!outputText.isEmpty())
        setLink.setValue(QString::fromLatin1(settingsKeyOutputLink), outputText);
    setLink.sync();
    std::memset(LinkTables.inputOptions, 0, sizeof LinkTables.inputOptions);
    std::memset(LinkTables.outputOptions, 0, sizeof LinkTables.outputOptions);

    LoadRegistrySettings();

    auto flags = [](const uint8_t *options) {
        QString s;
        for (int i = 0; i < LinkOptionCount; ++i)
            s += options[i] ? '1' : '0';
        return s;
    };
    QCOMPARE(flags(LinkTables.inputOptions), inputOptions);
    QCOMPARE(flags(LinkTables.outputOptions), outputOptions);
    setLink.sync();
    QCOMPARE(setLink.value(QString::fromLatin1(settingsKeyInputLink)).toString(), storedInput);
    QVERIFY(!firmwareFolder.isEmpty());
}

void TestMarluneLink::linkSettingsSavedBack()
{
    makeWindow();
    inputLinkText = QStringLiteral("02");
    outputLinkText = QStringLiteral("5");
    w->SLOT_Write_Regedit();
    QSettings setLink(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetLink));
    QCOMPARE(setLink.value(QString::fromLatin1(settingsKeyInputLink)).toString(), QStringLiteral("02"));
    QCOMPARE(setLink.value(QString::fromLatin1(settingsKeyOutputLink)).toString(), QStringLiteral("5"));
    QCOMPARE(setLink.value(QString::fromLatin1(settingsKeySetLink)).toBool(), true);
}

// --- Connecting -----------------------------------------------------------------------------

void TestMarluneLink::noDeviceManualConnectComplainsAutomaticIsSilent()
{
    makeWindow();
    w->SLOT_AutoConnectUSB();
    QVERIFY(boxes.isEmpty());

    connectButton()->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("未找到设备！")});
    QCOMPARE(boxes.first().title, QStringLiteral("警告"));
    QVERIFY(!connectButton()->isSelected());
    QVERIFY(!isLinked());
    // Nothing found also forgets any old claim and names the product in the store.
    QCOMPARE(usbStore().value(QString::fromLatin1(settingsKeyUsbName)).toString(), QStringLiteral("Quorvel"));
}

void TestMarluneLink::messagesCloseThemselves()
{
    makeWindow();
    QElapsedTimer shown;
    shown.start();
    connectButton()->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("未找到设备！")});
    QCOMPARE(boxes.first().autoCloseMs, 2000);
    QVERIFY(currentNotice());
    // Closed by its own timer: not before its time, and by itself (a loaded machine may be late).
    QTRY_VERIFY_WITH_TIMEOUT(!currentNotice(), 10000);
    QVERIFY2(shown.elapsed() >= 1950, qPrintable(QString::number(shown.elapsed())));
    QVERIFY(startServer());
    QTRY_VERIFY(isLinked()); // its arrival connects on its own
    QVERIFY(boxes.size() == 1);
    QueuedCount done(w->deviceLink()->comm(), &DataCommunication::reDataOver);
    QVERIFY(done.wait(5000));
    // Timed from the unplug, as the first from the click: a late look only adds to it.
    shown.restart();
    server->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 8000);
    QCOMPARE(boxes.last().text, QStringLiteral("USB连接已断开！"));
    QCOMPARE(boxes.last().autoCloseMs, 2200);
    QTRY_VERIFY_WITH_TIMEOUT(!currentNotice(), 10000);
    QVERIFY2(shown.elapsed() >= 2100, qPrintable(QString::number(shown.elapsed())));
}

void TestMarluneLink::connectIdentifiesAndReadsEverything()
{
    QVERIFY(startServer(7));
    makeWindow();
    LoadDisplayDlg *indicator = w->loadingIndicator();
    QVERIFY(indicator->isHidden());

    connectButton()->click();
    DataCommunication *comm = w->deviceLink()->comm();
    QVERIFY(comm);
    QVERIFY(connectButton()->isSelected());
    QueuedCount steps(comm, &DataCommunication::submitPersent);
    // The indicator as each update leaves it (queued after the window's own queued handler):
    // the last one's fade may be over, and the indicator reset, before the test looks again.
    QList<int> shown;
    QObject scope; // ends the recording with this test
    connect(comm, &DataCommunication::submitPersent, &scope, [&] { shown << indicator->progressWidget()->progress(); },
            Qt::QueuedConnection);
    QueuedCount done(comm, &DataCommunication::reDataOver);
    QVERIFY(done.wait(5000));
    QVERIFY(boxes.isEmpty());

    // The bulk read is numbered 1..45 and the indicator counts against that; the updates
    // are coalesced, the last one exact.
    QTRY_COMPARE(steps.last, 45);
    QVERIFY(steps.count <= 45);
    QCOMPARE(indicator->maxRange(), 45);
    QTRY_COMPARE(shown.size(), steps.count);
    QCOMPARE(shown.last(), 45);
    QTRY_VERIFY(indicator->isHidden());

    const DevSim::Model device = server->snapshot();
    {
        QMutexLocker lock(&dataLock);
        for (int c = 0; c < InputCount; ++c)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(&editImage.inputs[c]), sizeof(InputChannel)), device.input(0, c));
        for (int c = 0; c < OutputCount; ++c)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(&editImage.outputs[c]), sizeof(OutputChannel)), device.output(0, c));
        // What was read counts as sent, so nothing read is written back as an edit.
        QVERIFY(std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) == 0);
        QVERIFY(std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) == 0);
    }
    QCOMPARE(storedClaim(), server->socketPath());
    QCOMPARE(devicePath, server->socketPath());
    QVERIFY(server->isConnected());

    // The meter polls that follow show the device temperature.
    QTRY_VERIFY(temperatureBox()->value() >= 37 && temperatureBox()->value() <= 43);
}

void TestMarluneLink::connectButtonToggles()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    QPointer<DataCommunication> comm = w->deviceLink()->comm();

    connectButton()->click();
    QVERIFY(!isLinked());
    QVERIFY(!connectButton()->isSelected());
    QVERIFY(comm.isNull() || comm->isFinished());
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("USB连接已断开！")});
    QCOMPARE(boxes.last().title, QStringLiteral("USB连接已断开"));
    QVERIFY(storedClaim().isEmpty());
    QTRY_VERIFY(!server->isConnected());

    QVERIFY(connectAndRead());
    QVERIFY(connectButton()->isSelected());
    QCOMPARE(boxes.size(), 1);
}

void TestMarluneLink::removalEndsLinkAndResetsTemperature()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    QTRY_VERIFY(temperatureBox()->value() > 0);

    {
        // A recall and a scene write in progress when the device goes.
        QMutexLocker lock(&dataLock);
        RequestFlags.emptyProgramRecalled = 1;
        sceneWriteBusy = 1;
    }
    server->unplug();
    QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("USB连接已断开！")});
    QVERIFY(!isLinked());
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(RequestFlags.emptyProgramRecalled), 0);
        QCOMPARE(sceneWriteBusy, 0);
    }
    QCOMPARE(temperatureBox()->value(), 0);
    QVERIFY(!connectButton()->isSelected());
    QVERIFY(storedClaim().isEmpty());
    QVERIFY(devicePath.isEmpty());
    QVERIFY(w->loadingIndicator()->isHidden());
    QVERIFY(effectLabel()->text().isEmpty());
    QCOMPARE(closeUsbLines, 1);
    // The link is over: a second failure report changes nothing. Once the thread object is
    // gone, everything the thread had posted has been delivered.
    QTRY_VERIFY(w->deviceLink()->comm() == nullptr);
    QVERIFY(deliverPosted());
    QCOMPARE(boxes.size(), 1);
}

void TestMarluneLink::removalOfAnotherDeviceChangesNothing()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    auto *notifier = w->deviceLink()->findChild<HidNotifier *>();
    QVERIFY(notifier);
    // Connected after the link's own handlers: once these have seen it, so has the link.
    QSignalSpy arrived(notifier, &HidNotifier::deviceArrived);
    QSignalSpy removed(notifier, &HidNotifier::deviceRemoved);
    DevSim::Server *second = bus.start(QStringLiteral("sim2"));
    QVERIFY(second);
    QTRY_VERIFY(arrived.contains(QVariantList{second->socketPath()}));
    second->unplug();
    QTRY_VERIFY(removed.contains(QVariantList{second->socketPath()}));
    QVERIFY(deliverPosted());
    QVERIFY(isLinked());
    QVERIFY(boxes.isEmpty());
    QVERIFY(connectButton()->isSelected());
}

// The removal notice runs no event loop: the device coming back while it shows is linked
// again at once and keeps its path, and its next removal replaces the notice.
void TestMarluneLink::deviceBackWhileRemovalIsReportedKeepsItsPath()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    DeviceLink *link = w->deviceLink();
    const QString path = server->socketPath();

    link->onDeviceRemoved(path);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("USB连接已断开！")});
    QPointer<QMsgBox> first = currentNotice();
    QVERIFY(first);
    QVERIFY(!isLinked());
    QTRY_VERIFY(!server->isConnected());
    link->onDeviceArrived(path);
    QVERIFY(isLinked());
    QCOMPARE(devicePath, path);
    QCOMPARE(storedClaim(), path);
    QVERIFY(first && first->isVisible());

    link->onDeviceRemoved(path);
    QVERIFY(!isLinked());
    QCOMPARE(boxes.size(), 2);
    QVERIFY(devicePath.isEmpty());
    QVERIFY(currentNotice() && currentNotice() != first);
    QTRY_VERIFY(first.isNull());
}

// While a question box waits for its answer, the link's lifecycle waits for it: a removal and
// an arrival reported meanwhile run after the box has closed, in order, outside its loop.
void TestMarluneLink::lifecycleWaitsForQuestionBox()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    DeviceLink *link = w->deviceLink();
    const QString path = server->socketPath();
    bool linkedDuringBox = false;
    boxes.whileShown = [&](QMsgBox &) {
        link->onDeviceRemoved(path);
        link->onDeviceRemoved(path); // asked twice: runs once
        link->onDeviceArrived(path);
        QVERIFY(deliverPosted()); // whatever they posted has run in the box's loop
        linkedDuringBox = isLinked();
    };
    QCOMPARE(ShowMsgBox(QStringLiteral("?"), MsgWarning, ButtonsNoYes, 0), 0);
    QVERIFY(linkedDuringBox);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("?")});
    QTRY_COMPARE(boxes.size(), 2); // the removal notice, after the box
    QCOMPARE(boxes.last().text, QStringLiteral("USB连接已断开！"));
    QTRY_VERIFY(isLinked()); // then the arrival links again
    QCOMPARE(devicePath, path);
    QCOMPARE(boxes.size(), 2);
}

// With a question box open, the linked device fails, another device arrives, and only then is
// the first one's removal reported. After the answer the failure ends the first link and the
// arrival links the second device; the late removal belongs to a link that is over and must
// leave the new one alone.
void TestMarluneLink::lateRemovalBehindBoxLeavesNextDeviceLinked()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    DeviceLink *link = w->deviceLink();
    auto *notifier = link->findChild<HidNotifier *>();
    QVERIFY(notifier);
    QSignalSpy arrived(notifier, &HidNotifier::deviceArrived);
    QSignalSpy removed(notifier, &HidNotifier::deviceRemoved);
    const QString firstPath = server->socketPath();
    DevSim::Server *second = nullptr;
    int reads = 0;
    connect(link, &DeviceLink::linkStarted, this, [&](DataCommunication *comm) {
        connect(comm, &DataCommunication::reDataOver, this, [&] { ++reads; });
    });
    boxes.whileShown = [&](QMsgBox &) {
        QueuedCount failed(link->comm(), &DataCommunication::USB_Closed);
        server->crash(); // the socket file stays: the failure comes before any removal
        QVERIFY(failed.wait(5000));
        second = bus.start(QStringLiteral("sim2"), 2);
        QVERIFY(second);
        QTRY_VERIFY(arrived.contains(QVariantList{second->socketPath()}));
        QVERIFY(QFile::remove(firstPath)); // its node goes now: the removal is reported last
        QTRY_VERIFY(removed.contains(QVariantList{firstPath}));
        QVERIFY(deliverPosted());
        QVERIFY(isLinked()); // nothing ran inside the box
    };
    QCOMPARE(ShowMsgBox(QStringLiteral("?"), MsgWarning, ButtonsNoYes, 0), 0);
    QVERIFY(second);
    QTRY_COMPARE(reads, 1);
    QVERIFY(deliverPosted());
    QVERIFY(isLinked());
    QCOMPARE(devicePath, second->socketPath());
    QCOMPARE(storedClaim(), second->socketPath());
    QVERIFY(connectButton()->isSelected());
    QVERIFY(second->isConnected());
    QCOMPARE(closeUsbLines, 1);
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("?"), QStringLiteral("USB连接已断开！")}));
}

// Not only message boxes: a link event that arrives while any brief loop of the program is the
// innermost one (a menu, a file or print dialog) waits for it; inside a modal window that the
// link may close, it runs.
void TestMarluneLink::lifecycleWaitsForEveryBriefLoop_data()
{
    QTest::addColumn<QList<int>>("loops"); // kinds, outermost first: 0 brief, 1 window
    QTest::addColumn<bool>("linksInside");
    QTest::newRow("menu") << QList<int>{0} << false;
    QTest::newRow("modal window") << QList<int>{1} << true;
    QTest::newRow("box over a modal window") << QList<int>{1, 0} << false;
    QTest::newRow("window opened from a menu pick") << QList<int>{0, 1} << true;
}

void TestMarluneLink::lifecycleWaitsForEveryBriefLoop()
{
    QFETCH(QList<int>, loops);
    QFETCH(bool, linksInside);
    makeWindow();
    QVERIFY(startServer());
    QTRY_VERIFY(isLinked());
    QVERIFY(server->isConnected());
    DeviceLink *link = w->deviceLink();
    const QString path = server->socketPath();
    bool linkedInside;
    {
        std::vector<std::unique_ptr<ModalLoops::Scope>> open;
        for (int kind : loops)
            open.push_back(std::make_unique<ModalLoops::Scope>(kind ? ModalLoops::Kind::Window : ModalLoops::Kind::Brief));
        link->onDeviceRemoved(path);
        QTest::qWait(50);
        QCOMPARE(!isLinked(), linksInside);
        link->onDeviceArrived(path);
        QTest::qWait(100);
        linkedInside = isLinked() && link->comm();
        while (!open.empty())
            open.pop_back();
    }
    QVERIFY(linkedInside || !linksInside);
    QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("USB连接已断开！")});
    QTRY_VERIFY(isLinked());
}

// A re-link closes the channel dialogs, possibly from inside a loop that one of the dialog's
// own functions opened (a menu, a box): the dialog is closed at once but deleted only once that
// loop is over, or its function would go on in a deleted window.
void TestMarluneLink::closedDialogOutlivesLoopItWasClosedIn_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<bool>("brief");
    const std::pair<const char *, ChannelDialog> dialogs[] = {{"input EQ", ChannelDialog::InputEq},
                                                             {"output EQ", ChannelDialog::OutputEq},
                                                             {"crossover", ChannelDialog::Crossover},
                                                             {"delay", ChannelDialog::Delay}};
    for (const auto &d : dialogs) {
        QTest::newRow(qPrintable(QString::fromLatin1(d.first) + QStringLiteral(", menu"))) << int(d.second) << true;
        QTest::newRow(qPrintable(QString::fromLatin1(d.first) + QStringLiteral(", modal window"))) << int(d.second) << false;
    }
}

void TestMarluneLink::closedDialogOutlivesLoopItWasClosedIn()
{
    QFETCH(int, dialog);
    QFETCH(bool, brief);
    const auto which = ChannelDialog(dialog);
    makeWindow();
    openDialog(w, which);
    const QPointer<QWidget> opened = openedDialog(w, which);
    QVERIFY(opened);
    bool aliveAfterLoop = false;
    {
        const ModalLoops::Scope loop(brief ? ModalLoops::Kind::Brief : ModalLoops::Kind::Window);
        QEventLoop nested;
        QTimer::singleShot(0, w, [this] { w->CloseChannelDialogs(); });
        QTimer::singleShot(50, &nested, &QEventLoop::quit);
        nested.exec();
        aliveAfterLoop = !opened.isNull();
        QVERIFY(!opened || !opened->isVisible());
    }
    QVERIFY(aliveAfterLoop);
    QVERIFY(!openedDialog(w, which)); // forgotten at once
    QTRY_VERIFY(opened.isNull());
}

// A device whose settings are out of range: the dialog's first refresh shows the range warning;
// while it is up the device is unplugged and plugged in again, the re-link closes the dialog,
// and then the user answers the warning. The steps are driven by a timer, as a user's would
// arrive in whatever loop is running.
void TestMarluneLink::replugWithRangeWarningOpen_data()
{
    QTest::addColumn<int>("dialog");
    addDialogRows();
}

void TestMarluneLink::replugWithRangeWarningOpen()
{
    QFETCH(int, dialog);
    const auto which = ChannelDialog(dialog);
    QVERIFY(startServer());
    makeHostile(server, true);
    makeWindow();
    int reads = 0;
    connect(w->deviceLink(), &DeviceLink::linkStarted, this, [&](DataCommunication *comm) {
        connect(comm, &DataCommunication::reDataOver, this, [&] { ++reads; });
    });
    QVERIFY(connectAndRead());
    QTRY_COMPARE(reads, 1);
    NumSpin::setRangeWarningHandler(nullptr); // the real warning, as the user sees it

    int step = 0;
    int quietTicks = 0;
    int mostShown = 0;
    QPointer<QWidget> opened;
    QTimer::singleShot(0, w, [&] {
        openDialog(w, which);
    });
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        const QList<QMessageBox *> shown = shownRangeWarnings();
        mostShown = std::max(mostShown, int(shown.size()));
        switch (step) {
        case 0:
            opened = openedDialog(w, which);
            if (opened && !shown.isEmpty()) {
                server->unplug();
                step = 1;
            }
            break;
        case 1:
            if (!isLinked()) {
                server->plugIn();
                step = 2;
            }
            break;
        case 2:
            if (isLinked() && reads >= 2 && !openedDialog(w, which))
                step = 3;
            break;
        case 3:
            // The user answers what is shown until nothing is left.
            for (QMessageBox *box : shown)
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
            quietTicks = shown.isEmpty() ? quietTicks + 1 : 0;
            if (quietTicks >= 10)
                step = 4;
            break;
        default:
            break;
        }
    });
    driver.start();
    QTRY_COMPARE_WITH_TIMEOUT(step, 4, 20000);
    driver.stop();
    GuiTest::installSeams();
    QTRY_VERIFY(opened.isNull()); // closed by the re-link, and gone
    QTRY_VERIFY(shownRangeWarnings().isEmpty());
    QCOMPARE(mostShown, 1);
    QVERIFY(isLinked());
}

long residentKiB();

// A device with 0xFF in every byte that drops and comes back, nobody answering anything: one
// range warning on screen at most, never a loop inside another, windows, stack and memory
// flat. Eight seconds in CI; QUORVEL_FLAP_SECONDS=120 runs the long measurement.
void TestMarluneLink::hostileFlappingDeviceShowsOneWarningAtATime()
{
    const int seconds = qEnvironmentVariableIsSet("QUORVEL_FLAP_SECONDS") ? qEnvironmentVariableIntValue("QUORVEL_FLAP_SECONDS") : 8;
    QVERIFY(startServer());
    makeHostile(server);
    server->withModel([](DevSim::Model &m) { m.pinTemperature(255); });
    DevSim::Faults faults;
    faults.flapUpMs = 900;
    faults.flapDownMs = 150;
    server->setFaults(faults);
    NumSpin::setRangeWarningHandler(nullptr);
    makeWindow();
    int links = 0;
    connect(w->deviceLink(), &DeviceLink::linkStarted, this, [&] { ++links; });
    int reads = 0;
    connect(w->deviceLink(), &DeviceLink::linkStarted, this, [&](DataCommunication *comm) {
        connect(comm, &DataCommunication::reDataOver, this, [&] { ++reads; });
    });

    const char base = 0;
    const char *const baseAddress = &base;
    std::ptrdiff_t deepest = 0;
    int mostShown = 0;
    int deepestLoop = 0;
    int warningsSeen = 0;
    // Fires in whatever loop runs: inside a nested one it sees its level and its depth.
    QTimer probe;
    probe.setInterval(10);
    connect(&probe, &QTimer::timeout, this, [&] {
        const char here = 0;
        deepest = std::max(deepest, baseAddress - &here);
        deepestLoop = std::max(deepestLoop, QThread::currentThread()->loopLevel());
        const QList<QMessageBox *> boxes = shownRangeWarnings();
        mostShown = std::max(mostShown, int(boxes.size()));
        warningsSeen += boxes.isEmpty() ? 0 : 1;
        // Inside a warning's own loop nothing returns until it is answered: answer it, so
        // that the test ends and reports instead of hanging.
        if (QThread::currentThread()->loopLevel() > 0)
            for (QMessageBox *box : boxes)
                box->close();
    });
    probe.start();

    QElapsedTimer clock;
    clock.start();
    const qint64 total = qint64(seconds) * 1000;
    long warm = 0, highest = 0;
    int warmWindows = 0, mostWindows = 0;
    std::ptrdiff_t warmDepth = 0;
    qint64 nextReport = 15000;
    while (clock.elapsed() < total) {
        QTest::qWait(50);
        server->clearReceived();
        const long rss = residentKiB();
        const int windows = QApplication::topLevelWidgets().size();
        if (seconds > 60 && clock.elapsed() >= nextReport) {
            qInfo("%lld s: %d links, %d reads, resident %ld KiB, %d windows", clock.elapsed() / 1000, links, reads,
                  rss, windows);
            nextReport += 15000;
        }
        if (!warm && clock.elapsed() >= total / 3) {
            warm = rss;
            warmWindows = windows;
            warmDepth = deepest;
        }
        if (warm) {
            highest = std::max(highest, rss);
            mostWindows = std::max(mostWindows, windows);
        }
    }
    probe.stop();
    GuiTest::installSeams();
    qInfo("hostile flapping %d s: %d links, %d reads; resident %ld KiB after a third, %ld KiB highest after that; "
          "windows %d after a third, %d most after that; stack %td bytes after a third, %td at most",
          seconds, links, reads, warm, highest, warmWindows, mostWindows, warmDepth, deepest);
    QVERIFY2(reads >= 2, qPrintable(QString::number(reads)));
    QVERIFY(warningsSeen > 0);
    QCOMPARE(mostShown, 1);
    QCOMPARE(deepestLoop, 0);
    QVERIFY2(mostWindows <= warmWindows + 2, "windows pile up");
    QVERIFY2(deepest <= std::max<std::ptrdiff_t>(warmDepth, 8192) + 4096, "the stack grows from one loss to the next");
#ifndef QUORVEL_SANITIZER_BUILD // a sanitizer holds freed memory back: resident memory grows by design
    QVERIFY2(highest - warm < 4096 + seconds * 8, "resident memory grows with the losses");
#endif
}

// A device that died (its socket file left behind) ends the link with the lost-link notice;
// when it comes back under the same path the window links it again by itself.
void TestMarluneLink::deviceThatDiedIsLinkedAgainWhenBack()
{
    QVERIFY(startServer());
    DevSim::Faults faults;
    faults.dieAfter = 50;
    faults.reviveAfterMs = 400;
    server->setFaults(faults);
    makeWindow();
    // The link state as the notice comes: the device may be back, and linked, before the test
    // looks again.
    bool linkedAtNotice = true;
    noticeTestObserver = [&linkedAtNotice](QMsgBox &box) {
        GuiTest::recordNotice(box);
        linkedAtNotice = isLinked();
    };
    QVERIFY(connectAndRead());
    QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("USB连接已断开！")});
    noticeTestObserver = GuiTest::recordNotice;
    QVERIFY(!linkedAtNotice);
    QVERIFY(QFileInfo::exists(server->socketPath()));
    QTRY_VERIFY_WITH_TIMEOUT(server->isPlugged(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(isLinked() && server->isConnected(), 10000);
    QVERIFY(connectButton()->isSelected());
    QCOMPARE(devicePath, server->socketPath());
    QCOMPARE(boxes.size(), 1);
}

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A device that goes and comes back every half second: every loss is a notice that replaces
// the one before, no box runs inside another, and memory and stack stay flat. Six seconds in
// CI; QUORVEL_FLAP_SECONDS=120 runs the long measurement.
void TestMarluneLink::flappingDeviceLeavesMemoryAndStackFlat()
{
    const int seconds = qEnvironmentVariableIsSet("QUORVEL_FLAP_SECONDS") ? qEnvironmentVariableIntValue("QUORVEL_FLAP_SECONDS") : 6;
    QVERIFY(startServer());
    DevSim::Faults faults;
    faults.flapUpMs = 400;
    faults.flapDownMs = 100;
    server->setFaults(faults);
    makeWindow();
    int links = 0;
    connect(w->deviceLink(), &DeviceLink::linkStarted, this, [&] { ++links; });

    const char base = 0;
    const char *const baseAddress = &base;
    QElapsedTimer clock;
    clock.start();
    const qint64 total = qint64(seconds) * 1000;
    std::ptrdiff_t deepest[2] = {0, 0}; // stack depth at a notice, first and second half
    int notices = 0;
    int mostVisible = 0;
    bool nested = false;
    noticeTestObserver = [&](QMsgBox &) {
        const char here = 0;
        const int half = clock.elapsed() < total / 2 ? 0 : 1;
        deepest[half] = std::max(deepest[half], baseAddress - &here);
        ++notices;
        nested = nested || modalBoxRunning();
        int visible = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            visible += qobject_cast<QMsgBox *>(top) && top->isVisible() ? 1 : 0;
        mostVisible = std::max(mostVisible, visible);
    };
    long warm = 0, highest = 0;
    qint64 nextReport = 15000;
    while (clock.elapsed() < total) {
        QTest::qWait(50);
        server->clearReceived(); // the simulator's own request log lives in this process too
        const long rss = residentKiB();
        if (seconds > 60 && clock.elapsed() >= nextReport) { // the long run shows its course
            qInfo("%lld s: %d links, resident %ld KiB", clock.elapsed() / 1000, links, rss);
            nextReport += 15000;
        }
        if (!warm && clock.elapsed() >= total / 3)
            warm = rss;
        if (warm)
            highest = std::max(highest, rss);
    }
    const long end = residentKiB();
    noticeTestObserver = GuiTest::recordNotice;
    qInfo("flapping %d s: %d links, %d notices; resident %ld KiB after a third, %ld KiB highest after that, %ld KiB at "
          "the end; stack at a notice %td bytes (first half) and %td bytes (second half)",
          seconds, links, notices, warm, highest, end, deepest[0], deepest[1]);
    QVERIFY2(links >= seconds, qPrintable(QString::number(links)));
    QVERIFY(notices >= links - 1);
    QVERIFY(!nested);
    QCOMPARE(mostVisible, 1);
    QVERIFY(deepest[0] > 0 && deepest[0] < 256 * 1024);
    // A notice can come through a timer or a socket notifier, a few KiB apart; a box nested in
    // the one before would add a whole event loop per loss on top of the deepest of those.
    QVERIFY2(deepest[1] <= std::max<std::ptrdiff_t>(deepest[0], 8192) + 4096,
             "the stack grows from one loss to the next");
#ifndef QUORVEL_SANITIZER_BUILD // a sanitizer holds freed memory back: resident memory grows by design
    QVERIFY2(highest - warm < 2048 + seconds * 4, "resident memory grows with the losses");
#endif
}

void TestMarluneLink::arrivalConnects()
{
    makeWindow();
    QVERIFY(startServer());
    QTRY_VERIFY(isLinked());
    QTRY_VERIFY(server->isConnected());
    QVERIFY(boxes.isEmpty());
    QVERIFY(connectButton()->isSelected());
}

// An arrival while an upgrade is armed links nothing (the upgrade opens the device itself); once
// it is over, an arrival links the device, and the same arrival reported again starts no second
// link.
void TestMarluneLink::arrivalConnectsOnceAndNotDuringUpgrade()
{
    makeWindow();
    DeviceLink *link = w->deviceLink();
    QSignalSpy started(link, &DeviceLink::linkStarted);
    upgradeArmed = true;
    auto *notifier = link->findChild<HidNotifier *>();
    QVERIFY(notifier);
    QSignalSpy arrived(notifier, &HidNotifier::deviceArrived);
    QVERIFY(startServer());
    const QString path = server->socketPath();
    QTRY_VERIFY(arrived.contains(QVariantList{path}));
    QVERIFY(deliverPosted());
    QVERIFY(!isLinked());
    QCOMPARE(started.count(), 0);

    upgradeArmed = false;
    link->onDeviceArrived(path);
    QTRY_VERIFY(isLinked());
    link->onDeviceArrived(path);
    QVERIFY(deliverPosted());
    QCOMPARE(started.count(), 1);
    QCOMPARE(devicePath, path);
    QVERIFY(boxes.isEmpty());
}

void TestMarluneLink::arrivalOfForeignDeviceComplains()
{
    makeWindow();
    DevSim::ServerOptions foreign = bus.options(QStringLiteral("keyboard"));
    foreign.vendorId = 0x046d;
    QVERIFY(bus.start(foreign));
    QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("未找到设备！")});
    QVERIFY(!isLinked());
}

void TestMarluneLink::deviceHeldElsewhereCannotBeClaimed()
{
    QVERIFY(startServer());
    // Another running copy holds the device; it has also removed our claim, as each copy does
    // when it starts.
    std::unique_ptr<HidDevice> otherCopy = Hid::open(server->socketPath());
    QVERIFY(otherCopy);
    makeWindow();
    connectButton()->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("未找到设备！")});
    QVERIFY(!isLinked());
    QVERIFY(devicePath.isEmpty());
    QVERIFY(storedClaim().isEmpty());
}

void TestMarluneLink::claimedPathIsSkipped()
{
    QVERIFY(startServer());
    makeWindow();
    // A claim written after this window was built belongs to a copy that runs now.
    usbStore().setValue(QString::fromLatin1(settingsKeyUsbPath), server->socketPath());
    connectButton()->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("未找到设备！")});
    QVERIFY(!server->isConnected());
    QCOMPARE(storedClaim(), server->socketPath());
}

void TestMarluneLink::wrongIdentificationEndsLink()
{
    QVERIFY(startServer());
    DevSim::Faults faults;
    faults.identification = QStringLiteral("XXQZ-PV1.00");
    server->setFaults(faults);
    makeWindow();
    connectButton()->click();
    QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("USB连接已断开！")});
    QVERIFY(!isLinked());
    QVERIFY(storedClaim().isEmpty());
    QCOMPARE(server->requestCount(), 1);
}

void TestMarluneLink::lostLinkDuringUpgradeReportsFailure()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    upgradeArmed = true;
    ledChaserOn = true;
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.upgradeMode = 1;
    }
    boxes.setDefault(GuiTest::Answer::RunForReal); // this one stays until it is answered
    // Answered 2.6 s after it shows, well past the 2.2 s at which a transient box closes itself.
    boxes.whileShown = [](QMsgBox &) {
        QTimer::singleShot(2600, Qt::PreciseTimer, qApp, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
    };
    emit w->deviceLink()->comm()->USB_Closed();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("固件更新失败")});
    QCOMPARE(boxes.first().title, QStringLiteral("固件更新失败"));
    QVERIFY(boxes.first().shownMs >= 2500);
    QVERIFY(!isLinked());
    QVERIFY(!upgradeArmed);
    QVERIFY(!ledChaserOn);
    QMutexLocker lock(&dataLock);
    QCOMPARE(RequestFlags.upgradeMode, 0);
}

void TestMarluneLink::closingEndsLink_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "button";
    QTest::newRow("window manager") << "close";
    QTest::newRow("end of session") << "quit";
}

void TestMarluneLink::closeUsbLineCanBeSilenced()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.link.debug=false"));
    w->SLOT_USB_UnLink(false);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!isLinked());
    QCOMPARE(closeUsbLines, 0);
}

void TestMarluneLink::closingEndsLink()
{
    QFETCH(QString, how);
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    QPointer<DataCommunication> comm = w->deviceLink()->comm();
    QVERIFY(comm);

    if (how == "button") {
        w->findChild<QPushButton *>("btnMenu_Close")->click();
        QTRY_VERIFY(w->isHidden());
        endEventLoopAgain();
    } else if (how == "close") {
        QVERIFY(!w->close()); // the fade runs first
        QTRY_VERIFY(w->isHidden());
        endEventLoopAgain();
    } else {
        QMetaObject::invokeMethod(qApp, "aboutToQuit");
    }
    QVERIFY(comm.isNull() || comm->isFinished());
    QVERIFY(!deviceHandle);
    QVERIFY(!isLinked());
    QVERIFY(storedClaim().isEmpty());
    QTRY_VERIFY(!server->isConnected());
    QCOMPARE(closeUsbLines, 1);
    QVERIFY(boxes.isEmpty());
    delete w;
    w = nullptr;
    QCOMPARE(closeUsbLines, 1);
}

// A settings file or its lock file that is a pipe, a folder or a link that does not end at a
// regular file: the program starts, links, switches its language and closes as ever, and leaves
// the thing as it found it.
void TestMarluneLink::settingsFileInTheWay_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("suffix"); // to the store's file name
    QTest::addColumn<InTheWay::Kind>("kind");
    const QString usb = QString::fromLatin1(settingsGroupUsb);
    const QString setting = QString::fromLatin1(settingsGroupSetting);
    const QString lock = QStringLiteral(".lock");
    QTest::newRow("USB lock, a pipe") << usb << lock << InTheWay::Pipe;
    QTest::newRow("USB lock, a folder") << usb << lock << InTheWay::Folder;
    QTest::newRow("USB lock, a dangling link") << usb << lock << InTheWay::DanglingLink;
    QTest::newRow("USB lock, a link loop") << usb << lock << InTheWay::LinkLoop;
    QTest::newRow("USB lock, a link to a pipe") << usb << lock << InTheWay::LinkToPipe;
    QTest::newRow("Setting lock, a pipe") << setting << lock << InTheWay::Pipe;
    QTest::newRow("Setting lock, a folder") << setting << lock << InTheWay::Folder;
    QTest::newRow("Setting lock, a dangling link") << setting << lock << InTheWay::DanglingLink;
    QTest::newRow("Setting lock, a link loop") << setting << lock << InTheWay::LinkLoop;
    QTest::newRow("Setting lock, a link to a folder") << setting << lock << InTheWay::LinkToFolder;
    QTest::newRow("USB, a dangling link") << usb << QString() << InTheWay::DanglingLink;
    QTest::newRow("USB, a link loop") << usb << QString() << InTheWay::LinkLoop;
    QTest::newRow("Setting, a dangling link") << setting << QString() << InTheWay::DanglingLink;
    QTest::newRow("Setting, a link loop") << setting << QString() << InTheWay::LinkLoop;
}

void TestMarluneLink::settingsFileInTheWay()
{
    QFETCH(QString, group);
    QFETCH(QString, suffix);
    QFETCH(InTheWay::Kind, kind);
    const QString store = QSettings(QString::fromLatin1(settingsOrganisation), group).fileName();
    QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
    QFile::remove(store + suffix); // what init() left there
    InTheWay thing(store + suffix, kind);
    QVERIFY(thing.isValid());
    QVERIFY(startServer());

    QVERIFY2(thing.completes([this] {
        LoadStartupSettings();
        makeWindow();
    }), "the start blocked");
    bool read = false;
    QVERIFY2(thing.completes([&] { read = connectAndRead(); }), "the connect blocked");
    QVERIFY(read);
    QVERIFY(isLinked());
    const int before = currentLanguage;
    QVERIFY2(thing.completes([this] { GuiTest::find<OptionsMenuBtn>(w, "QB_Option_Menu")->entry(0)->trigger(); }),
             "the language switch blocked");
    QVERIFY(currentLanguage != before);
    QCOMPARE(OpenSettings(settingsGroupSetting).value(QString::fromLatin1(settingsKeyLang)).toInt(), currentLanguage);
    QVERIFY2(thing.completes([this] {
        w->findChild<QPushButton *>("btnMenu_Close")->click();
        QTRY_VERIFY(w->isHidden());
        endEventLoopAgain();
    }), "the exit blocked");
    QVERIFY(!isLinked());
    QTRY_VERIFY(!server->isConnected());
    QVERIFY(thing.untouched());
    currentLanguage = before;
}

// --- Data refresh ---------------------------------------------------------------------------

void TestMarluneLink::temperatureColourAndGuard()
{
    GuiTest::Timing guard(&GuiTimings::temperatureGuardMs, 150);
    makeWindow();
    NumSpin *box = temperatureBox();
    w->ShowTemperature(59, false);
    QCOMPARE(box->value(), 59);
    QVERIFY(box->styleSheet().contains("#14f433"));
    QVERIFY(w->temperatureGuarded());

    // Unforced updates wait for the guard; the next meter answer after it shows the new value.
    {
        QMutexLocker lock(&dataLock);
        MeterData[MeterTemperature] = 60;
    }
    w->SLOT_ReLampDataOver();
    QCOMPARE(box->value(), 59);
    QTRY_VERIFY(!w->temperatureGuarded());
    w->SLOT_ReLampDataOver();
    QCOMPARE(box->value(), 60);
    QVERIFY(box->styleSheet().contains("#f00"));

    // Forced writes pass the guard. Each write arms its own timer: the guard lifts when the
    // first of them runs out, not counted from the latest write.
    QTRY_VERIFY(!w->temperatureGuarded());
    // The second write comes at least 800 ms after the first, so the two run-outs lie that far
    // apart: room enough for a loaded machine to tell them apart.
    guard.set(2000);
    QElapsedTimer clock;
    clock.start();
    w->ShowTemperature(50, true);
    QVERIFY(GuiTest::waitFor([&] { return clock.elapsed() >= 800; }, 4000));
    const qint64 secondWrite = clock.elapsed();
    QVERIFY(w->temperatureGuarded()); // the first write's guard still holds
    w->ShowTemperature(0, true);
    QCOMPARE(box->value(), 0);
    w->ShowTemperature(45, false);
    QCOMPARE(box->value(), 0);
    QVERIFY(GuiTest::waitFor([&] { return !w->temperatureGuarded(); }, 6000));
    QVERIFY2(clock.elapsed() < secondWrite + 2000, // the first write's run-out, not the second's
             qPrintable(QStringLiteral("%1 / %2").arg(clock.elapsed()).arg(secondWrite)));
    w->ShowTemperature(45, false);
    QCOMPARE(box->value(), 45);
}

void TestMarluneLink::outOfRangeTemperatureWarnsOnce()
{
    makeWindow();
    int warnings = 0;
    NumSpin::setRangeWarningHandler([&](const QString &, const QString &) {
        ++warnings;
        // Meter answers keep arriving while the warning box is open.
        w->ShowTemperature(200, true);
        w->ShowTemperature(201, true);
    });
    w->ShowTemperature(180, true);
    NumSpin::setRangeWarningHandler(nullptr);
    QCOMPARE(warnings, 1);
}

void TestMarluneLink::fullReadCompletesModel()
{
    makeWindow();
    {
        QMutexLocker lock(&dataLock);
        const uint8_t sources[5] = {0, 0, 1, 1, 1};
        std::memcpy(SystemBlock.sourceEnabled, sources, 5);
        std::memset(SystemBlock.inputPairFlags, 0, 8);
        SystemBlock.inputPairFlags[7] = 0;
        editImage.outputs[3].chGain = 321;
        editImage.inputs[5].linkGroup = 2;
        editImage.outputs[9].linkGroup = 3;
    }
    w->SLOT_ReDataOver();
    QMutexLocker lock(&dataLock);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(int(SystemBlock.sourceEnabled[i]), 1);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(int(SystemBlock.inputPairFlags[i]), 1);
    QCOMPARE(int(SystemBlock.inputPairFlags[7]), 0);
    QCOMPARE(int(switchOffImage.outputs[3].chGain), 321);
    QCOMPARE(int(bypassImage.outputs[3].chGain), 321);
    QCOMPARE(LinkTables.inputGroup[5], 2);
    QCOMPARE(LinkTables.outputGroup[9], 3);
    QCOMPARE(int(RequestFlags.writeAllChannels), 0);
}

void TestMarluneLink::emptyProgramRecalledIsWrittenBack()
{
    makeWindow();
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.emptyProgramRecalled = 1;
        editImage.outputs[2].crossover.hpFreq = 1234;
        editImage.outputs[2].mixLevels[0] = 77;
    }
    w->SLOT_ReDataOver();
    QMutexLocker lock(&dataLock);
    QCOMPARE(int(RequestFlags.requestPending), 1);
    QCOMPARE(int(RequestFlags.writeAllChannels), 1);
    // Crossover and mix come from the output's position again, and the device gets them all.
    QVERIFY(editImage.outputs[2].crossover.hpFreq != 1234 || editImage.outputs[2].mixLevels[0] != 77);
    QVERIFY(std::memcmp(&editImage, &sentImage, sizeof editImage) == 0);
}

void TestMarluneLink::processBarCoversWindow()
{
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    LoadDisplayDlg *indicator = w->loadingIndicator();
    QTRY_VERIFY(indicator->isHidden());
    w->SLOT_showProcessBar();
    QVERIFY(indicator->isVisible());
    QCOMPARE(indicator->geometry(), QRect(0, 0, w->width(), w->height()));
    QCOMPARE(indicator->maxRange(), w->deviceLink()->comm()->SequenceCount());
    w->resize(w->width() + 40, w->height() + 30);
    QTRY_COMPARE(indicator->geometry(), QRect(0, 0, w->width(), w->height()));
    // A lost link takes the veil away at once.
    server->unplug();
    QTRY_VERIFY(!isLinked());
    QVERIFY(indicator->isHidden());
}

void TestMarluneLink::lateProgressOfEndedLinkLeavesVeilHidden_data()
{
    QTest::addColumn<QString>("pending");
    QTest::newRow("identification accepted") << "showProcessBar";
    QTest::newRow("answer numbered 3") << "submitPersent";
    QTest::newRow("write of all channels queued") << "sendDownPresetFile";
}

// The I/O thread may post progress just before the link is stopped; it is delivered after the
// link has ended and must not bring the veil back over a window without a link.
void TestMarluneLink::lateProgressOfEndedLinkLeavesVeilHidden()
{
    QFETCH(QString, pending);
    QVERIFY(startServer());
    makeWindow();
    QVERIFY(connectAndRead());
    LoadDisplayDlg *indicator = w->loadingIndicator();
    QTRY_VERIFY(indicator->isHidden());

    DataCommunication *comm = w->deviceLink()->comm();
    // These connections are queued: emitted here, they wait in the event queue like the
    // thread's own.
    if (pending == "showProcessBar")
        emit comm->showProcessBar();
    else if (pending == "submitPersent")
        emit comm->submitPersent(3);
    else
        emit comm->sendDownPresetFile(true);
    w->SLOT_USB_UnLink(false);
    QVERIFY(!isLinked());
    QVERIFY(indicator->isHidden());

    QVERIFY(deliverPosted()); // the late signals reach the window
    QVERIFY(indicator->isHidden());
}

void TestMarluneLink::effectName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("当前音效：自定义");
    QTest::newRow("custom") << QByteArray("Custom") << QStringLiteral("当前音效：自定义");
    QTest::newRow("named") << QByteArray("Rock") << QStringLiteral("当前音效：Rock");
    QTest::newRow("GBK") << QByteArray("\xd2\xf4\xc0\xd6") << QStringLiteral("当前音效：音乐");
}

void TestMarluneLink::effectName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    makeWindow();
    {
        QMutexLocker lock(&dataLock);
        std::memset(editImage.groupName, 0, sizeof editImage.groupName);
        std::memcpy(editImage.groupName, name.constData(), size_t(name.size()));
    }
    w->SLOT_Show_CurEffName();
    QCOMPARE(effectLabel()->text(), shown);
    QVERIFY(effectLabel()->isHidden());
}

void TestMarluneLink::outputCountHidesStrips()
{
    makeWindow();
    QList<QWidget *> strips;
    for (int c = 0; c < OutputCount; ++c)
        strips << w->outputStrip(c);
    for (int count : {8, 200, 0}) {
        {
            QMutexLocker lock(&dataLock);
            SystemBlock.outputCount = uint8_t(count);
        }
        w->RefreshAll();
        const int shown = qMin(count, OutputCount);
        for (int c = 0; c < OutputCount; ++c)
            QCOMPARE(strips[c]->isHidden(), c >= shown);
        QTRY_COMPARE(shownOutputs.size(), shown);
        if (shown > 1)
            QCOMPARE(strips[shown - 1]->y(), int(59.5 * (shown - 1)));
    }
}

QUORVEL_TEST_MAIN(TestMarluneLink)
#include "tst_marlune_link.moc"
