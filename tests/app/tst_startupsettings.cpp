// The settings the program reads before its first window, and the one way every group is
// opened (OpenSettings): a settings file that is not a regular file counts as absent and is
// left alone, regular files are read and written as before.

#include "app/StartupSettings.h"
#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "base/SharedGlobals.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/DeviceLink.h"
#include "tests/support/GuiTest.h"
#include "tests/support/InTheWay.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#include <fcntl.h>
#include <utime.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString organisation = QString::fromLatin1(settingsOrganisation);

QString configFolder() { return QDir(TestSupport::privateHome()).filePath(QStringLiteral("config")); }

QString storeFile(const QString &name) { return configFolder() + QLatin1Char('/') + name; }

// What the program reads before its first window: the start-up settings, then what the main
// window reads as it is built.
void loadAsAtStart()
{
    LoadStartupSettings();
    ReleaseDeviceClaim();
    LoadRegistrySettings();
}

} // namespace

class TestStartupSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void notRegularFileCountsAsAbsent_data();
    void notRegularFileCountsAsAbsent();
    void regularFilesAsBefore();
    void linkToRegularFileIsThatFile_data();
    void linkToRegularFileIsThatFile();
    void lockFileInTheWay_data();
    void lockFileInTheWay();
};

void TestStartupSettings::init()
{
    InitDataModel();
    QDir(configFolder()).removeRecursively();
    QDir().mkpath(storeFile(organisation));
}

void TestStartupSettings::notRegularFileCountsAsAbsent_data()
{
    QTest::addColumn<QString>("file");  // under the settings folder
    QTest::addColumn<QString>("group"); // the group written afterwards
    QTest::addColumn<InTheWay::Kind>("kind");
    QTest::newRow("Setting, a pipe") << "Calvorn Quorvel/Setting.conf" << "Setting" << InTheWay::Pipe;
    QTest::newRow("SetLink, a pipe") << "Calvorn Quorvel/SetLink.conf" << "SetLink" << InTheWay::Pipe;
    QTest::newRow("USB, a pipe") << "Calvorn Quorvel/USB.conf" << "USB" << InTheWay::Pipe;
    QTest::newRow("PC_File, a pipe") << "Calvorn Quorvel/PC_File.conf" << "PC_File" << InTheWay::Pipe;
    QTest::newRow("CP_Tabel, a pipe") << "Calvorn Quorvel/CP_Tabel.conf" << "CP_Tabel" << InTheWay::Pipe;
    QTest::newRow("the organisation's file, a pipe") << "Calvorn Quorvel.conf" << "Setting" << InTheWay::Pipe;
    QTest::newRow("Setting, a folder") << "Calvorn Quorvel/Setting.conf" << "Setting" << InTheWay::Folder;
    QTest::newRow("SetLink, a folder") << "Calvorn Quorvel/SetLink.conf" << "SetLink" << InTheWay::Folder;
    QTest::newRow("Setting, a dangling link") << "Calvorn Quorvel/Setting.conf" << "Setting" << InTheWay::DanglingLink;
    QTest::newRow("USB, a dangling link") << "Calvorn Quorvel/USB.conf" << "USB" << InTheWay::DanglingLink;
    QTest::newRow("Setting, a link loop") << "Calvorn Quorvel/Setting.conf" << "Setting" << InTheWay::LinkLoop;
    QTest::newRow("SetLink, a link loop") << "Calvorn Quorvel/SetLink.conf" << "SetLink" << InTheWay::LinkLoop;
    QTest::newRow("USB, a link loop") << "Calvorn Quorvel/USB.conf" << "USB" << InTheWay::LinkLoop;
    QTest::newRow("the organisation's file, a link loop") << "Calvorn Quorvel.conf" << "Setting" << InTheWay::LinkLoop;
    QTest::newRow("Setting, a link to a pipe") << "Calvorn Quorvel/Setting.conf" << "Setting" << InTheWay::LinkToPipe;
    QTest::newRow("SetLink, a link to a folder") << "Calvorn Quorvel/SetLink.conf" << "SetLink" << InTheWay::LinkToFolder;
}

void TestStartupSettings::notRegularFileCountsAsAbsent()
{
    QFETCH(QString, file);
    QFETCH(QString, group);
    QFETCH(InTheWay::Kind, kind);
    const QString path = storeFile(file);
    InTheWay thing(path, kind);
    QVERIFY(thing.isValid());

    QVERIFY2(thing.completes(loadAsAtStart), "the start-up blocked");
    // The defaults of an absent file.
    QVERIFY(firstRun);
    QCOMPARE(int(SystemBlock.guideClosed), 0);
    QVERIFY(!ledChaserOn);
    QCOMPARE(inputLinkText, QStringLiteral("014"));
    QCOMPARE(outputLinkText, QStringLiteral("014"));
    QCOMPARE(firmwareFilePath, QString());
    QCOMPARE(firmwareFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

    // A later write goes nowhere near it: it stays what it was, a pipe nobody wrote to, an
    // empty folder, or a link that still ends nowhere, and the value is kept for this run.
    const int readEnd = kind == InTheWay::Pipe ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1;
    QVERIFY2(thing.completes([&] {
        QSettings store = OpenSettings(group);
        store.setValue(QStringLiteral("Written"), 7);
        store.sync();
    }), "the write blocked");
    QCOMPARE(OpenSettings(group).value(QStringLiteral("Written")).toInt(), 7);
    QVERIFY(thing.untouched());
    if (kind == InTheWay::Pipe) {
        QVERIFY(readEnd >= 0);
        char byte;
        QVERIFY(::read(readEnd, &byte, 1) <= 0);
        ::close(readEnd);
    }
}

// Regular files: what the toolkit's own store wrote is read, what is written reaches it, and
// the organisation's file still counts as the groups' fallback.
void TestStartupSettings::regularFilesAsBefore()
{
    {
        QSettings setting(organisation, QString::fromLatin1(settingsGroupSetting));
        setting.setValue(QString::fromLatin1(settingsKeyCloseGuide), true);
        setting.setValue(QString::fromLatin1(settingsKeyMqFlag), true);
        QSettings file(organisation, QString::fromLatin1(settingsGroupPcFile));
        file.setValue(QString::fromLatin1(settingsKeyHexPath), QStringLiteral("/opt/firmware"));
        QSettings shared(QSettings::NativeFormat, QSettings::UserScope, organisation);
        shared.setValue(QStringLiteral("Shared"), QStringLiteral("everywhere"));
    }
    loadAsAtStart();
    QVERIFY(!firstRun);
    QCOMPARE(int(SystemBlock.guideClosed), 1);
    QVERIFY(ledChaserOn);
    QCOMPARE(firmwareFolder, QStringLiteral("/opt/firmware"));
    QCOMPARE(OpenSettings(settingsGroupUsb).value(QStringLiteral("Shared")).toString(), QStringLiteral("everywhere"));

    OpenSettings(settingsGroupSetLink).setValue(QStringLiteral("Written"), 8);
    QCOMPARE(QSettings(organisation, QString::fromLatin1(settingsGroupSetLink)).value(QStringLiteral("Written")).toInt(), 8);
    QVERIFY(QFileInfo(storeFile(QStringLiteral("Calvorn Quorvel/SetLink.conf"))).isFile());
}

// A settings file that is a symlink to a regular file, near or far: read through the link, and
// written through it, so that the link stays and the file it names gets the value.
void TestStartupSettings::linkToRegularFileIsThatFile_data()
{
    QTest::addColumn<QString>("target"); // what the link names, beside the store's file
    QTest::newRow("a relative link") << "Setting.real.conf";
    QTest::newRow("a link into another folder") << "../elsewhere/Setting.conf";
}

void TestStartupSettings::linkToRegularFileIsThatFile()
{
    QFETCH(QString, target);
    const QString link = storeFile(QStringLiteral("Calvorn Quorvel/Setting.conf"));
    const QString file = QFileInfo(link).absolutePath() + QLatin1Char('/') + target;
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QSettings(file, QSettings::NativeFormat).setValue(QString::fromLatin1(settingsKeyCloseGuide), true);
    QVERIFY(QFile::link(target, link));

    loadAsAtStart();
    QVERIFY(!firstRun);
    QCOMPARE(int(SystemBlock.guideClosed), 1);
    {
        QSettings store = OpenSettings(settingsGroupSetting);
        store.setValue(QStringLiteral("Written"), 7);
        store.sync();
        QCOMPARE(store.status(), QSettings::NoError);
    }
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    QCOMPARE(QSettings(file, QSettings::NativeFormat).value(QStringLiteral("Written")).toInt(), 7);
}

// A lock file that a write takes, in the way as a pipe, a folder or a link that does not end at
// a regular file: reads and writes never wait on it, the group reads what its own file holds,
// what is written is kept for this run, and neither the file nor the thing in the way is written.
void TestStartupSettings::lockFileInTheWay_data()
{
    QTest::addColumn<QString>("group"); // one of its own per row: a run keeps what it was given
    QTest::addColumn<QString>("suffix"); // to the store's file name
    QTest::addColumn<InTheWay::Kind>("kind");
    QTest::newRow("the lock, a pipe") << "LockPipe" << ".lock" << InTheWay::Pipe;
    QTest::newRow("the lock, a folder") << "LockFolder" << ".lock" << InTheWay::Folder;
    QTest::newRow("the lock, a dangling link") << "LockDangling" << ".lock" << InTheWay::DanglingLink;
    QTest::newRow("the lock, a link loop") << "LockLoop" << ".lock" << InTheWay::LinkLoop;
    QTest::newRow("the lock, a link to a pipe") << "LockLinkPipe" << ".lock" << InTheWay::LinkToPipe;
    QTest::newRow("the lock, a link to a folder") << "LockLinkFolder" << ".lock" << InTheWay::LinkToFolder;
    // The second lock is taken only to remove a stale first one.
    QTest::newRow("beside a stale lock, a pipe") << "StaleLockPipe" << ".lock.rmlock" << InTheWay::Pipe;
    QTest::newRow("beside a stale lock, a folder") << "StaleLockFolder" << ".lock.rmlock" << InTheWay::Folder;
    QTest::newRow("beside a stale lock, a dangling link") << "StaleLockDangling" << ".lock.rmlock" << InTheWay::DanglingLink;
    QTest::newRow("beside a stale lock, a link loop") << "StaleLockLoop" << ".lock.rmlock" << InTheWay::LinkLoop;
}

void TestStartupSettings::lockFileInTheWay()
{
    QFETCH(QString, group);
    QFETCH(QString, suffix);
    QFETCH(InTheWay::Kind, kind);
    const QString own = storeFile(organisation + QLatin1Char('/') + group + QStringLiteral(".conf"));
    QSettings(own, QSettings::NativeFormat).setValue(QStringLiteral("Held"), 5);
    if (suffix.endsWith(QLatin1String(".rmlock"))) {
        QFile stale(own + QStringLiteral(".lock"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        const utimbuf hourAgo{::time(nullptr) - 3600, ::time(nullptr) - 3600};
        QVERIFY(::utime(QFile::encodeName(stale.fileName()).constData(), &hourAgo) == 0);
    }
    QFile file(own);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray held = file.readAll();
    file.close();
    InTheWay lock(own + suffix, kind);
    QVERIFY(lock.isValid());

    int read = 0;
    QVERIFY2(lock.completes([&] {
        QSettings store = OpenSettings(group);
        read = store.value(QStringLiteral("Held")).toInt();
        store.setValue(QStringLiteral("Written"), 7);
        store.sync();
    }), "the write blocked");
    QCOMPARE(read, 5);
    QCOMPARE(OpenSettings(group).value(QStringLiteral("Written")).toInt(), 7);
    QCOMPARE(OpenSettings(group).value(QStringLiteral("Held")).toInt(), 5);
    QVERIFY(lock.untouched());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), held);
}

QUORVEL_TEST_MAIN(TestStartupSettings)
#include "tst_startupsettings.moc"
