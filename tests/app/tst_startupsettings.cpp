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
#include "tests/support/NamedPipe.h"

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

bool isPipe(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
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
    QTest::addColumn<bool>("pipe");     // else a folder
    QTest::newRow("Setting, a pipe") << "Calvorn Quorvel/Setting.conf" << "Setting" << true;
    QTest::newRow("SetLink, a pipe") << "Calvorn Quorvel/SetLink.conf" << "SetLink" << true;
    QTest::newRow("USB, a pipe") << "Calvorn Quorvel/USB.conf" << "USB" << true;
    QTest::newRow("PC_File, a pipe") << "Calvorn Quorvel/PC_File.conf" << "PC_File" << true;
    QTest::newRow("CP_Tabel, a pipe") << "Calvorn Quorvel/CP_Tabel.conf" << "CP_Tabel" << true;
    QTest::newRow("the organisation's file, a pipe") << "Calvorn Quorvel.conf" << "Setting" << true;
    QTest::newRow("Setting, a folder") << "Calvorn Quorvel/Setting.conf" << "Setting" << false;
    QTest::newRow("SetLink, a folder") << "Calvorn Quorvel/SetLink.conf" << "SetLink" << false;
}

void TestStartupSettings::notRegularFileCountsAsAbsent()
{
    QFETCH(QString, file);
    QFETCH(QString, group);
    QFETCH(bool, pipe);
    const QString path = storeFile(file);
    std::unique_ptr<NamedPipe> fifo;
    if (pipe) {
        fifo = std::make_unique<NamedPipe>(path); // nobody writes to it
        QVERIFY(fifo->isValid());
    } else {
        QVERIFY(QDir().mkpath(path));
    }

    loadAsAtStart();
    QVERIFY2(!fifo || !fifo->releasedReader(), "the start-up blocked on the pipe");
    // The defaults of an absent file.
    QVERIFY(firstRun);
    QCOMPARE(int(SystemBlock.guideClosed), 0);
    QVERIFY(!ledChaserOn);
    QCOMPARE(inputLinkText, QStringLiteral("014"));
    QCOMPARE(outputLinkText, QStringLiteral("014"));
    QCOMPARE(firmwareFilePath, QString());
    QCOMPARE(firmwareFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

    // A later write goes nowhere near it: it stays a pipe nobody wrote to (or an empty folder),
    // and the value is kept for this run.
    const int readEnd = pipe ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1;
    {
        QSettings store = OpenSettings(group);
        store.setValue(QStringLiteral("Written"), 7);
        store.sync();
    }
    QVERIFY2(!fifo || !fifo->releasedReader(), "the write blocked on the pipe");
    QCOMPARE(OpenSettings(group).value(QStringLiteral("Written")).toInt(), 7);
    if (pipe) {
        QVERIFY(isPipe(path));
        QVERIFY(readEnd >= 0);
        char byte;
        QVERIFY(::read(readEnd, &byte, 1) <= 0);
        ::close(readEnd);
        QFile::remove(path);
    } else {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QDir(path).removeRecursively();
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

// A lock file that a write takes, in the way as a pipe or a folder: reads and writes never wait
// on it, the group reads what its own file holds, what is written is kept for this run, and
// neither the file nor the thing in the way is written.
void TestStartupSettings::lockFileInTheWay_data()
{
    QTest::addColumn<QString>("group"); // one of its own per row: a run keeps what it was given
    QTest::addColumn<QString>("suffix"); // to the store's file name
    QTest::addColumn<bool>("pipe");
    QTest::newRow("the lock, a pipe") << "LockPipe" << ".lock" << true;
    QTest::newRow("the lock, a folder") << "LockFolder" << ".lock" << false;
    // The second lock is taken only to remove a stale first one.
    QTest::newRow("beside a stale lock, a pipe") << "StaleLockPipe" << ".lock.rmlock" << true;
    QTest::newRow("beside a stale lock, a folder") << "StaleLockFolder" << ".lock.rmlock" << false;
}

void TestStartupSettings::lockFileInTheWay()
{
    QFETCH(QString, group);
    QFETCH(QString, suffix);
    QFETCH(bool, pipe);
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
    InTheWay lock(own + suffix, pipe ? InTheWay::Pipe : InTheWay::Folder);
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
