// Firmware upgrade as the user runs it: the upgrade dialog, the progress dialog and the
// transfer through the main window against the simulator's firmware loader on a private bus,
// with the loader's faults, and the program linking normally afterwards. The waits of the
// transfer are shortened; message boxes and the file dialog are answered through their seams.

#include "base/GlobalConfig.h"
#include "base/ThemeLoader.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/FirmwareUpgrade.h"
#include "device/LinkQueues.h"
#include "services/FileDialogs.h"
#include "mainwindow/Marlune.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "mainwindow/UpgradeDlg.h"
#include "mainwindow/UpgradeProcessDlg.h"
#include "tests/support/GuiTest.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/SimBus.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <memory>

Q_DECLARE_METATYPE(DevSim::LoaderFaults)

namespace {

using TestSupport::randomBytes;

GuiTest::MsgBoxes &boxes = GuiTest::MsgBoxes::instance();

const QString done = QStringLiteral("固件更新完成！");
const QString failed = QStringLiteral("固件更新失败");

bool isLinked()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked != 0;
}

bool settingsRead()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked != 0 && connectReadDone;
}

double cpuSeconds()
{
    rusage use;
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dspImageArrivesWhole();
    void mcuImageArrivesWithItsEndByte();
    void dspAndMcuImages();
    void faultsEndInFailure_data();
    void faultsEndInFailure();
    void unopenableDeviceEndsTheUpgrade();

    void browseStoresTheFile();
    void browseCancelledWithoutFile();
    void browseStartsInDocumentsWithoutStoredFolder();
    void refusedFileStartsNothing_data();
    void refusedFileStartsNothing();
    void noDevice();
    void twoDevicesOfferAMenu();
    void progressDialog();

private:
    QString firmwareFile(const QByteArray &dsp, const QByteArray &mcu, const QString &name = QStringLiteral("fw.bin"));
    // Opens the upgrade dialog and clicks "更新" (then `thenInDialog`, if given), as a user does.
    void runUpgradeDialog(const std::function<void(UpgradeDlg *)> &thenInDialog = nullptr);
    // Records every text the progress label takes from the transfer's signals.
    void recordProgressTexts();
    bool waitForBox(const QString &text, int ms);
    bool reconnects();

    QTemporaryDir dir;
    SimBus bus;
    DevSim::Server *server = nullptr;
    Marlune *w = nullptr;
    QStringList progressTexts; // the progress label's texts, in order
    GuiTest::Timing shortFade{&GuiTimings::closeFadeMs, 20};
    GuiTest::Timing shortOpenDelay{&GuiTimings::upgradeOpenDelayMs, 20};
};

void TestUpgrade::initTestCase()
{
    QVERIFY(bus.isValid());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestUpgrade::init()
{
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    upgradeArmed = false;
    QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupPcFile)).clear();
    boxes.reset();
    progressTexts.clear();
    fileDialogTestRunner = nullptr;
    server = bus.start(QStringLiteral("sim1"));
    QVERIFY(server);
    DevSim::Faults pace;
    pace.reportIntervalUs = 100; // a quick endpoint; the benchmark runs at 1 ms per report
    server->setFaults(pace);
    w = new Marlune;
    w->show();
    firmwareFilePath.clear();
    UpgradeTimings quick;
    quick.burstMs = 60;
    quick.answerStepMs = 100;
    quick.restartPauseMs = 200;
    quick.idlePauseMs = 5;
    w->deviceLink()->setUpgradeTimings(quick);
    recordProgressTexts();
}

void TestUpgrade::cleanup()
{
    delete w;
    w = nullptr;
    bus.stopAll();
    server = nullptr;
    fileDialogTestRunner = nullptr;
}

QString TestUpgrade::firmwareFile(const QByteArray &dsp, const QByteArray &mcu, const QString &name)
{
    QByteArray bytes;
    if (!dsp.isEmpty()) {
        bytes = "WDSP" + dsp + QByteArray(1, '\0');
        if (!mcu.isEmpty())
            bytes += "WMCU" + mcu;
    } else {
        bytes = "WMCU" + mcu;
    }
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void TestUpgrade::recordProgressTexts()
{
    // Connected after the main window's own handlers, so each runs once the label shows what
    // the signal brought: no text is missed however briefly it stays.
    connect(w->deviceLink(), &DeviceLink::upgradeCommCreated, this, [this](DataCommunication *comm) {
        UpgradeProcessDlg *progress = w->upgradeProgress();
        if (!progress)
            return; // no transfer shown: the texts' checks tell
        const QPointer<QLabel> label = progress->findChild<QLabel *>(QStringLiteral("Qlabel_Upgrade_Text"));
        const auto record = [this, label] {
            if (label && (progressTexts.isEmpty() || progressTexts.last() != label->text()))
                progressTexts << label->text();
        };
        connect(comm, &DataCommunication::showHexProcess, this, record);
        connect(comm, &DataCommunication::submitPersent, this, record);
        connect(progress, &QDialog::finished, this, record);
    });
}

void TestUpgrade::runUpgradeDialog(const std::function<void(UpgradeDlg *)> &thenInDialog)
{
    QTimer::singleShot(0, this, [this, thenInDialog] {
        auto *dialog = GuiTest::findWindow<UpgradeDlg>();
        QVERIFY(dialog);
        GuiTest::find<QPushButton>(dialog, QStringLiteral("QButton_Upgrade"))->click();
        if (thenInDialog)
            thenInDialog(dialog);
        if (dialog->isVisible())
            dialog->close();
    });
    w->SLOT_Show_Upgrade_Dlg();
}

bool TestUpgrade::waitForBox(const QString &text, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!boxes.texts().contains(text) && clock.elapsed() < ms)
        QTest::qWait(10);
    if (!boxes.texts().contains(text)) {
        // What the loader saw tells a program that gave up from a transfer that never ended.
        const DevSim::LoaderState s = server->loaderState();
        qWarning() << "message boxes" << boxes.texts() << "loader errors" << s.errors << "commands"
                   << s.commands.size() << "restarts" << s.restarts << "completed" << s.completed;
    }
    return boxes.texts().contains(text);
}

// The program links and reads the device as usual (the device, power-cycled, runs its
// application again).
bool TestUpgrade::reconnects()
{
    server->setLoaderFaults(DevSim::LoaderFaults());
    server->setMode(DevSim::Mode::Application);
    // One that comes back by itself (waited for, as a loaded machine may be late), else put back.
    if (!server->isPlugged() && !QTest::qWaitFor([this] { return server->isPlugged(); }, 2000) && !server->plugIn())
        return false;
    QTest::qWait(100);
    if (!isLinked())
        w->SLOT_LinkUSB_Func(true); // its arrival may have linked it already
    return QTest::qWaitFor([] { return settingsRead(); }, 8000);
}

// --- Transfers ----------------------------------------------------------------------------

// A whole DSP image: the loader's copy equals the file's, the addresses run 0, 44, ...
// 0x3FFB0, 0x3FFDC, the last frame carries 35 bytes, and the end is reported and stays.
void TestUpgrade::dspImageArrivesWhole()
{
    const QByteArray dsp = randomBytes(0x3FFFF, 1);
    firmwareFilePath = firmwareFile(dsp, QByteArray());
    runUpgradeDialog();
    QVERIFY(waitForBox(done, 60000));

    const DevSim::LoaderState s = server->loaderState();
    QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join(QLatin1Char('\n'))));
    QCOMPARE(s.dsp.size(), 0x3FFFF);
    QVERIFY(s.dsp == dsp);
    QList<int> order;
    QList<uint32_t> addresses;
    for (const DevSim::LoaderCommand &c : s.commands) {
        if (order.isEmpty() || order.last() != c.command || c.command != 59)
            order << c.command;
        if (c.command == 59)
            addresses << c.address;
    }
    QCOMPARE(order, (QList<int>{54, 58, 59, 57}));
    QVERIFY(!s.commands.first().inLoader);
    QCOMPARE(addresses.size(), 5958);
    for (int i = 0; i < 5957; ++i)
        QCOMPARE(addresses[i], uint32_t(i * 44));
    QCOMPARE(addresses[5956], 0x3FFB0u);
    QCOMPARE(addresses.last(), 0x3FFDCu);
    const QByteArray last = s.commands[s.commands.size() - 2].payload;
    QCOMPARE(last.mid(4, 35), dsp.right(35));
    QCOMPARE(last.mid(39), QByteArray(9, '\0'));
    QCOMPARE(s.endByte, 0); // a DSP-only file carries no check byte of its own
    QVERIFY(s.completed);
    QCOMPARE(s.restarts, 2); // into the loader and back

    // The restart pause lies between the start command's answer and the erase.
    const auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(s.commands[1].at - s.commands[0].at).count();
    QVERIFY2(pause >= 200, qPrintable(QString::number(pause)));

    QCOMPARE(boxes.texts().count(done), 1);
    QCOMPARE(boxes.last().kind, int(MsgUpgradeDone));
    QCOMPARE(boxes.last().autoCloseMs, 0); // it stays until the user closes it
    QVERIFY(!boxes.texts().contains(failed));
    QVERIFY(!w->upgradeProgress());
    QVERIFY(progressTexts.contains(QStringLiteral("固件升级中，当前进度：擦除中...")));
    QCOMPARE(progressTexts.last(), done);
    QVERIFY(!upgradeArmed);
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(RequestFlags.upgradeMode, 0);
    }
    // Back in normal mode, the device is linked again when it arrives.
    QVERIFY(QTest::qWaitFor([] { return settingsRead(); }, 8000));
}

void TestUpgrade::mcuImageArrivesWithItsEndByte()
{
    const QByteArray mcu = randomBytes(1000, 2);
    firmwareFilePath = firmwareFile(QByteArray(), mcu);
    runUpgradeDialog();
    QVERIFY(waitForBox(done, 20000));
    const DevSim::LoaderState s = server->loaderState();
    QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join(QLatin1Char('\n'))));
    QCOMPARE(s.mcuHeader, mcu.left(4));
    QCOMPARE(s.mcu.size(), 21 * 48); // 996 bytes in 48-byte blocks
    QCOMPARE(s.mcu.left(996), mcu.mid(4));
    QCOMPARE(s.mcu.mid(996), QByteArray(12, char(0xFF)));
    uint8_t check = 0x12;
    for (int i = 4; i < mcu.size(); ++i)
        check ^= uint8_t(mcu[i]);
    QCOMPARE(s.endByte, int(check));
    QVERIFY(s.endByteOk);
    QList<int> commands;
    for (const DevSim::LoaderCommand &c : s.commands)
        commands << c.command;
    QList<int> expected{54, 55};
    for (int i = 0; i < 21; ++i)
        expected << 56;
    expected << 57;
    QCOMPARE(commands, expected);
    QCOMPARE(progressTexts.last(), done);
}

void TestUpgrade::dspAndMcuImages()
{
    const QByteArray dsp = randomBytes(0x3FFFF, 3);
    const QByteArray mcu = randomBytes(100, 4);
    firmwareFilePath = firmwareFile(dsp, mcu);
    runUpgradeDialog();
    QVERIFY(waitForBox(done, 240000)); // a hang guard only: a loaded machine may take minutes
    const DevSim::LoaderState s = server->loaderState();
    QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join(QLatin1Char('\n'))));
    QVERIFY(s.dsp == dsp);
    QCOMPARE(s.mcu.left(96), mcu.mid(4));
    QVERIFY(s.endByteOk);
    QList<int> order;
    for (const DevSim::LoaderCommand &c : s.commands) {
        if (order.isEmpty() || order.last() != c.command || (c.command != 59 && c.command != 56))
            order << c.command;
    }
    QCOMPARE(order, (QList<int>{54, 58, 59, 54, 55, 56, 57}));
    QVERIFY(s.commands[order.indexOf(55) + 5956].inLoader); // the second start reaches the loader
    QCOMPARE(s.restarts, 3);
}

// Each fault ends in the failure message with the progress dialog closed, the thread gone and
// no CPU spent afterwards, and the program links normally afterwards. A restart without an
// answer is the restart the start command asks for: the upgrade goes on.
void TestUpgrade::faultsEndInFailure_data()
{
    QTest::addColumn<bool>("dspFile");
    QTest::addColumn<DevSim::LoaderFaults>("faults");
    QTest::addColumn<bool>("succeeds");

    DevSim::LoaderFaults f;
    f.startUnanswered = true;
    QTest::newRow("54 unanswered") << false << f << false;
    f = {};
    f.restartWithoutAnswer = true;
    QTest::newRow("restart without answering") << false << f << true;
    f = {};
    f.restartMs = 3000; // far later than the program's pause, however late a loaded machine runs it
    QTest::newRow("slow return") << false << f << false;
    f = {};
    f.restartMs = -1;
    QTest::newRow("no return") << false << f << false;
    f = {};
    f.silentCommand = 4; // the second MCU data frame
    QTest::newRow("no answer to the 4th command") << false << f << false;
    f = {};
    f.wrongIdCommand = 2;
    QTest::newRow("wrong command id") << false << f << false;
    f = {};
    f.eraseBusyReports = 2;
    QTest::newRow("busy during erase") << true << f << false;
    f = {};
    f.unplugAtData = 2;
    QTest::newRow("unplug during data") << false << f << false;
    f = {};
    f.silentCommand = 2; // the erase: its 40 steps
    QTest::newRow("no answer to the erase") << true << f << false;
}

void TestUpgrade::faultsEndInFailure()
{
    QFETCH(bool, dspFile);
    QFETCH(DevSim::LoaderFaults, faults);
    QFETCH(bool, succeeds);

    server->setLoaderFaults(faults);
    firmwareFilePath = dspFile ? firmwareFile(randomBytes(0x3FFFF, 5), QByteArray()) : firmwareFile(QByteArray(), randomBytes(300, 6));
    runUpgradeDialog();
    QVERIFY(QTest::qWaitFor([] { return boxes.texts().contains(done) || boxes.texts().contains(failed); }, 30000));
    QCOMPARE(boxes.texts().contains(done), succeeds);
    QCOMPARE(boxes.texts().count(failed), succeeds ? 0 : 1);
    QVERIFY(!w->upgradeProgress());
    QVERIFY(!upgradeArmed);
    QVERIFY(!isLinked());
    // The thread has ended and its object is gone (waited for as long as the transfer may take:
    // a loaded machine ends it late).
    QTRY_VERIFY_WITH_TIMEOUT(!w->deviceLink()->comm(), 30000);
    if (!succeeds) {
        QCOMPARE(boxes.last().kind, int(MsgUpgradeFailed));
        QCOMPARE(boxes.last().autoCloseMs, 0);
        QVERIFY(!ledChaserOn);
    }

    // Nothing left spinning: the process sleeps once the upgrade has ended.
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(300);
    const double share = (cpuSeconds() - before) / (wall.elapsed() / 1000.0);
    // A thread left spinning takes a whole core; the rest is the closing windows' own work,
    // which a sanitizer makes several times heavier.
#ifndef QUORVEL_SANITIZER_BUILD
    QVERIFY2(share < 0.5, qPrintable(QString::number(share)));
#else
    QVERIFY2(share < 0.9, qPrintable(QString::number(share)));
#endif

    QVERIFY(reconnects());
}

// D4: the chosen device cannot be opened (gone since the listing): the upgrade ends at once.
void TestUpgrade::unopenableDeviceEndsTheUpgrade()
{
    firmwareFilePath = firmwareFile(QByteArray(), randomBytes(100, 8));
    {
        const GuiTest::Timing slowOpen(&GuiTimings::upgradeOpenDelayMs, 150);
        runUpgradeDialog([this](UpgradeDlg *) { server->unplug(); });
    }
    QVERIFY(waitForBox(failed, 5000));
    QVERIFY(!w->upgradeProgress());
    QVERIFY(!upgradeArmed);
    QVERIFY(!isLinked());
    QVERIFY(server->loaderState().commands.isEmpty());
}

// --- The upgrade dialog -------------------------------------------------------------------

void TestUpgrade::browseStoresTheFile()
{
    const QString path = firmwareFile(QByteArray(), randomBytes(100, 9), QStringLiteral("固件/升级 文件.bin"));
    firmwareFolder = dir.filePath(QStringLiteral("no such folder"));
    FileDialogRequest asked;
    fileDialogTestRunner = [&](const FileDialogRequest &r) {
        asked = r;
        return path;
    };
    UpgradeDlg dialog;
    GuiTest::find<QPushButton>(&dialog, QStringLiteral("m_bBrowse"))->click();
    QVERIFY(!asked.save);
    QCOMPARE(asked.caption, QStringLiteral("请选择固件文件"));
    QCOMPARE(asked.folder, QDir(TestSupport::privateHome()).filePath(QStringLiteral("Documents")));
    QCOMPARE(asked.filter, QStringLiteral("files(*.bin);;All files (*.*)"));
    QCOMPARE(firmwareFilePath, path);
    QCOMPARE(firmwareFolder, QFileInfo(path).absolutePath());
    auto *edit = GuiTest::find<QLineEdit>(&dialog, QStringLiteral("m_EHexFile"));
    QCOMPARE(edit->text(), path);
    QVERIFY(edit->isReadOnly());
    QSettings file(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupPcFile));
    QCOMPARE(file.value(QString::fromLatin1(settingsKeyHexName)).toString(), path);
    QCOMPARE(file.value(QString::fromLatin1(settingsKeyHexPath)).toString(), QFileInfo(path).absolutePath());
    QVERIFY(boxes.isEmpty());

    // A new dialog shows the remembered file.
    UpgradeDlg again;
    QCOMPARE(GuiTest::find<QLineEdit>(&again, QStringLiteral("m_EHexFile"))->text(), path);
}

void TestUpgrade::browseCancelledWithoutFile()
{
    fileDialogTestRunner = [](const FileDialogRequest &) { return QString(); };
    UpgradeDlg dialog;
    GuiTest::find<QPushButton>(&dialog, QStringLiteral("m_bBrowse"))->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请选择固件文件")});
    QCOMPARE(boxes.first().autoCloseMs, 2200);
    // With a file already chosen, a cancelled dialog says nothing.
    firmwareFilePath = QStringLiteral("/x.bin");
    GuiTest::find<QPushButton>(&dialog, QStringLiteral("m_bBrowse"))->click();
    QCOMPARE(boxes.size(), 1);
}

// With no folder stored, the firmware dialog opens in the user's documents folder (created when
// missing), not in the folder the program was started from.
void TestUpgrade::browseStartsInDocumentsWithoutStoredFolder()
{
    const QString documents = QDir(TestSupport::privateHome()).filePath(QStringLiteral("Documents"));
    QDir(documents).removeRecursively();
    LoadRegistrySettings(); // nothing stored under "PC_File"
    QVERIFY(QDir::currentPath() != documents);
    QList<FileDialogRequest> asked;
    fileDialogTestRunner = [&](const FileDialogRequest &r) {
        asked << r;
        return QString();
    };
    UpgradeDlg dialog;
    GuiTest::find<QPushButton>(&dialog, QStringLiteral("m_bBrowse"))->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().folder, documents);
    QVERIFY(QFileInfo(documents).isDir());
}

void TestUpgrade::refusedFileStartsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("pathKept");
    QTest::newRow("wrong tag") << "tag" << true;
    QTest::newRow("oversize") << "oversize" << true;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a named pipe") << "pipe" << false;
}

void TestUpgrade::refusedFileStartsNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, pathKept);
    std::unique_ptr<NamedPipe> pipe;
    if (kind == QLatin1String("pipe")) {
        // The "All files" filter lists it; nobody writes to it.
        firmwareFilePath = dir.filePath(QStringLiteral("a pipe.bin"));
        pipe = std::make_unique<NamedPipe>(firmwareFilePath);
        QVERIFY(pipe->isValid());
    } else if (kind == QLatin1String("folder")) {
        firmwareFilePath = dir.filePath(QStringLiteral("a folder.bin"));
        QDir().mkpath(firmwareFilePath);
    } else if (kind == QLatin1String("oversize")) {
        firmwareFilePath = firmwareFile(QByteArray(0x3FFFF, 'x'), QByteArray(0x40000, 'y'), QStringLiteral("big.bin"));
    } else {
        firmwareFilePath = firmwareFile(QByteArray(), QByteArray(100, 'z'), QStringLiteral("tag.bin"));
        QFile f(firmwareFilePath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write("WXYZ");
    }
    const QString path = firmwareFilePath;
    runUpgradeDialog();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("更新固件错误!")});
    QVERIFY2(!pipe || !pipe->releasedReader(), "the window blocked on the pipe");
    QCOMPARE(boxes.first().kind, int(MsgError));
    QCOMPARE(boxes.first().autoCloseMs, 0);
    QCOMPARE(firmwareFilePath, pathKept ? path : QString());
    QTest::qWait(100);
    QVERIFY(!w->upgradeProgress());
    QVERIFY(!isLinked());
    QVERIFY(server->loaderState().commands.isEmpty());
}

void TestUpgrade::noDevice()
{
    bus.stopAll();
    server = nullptr;
    firmwareFilePath = firmwareFile(QByteArray(), randomBytes(100, 10));
    runUpgradeDialog();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("没有连接可以打开！")});
    QCOMPARE(boxes.first().autoCloseMs, 2200);
    QVERIFY(!w->upgradeProgress());
}

// Two devices: the first click only attaches the menu "USB1", "USB2"; its second entry
// upgrades the second listed device. A link that was up is ended by the listing.
void TestUpgrade::twoDevicesOfferAMenu()
{
    DevSim::Server *second = bus.start(QStringLiteral("sim2"), 2);
    QVERIFY(second);
    w->SLOT_LinkUSB_Func(true);
    QVERIFY(QTest::qWaitFor([] { return settingsRead(); }, 8000));
    firmwareFilePath = firmwareFile(QByteArray(), randomBytes(200, 11));
    QStringList entries;
    runUpgradeDialog([&](UpgradeDlg *dialog) {
        QVERIFY(!isLinked());
        QCOMPARE(upgradeDevicePaths, (QStringList{server->socketPath(), second->socketPath()}));
        QMenu *menu = GuiTest::find<QPushButton>(dialog, QStringLiteral("QButton_Upgrade"))->menu();
        QVERIFY(menu);
        QVERIFY(dialog->isVisible());
        for (QAction *a : menu->actions())
            entries << a->text();
        menu->actions().at(1)->trigger();
    });
    QCOMPARE(entries, (QStringList{QStringLiteral("USB1"), QStringLiteral("USB2")}));
    QVERIFY(waitForBox(done, 20000));
    QVERIFY(server->loaderState().commands.isEmpty());
    QVERIFY(second->loaderState().completed);
}

// The bar stays busy until the third answered frame, then counts against the total; the label
// shows the share with two decimals; the window system cannot close the dialog.
void TestUpgrade::progressDialog()
{
    {
        QMutexLocker lock(&dataLock);
        UpgradeState.packetTotal = 8;
    }
    UpgradeProcessDlg dialog;
    dialog.show();
    auto *bar = GuiTest::find<QProgressBar>(&dialog, QStringLiteral("QUpgrade_Bar"));
    auto *label = GuiTest::find<QLabel>(&dialog, QStringLiteral("Qlabel_Upgrade_Text"));
    QCOMPARE(label->text(), QStringLiteral("固件升级中，请勿关闭！"));
    QCOMPARE(bar->maximum(), 0);
    dialog.SetPercent(1);
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(label->text(), QStringLiteral("固件升级中，当前进度：12.50%"));
    dialog.SetPercent(2);
    QCOMPARE(bar->maximum(), 0);
    dialog.SetPercent(3);
    QCOMPARE(bar->maximum(), 8);
    QCOMPARE(bar->value(), 3);
    QCOMPARE(label->text(), QStringLiteral("固件升级中，当前进度：37.50%"));
    dialog.SetStatusText(QStringLiteral("擦除中..."));
    QCOMPARE(label->text(), QStringLiteral("固件升级中，当前进度：擦除中..."));

    dialog.close();
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    dialog.SetPercent(8);
    QCOMPARE(label->text(), done);
    dialog.SetPercent(7); // a late count
    QCOMPARE(label->text(), done);
    QCOMPARE(bar->value(), 8);
    dialog.finish();
    QVERIFY(!dialog.isVisible());
}

QUORVEL_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
