/*
 * Checks how PresetFileInfo writes the model to scene files and reads them back, for single scenes
 * and whole machines. Most tests fill the global model with random bytes, build or save a
 * document, randomize the model again and load, so that whatever matches afterwards must have come
 * from the file. Damaged documents are made by editing a valid JSON object and scrambling it
 * again; a refused load must leave model and info blocks byte for byte as they were. init() puts
 * the model and the request flags back before each test row, while the generator and the temporary
 * folder are shared by the whole run.
 */
#include "SceneFixture.h"

#include "tests/support/TestSupport.h"
#include "base/GlobalConfig.h"
#include "tests/support/TestIsolation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace SceneFixture;

namespace {

// Works on a copy taken by value, so one valid document can serve as the base of many altered
// ones. An existing key is overwritten.
QJsonObject withKey(QJsonObject o, const QString &key, const QJsonValue &value)
{
    o.insert(key, value);
    return o;
}

QJsonObject withoutKey(QJsonObject o, const QString &key)
{
    o.remove(key);
    return o;
}

// Replaces the value at a path of keys and array indices inside a document.
QJsonValue replaced(const QJsonValue &node, const QVariantList &path, const QJsonValue &value, int at = 0)
{
    // The path is used up, so the new value takes the place of this node. For {"data", 3} the
    // calls go from the top object to its array, then to element 3, which is replaced here; each
    // caller then puts the changed child into its own copy.
    if (at == path.size())
        return value;
    const QVariant step = path.at(at);
    // A text step means an object key and anything else an array index. A missing key is created,
    // since an undefined value converts to an empty object or array, but an array index must
    // already exist.
    if (step.userType() == QMetaType::QString) {
        QJsonObject o = node.toObject();
        o.insert(step.toString(), replaced(o.value(step.toString()), path, value, at + 1));
        return o;
    }
    QJsonArray a = node.toArray();
    a.replace(step.toInt(), replaced(a.at(step.toInt()), path, value, at + 1));
    return a;
}

// Same as replaced, for a document whose top level stays an object. An empty path with a value
// that is no object would give an empty object.
QJsonObject edited(const QJsonObject &top, const QVariantList &path, const QJsonValue &value)
{
    return replaced(top, path, value).toObject();
}

// Builds an array of equal numbers, used for records far longer than the field they are read into.
QJsonArray filled(int count, int value)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(value);
    return a;
}

// Undoes the scrambling by applying it once more. The block size must be the one used for writing,
// 32768.
QByteArray plainText(const QByteArray &fileBytes)
{
    QByteArray text = fileBytes;
    PresetFileInfo::scramble(text, 32768);
    return text;
}

// Returns empty bytes when the file can't be opened, so a caller can't tell that from an empty
// file; the tests compare the result with expected contents.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces earlier contents, so tests can reuse a file name from row to row. A short write counts
// as failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestPresetFileInfo : public QObject
{
    Q_OBJECT

    std::mt19937 random{TestSupport::testSeed(20261217)};
    // One folder for all tests of the run, deleted with the test object. Files of earlier rows
    // stay in it, so a test that needs a file to be absent must use a name of its own.
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    // Qt Test calls this before each row of each test, but not before the _data functions. A _data
    // function that needs a known model has to set it up itself.
    void init()
    {
        InitDataModel();
        RequestFlags = RequestFlagData{};
    }

    // Each byte is combined by exclusive or with the low byte of its offset. In "abc" the a stays
    // (offset 0), b is 0x62 ^ 1 = 0x63, which is c, and c is 0x63 ^ 2 = 0x61, which is a: "aca".
    void scrambling_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("scrambled");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("aca");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Longer than one block of 32768, so the run crosses a block border. Zero bytes turn into
        // the offsets themselves, and because 32768 is a multiple of 256 the pattern i & 0xFF goes
        // on unbroken there.
        QByteArray zeros(33000, '\0');
        QByteArray offsets(33000, '\0');
        for (int i = 0; i < offsets.size(); ++i)
            offsets[i] = char(i & 0xFF);
        QTest::newRow("zeros give the offsets") << zeros << offsets;
    }

    void scrambling()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, scrambled);
        QByteArray bytes = text;
        PresetFileInfo::scramble(bytes, 32768);
        QCOMPARE(bytes, scrambled);
        // Offsets whose low byte is 0 leave their byte unchanged, both inside a block (256, 512)
        // and at the first byte of the next one.
        if (bytes.size() > 32768) {
            QCOMPARE(bytes.at(256), text.at(256));
            QCOMPARE(bytes.at(512), text.at(512));
            QCOMPARE(bytes.at(32768), text.at(32768));
        }
        PresetFileInfo::scramble(bytes, 32768);
        QCOMPARE(bytes, text);
    }

    // The scrambling must undo itself for any block size, including a block of one byte and the
    // sizes 0 and -5, which must neither hang nor crash.
    void scramblingTwiceIsIdentity()
    {
        QByteArray bytes(100000, '\0');
        for (char &c : bytes)
            c = char(random());
        const QByteArray original = bytes;
        // The bytes are back to the original after each pair of calls, so every block size starts
        // from the same input.
        for (int block : {32768, 100, 1, 0, -5}) {
            PresetFileInfo::scramble(bytes, block);
            PresetFileInfo::scramble(bytes, block);
            QCOMPARE(bytes, original);
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("single");
        QTest::newRow("single scene") << true;
        QTest::newRow("whole machine") << false;
    }

    // Saves one random model, fills the model with other random bytes and loads the file. What
    // equals `saved` came from the file, and what equals `between` was left alone by the load.
    void roundTrip()
    {
        QFETCH(bool, single);
        randomizeModel(random);
        const ModelSnapshot saved = ModelSnapshot::take();
        PresetFileInfo writer;
        QVERIFY(writer.save(path(QStringLiteral("round")), single));

        // Without this second fill a load that wrote nothing would pass, since the model would
        // still hold what was saved.
        randomizeModel(random);
        const ModelSnapshot between = ModelSnapshot::take();
        PresetFileInfo reader;
        QVERIFY(reader.load(path(QStringLiteral("round")), single));
        QCOMPARE(reader.fileType, single ? QStringLiteral("single") : QStringLiteral("complete"));
        const ModelSnapshot loaded = ModelSnapshot::take();

        QVERIFY(filedEqual(loaded.edit, saved.edit));
        // The 280 header bytes are in no file: they keep what the model held.
        QVERIFY(sameBytes(loaded.edit.reserved, between.edit.reserved, sizeof loaded.edit.reserved));
        // A load brings the sent, switch-off and bypass images in line with the edit image,
        // including the header bytes that are in no file. The defaults are no part of a load and
        // stay.
        QVERIFY(sameBytes(&loaded.sent, &loaded.edit, sizeof(DeviceImage)));
        QVERIFY(sameBytes(&loaded.switchOff, &loaded.edit, sizeof(DeviceImage)));
        QVERIFY(sameBytes(&loaded.bypass, &loaded.edit, sizeof(DeviceImage)));
        QVERIFY(sameBytes(&loaded.defaults, &between.defaults, sizeof(DeviceImage)));
        // One comparison covers both the device info and the program state, so it counts on the
        // two lying next to each other in SystemAreaData.
        QVERIFY(sameBytes(&loaded.area.info, &between.area.info, sizeof(DeviceInfo) + sizeof(ProgramState)));
        // A single scene carries neither system block nor programs, so the whole system area, its
        // sent copy and all stored programs must be untouched.
        if (single) {
            QVERIFY(sameBytes(&loaded.area, &between.area, sizeof(SystemAreaData)));
            QVERIFY(sameBytes(&loaded.sentArea, &between.sentArea, sizeof(SystemAreaData)));
            QVERIFY(sameBytes(loaded.presets, between.presets, sizeof loaded.presets));
        } else {
            // The saved block was random, so its generator type is most likely not 0; the expected
            // block differs from the saved one in that field alone.
            SystemBlockData expected = saved.area.block;
            expected.sigGenType = 0; // a loaded file never starts the generator
            QVERIFY(sameBytes(&loaded.area.block, &expected, sizeof(SystemBlockData)));
            QVERIFY(sameBytes(&loaded.sentArea, &loaded.area, sizeof(SystemAreaData)));
            for (int k = 0; k < ProgramCount; ++k) {
                QVERIFY(filedEqual(loaded.presets[k], saved.presets[k]));
                QVERIFY(sameBytes(loaded.presets[k].reserved, between.presets[k].reserved, 280));
            }
        }
        // Saving what was loaded gives the same file apart from the upload time.
        QVERIFY(reader.save(path(QStringLiteral("again")), single));
        QJsonObject first = QJsonDocument::fromJson(plainText(readAll(path(QStringLiteral("round"))))).object();
        QJsonObject second = QJsonDocument::fromJson(plainText(readAll(path(QStringLiteral("again"))))).object();
        // The two saves happened at different times, so the upload time is blanked in both
        // documents before they are compared.
        first = edited(first, {QStringLiteral("data_info"), QStringLiteral("data_upload_time")}, QString());
        second = edited(second, {QStringLiteral("data_info"), QStringLiteral("data_upload_time")}, QString());
        // Entry 64 of the system array is the generator type. The first file holds the random
        // value, the second the 0 that the load put into the model, so the first is set to 0 as
        // well.
        if (!single)
            first = edited(first, {QStringLiteral("system"), 64}, 0);
        QCOMPARE(first, second);
    }

    // Borrows the two rows of the round trip, so both kinds of file are checked here too.
    void savedFileForm_data()
    {
        roundTrip_data();
    }

    void savedFileForm()
    {
        QFETCH(bool, single);
        PresetFileInfo info;
        QVERIFY(info.save(path(QStringLiteral("form")), single));
        const QByteArray bytes = readAll(path(QStringLiteral("form")));
        // Scrambling depends on a byte's offset alone, so the scrambled start of a text equals the
        // start of the scrambled text, and the prefix can be compared without decoding the file.
        QVERIFY(bytes.startsWith(scrambled("{\"client\":{\"company_brand\":")));
        const QByteArray text = plainText(bytes);
        QVERIFY(text.endsWith('}'));
        QVERIFY(!text.contains('\n'));
        QCOMPARE(text, QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact)); // compact, keys sorted
        const QJsonObject top = QJsonDocument::fromJson(text).object();
        QCOMPARE(top.value("fileType").toString(), single ? QStringLiteral("single") : QStringLiteral("complete"));
        QCOMPARE(top.value("client").toObject().value("company_brand").toString(), QString(sceneBrandCode));
        QCOMPARE(top.value("data_info").toObject().value("data_machine_type").toString(), QString(productName));
        // One key for each of the 19 data fields that blocksEqual compares; likewise 9 for a
        // company block below.
        QCOMPARE(top.value("data_info").toObject().size(), 19);
        QCOMPARE(top.value("vmx").toObject().size(), 9);
        QCOMPARE(top.value("system").isArray(), !single);
        if (!single) {
            // One entry for each byte of the system block.
            QCOMPARE(top.value("system").toArray().size(), 80);
            // Entry 0 is the edit image and the entries 1 to 6 are the stored programs, so program
            // k is found at index k + 1.
            QCOMPARE(top.value("data").toArray().size(), 7);
        }
        const QString time = top.value("data_info").toObject().value("data_upload_time").toString();
        // The day name at the end depends on the locale, so any text without blanks is accepted
        // there.
        QVERIFY2(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\S+$").match(time).hasMatch(),
                 qPrintable(time));
        // The record's own upload time is not touched by a save.
        QCOMPARE(info.dataInfo.data_upload_time, QString());
    }

    void savingIntoReadOnlyFolderOverwritesInPlace()
    {
        // A writable scene file in a folder that takes no new files: no file can be made
        // beside it for an atomic replace, so it is written in place.
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("scene.jsah"));
        QVERIFY(writeAll(target, "old contents"));
        const QFile::Permissions open = QFile::permissions(folder.path());
        // Without write permission on the folder no file can be created or renamed in it, while
        // the existing file keeps its own write permission.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        // A privileged user can create files despite the folder's permissions, and the test would
        // then prove nothing. The probe finds this out, is removed, and the test is skipped once
        // the folder is writable again.
        QFile probe(folder.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder.path(), open);
            QSKIP("folder permissions do not bind this user (root)");
        }
        PresetFileInfo info;
        // The results are only stored here and checked after the permissions are restored. QVERIFY
        // returns from the test on failure, and a folder left read-only could not be cleaned up by
        // QTemporaryDir.
        const bool saved = info.save(target, true);
        // A file that cannot be written either is still reported.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
        const bool readOnlySaved = info.save(target, true);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(folder.path(), open);
        QVERIFY(saved);
        QVERIFY(plainText(readAll(target)).startsWith("{\"client\":"));
        QVERIFY(!readOnlySaved);
        // Nothing but the scene file may be left behind, neither a temporary file nor the probe.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("scene.jsah")});
    }

    // Three targets that can't be written: a parent that is a plain file, a parent that doesn't
    // exist, and a target that is itself a folder.
    void failedWriteIsReported_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("inside a plain file") << QStringLiteral("plain/scene.jsah");
        QTest::newRow("missing folder") << QStringLiteral("missing/scene.jsah");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }

    void failedWriteIsReported()
    {
        QFETCH(QString, target);
        // Creates the plain file and, below, the folder that the rows refer to. "missing" is never
        // created, so that row keeps its meaning.
        QVERIFY(writeAll(path(QStringLiteral("plain")), "x"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
        PresetFileInfo info;
        QVERIFY(!info.save(path(target), true));
        // The failed save must not have replaced the plain file that stood where a folder was
        // needed.
        QCOMPARE(readAll(path(QStringLiteral("plain"))), QByteArray("x"));
    }

    // Cuts both texts around the upload time and compares the pieces: equal before and after it,
    // different within it. This also shows that key order and number format don't vary between
    // saves.
    void twoSavesDifferOnlyInUploadTime()
    {
        randomizeModel(random);
        PresetFileInfo info;
        QVERIFY(info.save(path(QStringLiteral("one")), false));
        QTest::qWait(5); // a different millisecond
        QVERIFY(info.save(path(QStringLiteral("two")), false));
        const QByteArray one = plainText(readAll(path(QStringLiteral("one"))));
        const QByteArray two = plainText(readAll(path(QStringLiteral("two"))));
        QCOMPARE(one.size(), two.size());
        const QByteArray key = "\"data_upload_time\":\"";
        const int at = one.indexOf(key) + key.size();
        // indexOf gives -1 when the key is absent, which makes `at` one less than key.size(), so
        // this check also catches a missing key.
        QVERIFY(at > key.size());
        const int end = one.indexOf('"', at);
        QCOMPARE(one.left(at), two.left(at));
        QCOMPARE(one.mid(end), two.mid(end));
        QVERIFY(one.mid(at, end - at) != two.mid(at, end - at));
    }

    // The company and data blocks of a loaded file stay in the PresetFileInfo and go into the next
    // save, even one of the other kind: a single scene is loaded here and a whole machine saved.
    void loadedBlocksGoIntoLaterSaves()
    {
        PresetFileInfo writer;
        writer.vendorInfo.company_name = QStringLiteral("测试公司");
        writer.clientInfo.company_weixin = QStringLiteral("wx-1");
        writer.dataInfo.data_group_num = 42;
        writer.dataInfo.data_user_name = QStringLiteral("李四");
        // The document is built directly rather than by save(), which gives it a fixed upload time
        // that the checks below can recognise.
        QJsonObject top = modelDocument(writer, true);
        QVERIFY(writeAll(path(QStringLiteral("blocks.jssh")), fileOf(top)));

        PresetFileInfo info;
        QVERIFY(info.load(path(QStringLiteral("blocks.jssh")), true));
        QCOMPARE(info.vendorInfo.company_name, QStringLiteral("测试公司"));
        QCOMPARE(info.clientInfo.company_weixin, QStringLiteral("wx-1"));
        QCOMPARE(info.dataInfo.data_group_num, 42);
        QCOMPARE(info.dataInfo.data_upload_time, QStringLiteral("2020.01.01 00:00:00.000 Wed"));

        QVERIFY(info.save(path(QStringLiteral("later.jsah")), false));
        const QJsonObject later = QJsonDocument::fromJson(plainText(readAll(path(QStringLiteral("later.jsah"))))).object();
        QCOMPARE(later.value("vmx").toObject(), top.value("vmx").toObject());
        QCOMPARE(later.value("client").toObject(), top.value("client").toObject());
        const QJsonObject data = later.value("data_info").toObject();
        QCOMPARE(data.value("data_user_name").toString(), QStringLiteral("李四"));
        QCOMPARE(data.value("data_group_num").toInt(), 42);
        // A save writes its own time into the file but leaves the loaded time in the record, as
        // the next check shows.
        QVERIFY(data.value("data_upload_time").toString() != QStringLiteral("2020.01.01 00:00:00.000 Wed"));
        QCOMPARE(info.dataInfo.data_upload_time, QStringLiteral("2020.01.01 00:00:00.000 Wed"));
    }

    // Builds the rows from two valid documents, one of each kind, by damaging the content,
    // choosing the wrong kind or spoiling the bytes. If both base documents were not valid, rows
    // would be refused for the wrong reason; the round trip guards that.
    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("single");

        // init() has not run for this test yet when its rows are built, so the model is set up
        // here. The fixed seed gives the same rows in each run, whatever seed the other tests use.
        InitDataModel();
        std::mt19937 r(7);
        randomizeModel(r);
        PresetFileInfo info;
        const QJsonObject scene = modelDocument(info, true);
        const QJsonObject machine = modelDocument(info, false);
        const QString c = QStringLiteral("client"), v = QStringLiteral("vmx"), d = QStringLiteral("data_info");
        const QString data = QStringLiteral("data"), music = QStringLiteral("music");

        QTest::newRow("single scene opened as machine") << fileOf(scene) << false;
        QTest::newRow("machine opened as single scene") << fileOf(machine) << true;
        QTest::newRow("kind missing") << fileOf(withoutKey(scene, "fileType")) << true;
        QTest::newRow("kind not a text") << fileOf(withKey(scene, "fileType", 1)) << true;
        QTest::newRow("wrong brand") << fileOf(edited(scene, {c, "company_brand"}, "7317")) << true;
        // The brand as a JSON number instead of a text, to show that the type counts as well as
        // the value.
        QTest::newRow("brand as number") << fileOf(edited(machine, {c, "company_brand"}, QString(sceneBrandCode).toInt())) << false;
        QTest::newRow("wrong machine type") << fileOf(edited(machine, {d, "data_machine_type"}, "quorvel")) << false;
        QTest::newRow("vmx missing") << fileOf(withoutKey(scene, v)) << true;
        QTest::newRow("vmx empty") << fileOf(withKey(machine, v, QJsonObject())) << false;
        QTest::newRow("vmx an array") << fileOf(withKey(machine, v, QJsonArray{1})) << false;
        QTest::newRow("client empty") << fileOf(withKey(scene, c, QJsonObject())) << true;
        QTest::newRow("data_info missing") << fileOf(withoutKey(machine, d)) << false;
        QTest::newRow("group_name missing") << fileOf(edited(scene, {data}, withoutKey(scene.value(data).toObject(), "group_name"))) << true;
        QTest::newRow("group_name empty") << fileOf(edited(scene, {data, "group_name"}, QJsonArray())) << true;
        QTest::newRow("group_name a text") << fileOf(edited(scene, {data, "group_name"}, "Rock")) << true;
        QTest::newRow("music missing") << fileOf(edited(scene, {data}, withoutKey(scene.value(data).toObject(), music))) << true;
        QTest::newRow("music empty") << fileOf(edited(scene, {data, music}, QJsonObject())) << true;
        QTest::newRow("output an array") << fileOf(edited(scene, {data, "output"}, QJsonArray{1, 2})) << true;
        // Swaps the two forms of "data": here a single scene gets the machine's array, and further
        // down a machine gets the scene's object.
        QTest::newRow("scene data an array") << fileOf(withKey(scene, data, machine.value(data))) << true;
        QTest::newRow("system missing") << fileOf(withoutKey(machine, "system")) << false;
        QTest::newRow("system empty") << fileOf(withKey(machine, "system", QJsonArray())) << false;
        QTest::newRow("data missing") << fileOf(withoutKey(machine, data)) << false;
        QTest::newRow("data empty") << fileOf(withKey(machine, data, QJsonArray())) << false;
        QTest::newRow("data an object") << fileOf(withKey(machine, data, scene.value(data))) << false;
        // Index 3 is the third stored program, since index 0 is the edit image. The entries before
        // it are good, so the refusal has to come before any of them is written to the model; the
        // last entry is tested the same way below.
        QJsonObject fourth = machine.value(data).toArray().at(3).toObject();
        QTest::newRow("fourth program lacks music") << fileOf(edited(machine, {data, 3}, withoutKey(fourth, music))) << false;
        QTest::newRow("last program has no name") << fileOf(edited(machine, {data, 6, "group_name"}, QJsonArray())) << false;
        QTest::newRow("a program is a number") << fileOf(edited(machine, {data, 2}, 5)) << false;
        QTest::newRow("top level an array") << scrambled("[1,2]") << true;
        QTest::newRow("empty object") << scrambled("{}") << false;
        QTest::newRow("empty file") << QByteArray() << true;
        // Valid JSON, but readable as such only before the unscrambling that a load applies to the
        // bytes.
        QTest::newRow("not scrambled") << QJsonDocument(machine).toJson(QJsonDocument::Compact) << false;
        const QByteArray whole = fileOf(machine);
        QTest::newRow("truncated to half") << whole.left(whole.size() / 2) << false;
        // Only the closing brace is lost, the smallest cut that leaves the document unfinished.
        QTest::newRow("truncated by one byte") << whole.left(whole.size() - 1) << false;
        QByteArray noise(70000, '\0');
        for (char &ch : noise)
            ch = char(r());
        QTest::newRow("random bytes") << noise << false;
        // Balanced brackets 200000 deep: a parser that recursed without a limit could run out of
        // stack. The next row does the same with objects that are never closed.
        QTest::newRow("deep nesting") << scrambled(QByteArray(200000, '[') + QByteArray(200000, ']')) << false;
        QTest::newRow("deep objects") << scrambled(QByteArray(100000, '{').replace("{", "{\"a\":")) << true;
    }

    // Loads the bad bytes twice, first from memory and then from a file, and expects the same
    // untouched model and blocks both times.
    void refusedFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, single);

        // Blocks of an earlier file and a model unlike the file's.
        randomizeModel(random);
        PresetFileInfo info;
        info.vendorInfo.company_name = QStringLiteral("earlier");
        info.dataInfo.data_head_data = 3;
        const PresetFileInfo blocksBefore = info;
        const ModelSnapshot before = ModelSnapshot::take();
        // Set beforehand so that the check below means something: a refused load must leave no
        // request pending. The flag is set again before the load through the file.
        RequestFlags.requestPending = 1;

        QVERIFY(!info.loadBytes(bytes, single));
        QVERIFY(ModelSnapshot::take() == before);
        QVERIFY(blocksEqual(info, blocksBefore));
        QCOMPARE(int(RequestFlags.requestPending), 0);
        QCOMPARE(int(RequestFlags.writeAllChannels), 0);
        QCOMPARE(int(RequestFlags.writeWholeMachine), 0);

        // The same through a file.
        RequestFlags.requestPending = 1;
        QVERIFY(writeAll(path(QStringLiteral("refused")), bytes));
        QVERIFY(!info.load(path(QStringLiteral("refused")), single));
        QVERIFY(ModelSnapshot::take() == before);
        QVERIFY(blocksEqual(info, blocksBefore));
        QCOMPARE(int(RequestFlags.requestPending), 0);
    }

    // fileType takes the kind found in the file as soon as the kind is tested, even when that test
    // then refuses the file: a scene opened as a machine is refused and still leaves "single".
    void kindTextIsKeptOnceTested()
    {
        PresetFileInfo info;
        const QByteArray scene = fileOf(modelDocument(info, true));
        QVERIFY(!info.loadBytes(scene, false));
        QCOMPARE(info.fileType, QStringLiteral("single"));
        QVERIFY(info.loadBytes(fileOf(modelDocument(info, false)), false));
        QCOMPARE(info.fileType, QStringLiteral("complete"));
        // A file refused before the kind test leaves the text as it was.
        QVERIFY(!info.loadBytes(fileOf(withKey(modelDocument(info, true), "client", QJsonObject())), true));
        QCOMPARE(info.fileType, QStringLiteral("complete"));
    }

    // A machine file may hold fewer programs than the device. Of three entries the first goes to
    // the edit image and the other two to programs 0 and 1; the remaining programs keep what they
    // held.
    void machineWithThreePrograms()
    {
        randomizeModel(random);
        PresetFileInfo info;
        QJsonObject top = modelDocument(info, false);
        // Taken while the model still equals the document, so it tells what the three kept entries
        // should load as.
        const ModelSnapshot filed = ModelSnapshot::take();
        QJsonArray programs = top.value("data").toArray();
        while (programs.size() > 3)
            programs.removeLast();
        top.insert("data", programs);

        randomizeModel(random);
        const ModelSnapshot before = ModelSnapshot::take();
        QVERIFY(info.loadBytes(fileOf(top), false));
        const ModelSnapshot after = ModelSnapshot::take();
        SystemBlockData expectedBlock = filed.area.block;
        expectedBlock.sigGenType = 0;
        QVERIFY(sameBytes(&after.area.block, &expectedBlock, sizeof(SystemBlockData)));
        QVERIFY(filedEqual(after.edit, filed.edit));
        QVERIFY(filedEqual(after.presets[0], filed.presets[0]));
        QVERIFY(filedEqual(after.presets[1], filed.presets[1]));
        // Compares programs 2 to 5 in one span, four images lying one after another in the array.
        QVERIFY(sameBytes(&after.presets[2], &before.presets[2], 4 * sizeof(DeviceImage)));
    }

    // Arrays longer than their field must be cut at its end, with nothing written past it. Each
    // field gets its own fill value (9, 65 or 7), so a byte that ends up in the wrong place shows.
    void longArraysAreCutAtTheField()
    {
        randomizeModel(random);
        PresetFileInfo info;
        QJsonObject top = modelDocument(info, false);
        const QJsonArray longRecord = filled(20000, 7);
        QJsonArray manyRecords;
        // More records than the image has channels, and each longer than a channel record, so both
        // the record count and the record length have to be limited.
        for (int i = 0; i < 40; ++i)
            manyRecords.append(longRecord);
        top = edited(top, {"system"}, filled(20000, 9));
        top = edited(top, {"data", 0, "group_name"}, filled(20000, 65));
        top = edited(top, {"data", 0, "music", "music"}, manyRecords);
        top = edited(top, {"data", 0, "output", "output"}, manyRecords);
        QJsonArray programs = top.value("data").toArray();
        for (int k = 0; k < 13; ++k)
            programs.append(programs.at(1)); // entries past 6 are ignored
        top.insert("data", programs);
        // Entry 1 was not changed, so it describes program 0 as it should be after the load. It is
        // compared with a fresh save at the end.
        const QJsonObject expectedFirst = programs.at(1).toObject();

        randomizeModel(random);
        const ModelSnapshot before = ModelSnapshot::take();
        QVERIFY(info.loadBytes(fileOf(top), false));
        const ModelSnapshot after = ModelSnapshot::take();

        // Starts from the image before the load, so the header bytes, which are in no file, are
        // expected to keep their old values.
        DeviceImage expected = before.edit;
        std::memset(expected.groupName, 65, sizeof expected.groupName);
        std::memset(expected.inputs, 7, sizeof expected.inputs);
        std::memset(expected.outputs, 7, sizeof expected.outputs);
        QVERIFY(sameBytes(&after.edit, &expected, sizeof expected));
        SystemAreaData area = before.area;
        std::memset(&area.block, 9, sizeof area.block);
        area.block.sigGenType = 0;
        QVERIFY(sameBytes(&after.area, &area, sizeof area));
        QVERIFY(sameBytes(&after.defaults, &before.defaults, sizeof(DeviceImage)));
        // Saving the loaded model and reading entry 1 back shows that neither the overlong entry 0
        // nor the surplus entries at the end altered program 0.
        QVERIFY(info.save(path(QStringLiteral("cut")), false));
        const QJsonObject saved = QJsonDocument::fromJson(plainText(readAll(path(QStringLiteral("cut"))))).object();
        QCOMPARE(saved.value("data").toArray().at(1).toObject(), expectedFirst);
    }

    // Entries that are there are written, and the bytes behind the end of an array keep what the
    // model held. Short arrays are no reason to refuse a file, unlike the empty ones in
    // refusedFileChangesNothing.
    void shortArraysKeepTheRest()
    {
        randomizeModel(random);
        PresetFileInfo info;
        QJsonObject top = modelDocument(info, false);
        top = edited(top, {"system"}, QJsonArray{1, 2, 3});
        top = edited(top, {"data", 0, "group_name"}, QJsonArray{0x52, 0x6F});
        // The first record has one byte, the second none, and the third is no array at all. Only
        // byte 0 of input 0 may change.
        top = edited(top, {"data", 0, "music", "music"}, QJsonArray{QJsonArray{1}, QJsonArray{}, 5});
        top = edited(top, {"data", 0, "output", "output"}, QJsonArray{QJsonArray{4, 4}});
        top = edited(top, {"data", 1, "music"}, QJsonObject{{"other", 1}}); // no inner array: no record written

        randomizeModel(random);
        const ModelSnapshot before = ModelSnapshot::take();
        QVERIFY(info.loadBytes(fileOf(top), false));
        const ModelSnapshot after = ModelSnapshot::take();

        DeviceImage expected = before.edit;
        expected.groupName[0] = 0x52;
        expected.groupName[1] = 0x6F;
        bytesOf(expected.inputs[0])[0] = 1;
        bytesOf(expected.outputs[0])[0] = 4;
        bytesOf(expected.outputs[0])[1] = 4;
        QVERIFY(sameBytes(&after.edit, &expected, sizeof expected));
        QVERIFY(sameBytes(&after.sent, &expected, sizeof expected));
        // The three system entries 1, 2, 3 land in bytes 0 to 2: byte 0 is mainSource and byte 2
        // is sourceEnabled[0]. The remaining 80 - 3 = 77 bytes must be as before, the generator
        // type among them.
        QCOMPARE(int(after.area.block.mainSource), 1);
        QCOMPARE(int(after.area.block.sourceEnabled[0]), 3);
        QVERIFY(sameBytes(bytesOf(after.area.block) + 3, bytesOf(before.area.block) + 3, 77));
        QVERIFY(sameBytes(&after.sentArea, &after.area, sizeof(SystemAreaData)));
        // Program 0 had no inner input array, so its inputs stay, yet its outputs are still taken
        // from the file.
        QVERIFY(sameBytes(after.presets[0].inputs, before.presets[0].inputs, sizeof before.presets[0].inputs));
        QVERIFY(!sameBytes(after.presets[0].outputs, before.presets[0].outputs, sizeof before.presets[0].outputs));
    }

    // Whatever a whole-machine file says, the generator is loaded as off; its other bytes, and a
    // single scene (which carries no system block), are taken as they stand.
    void loadNeverStartsTheGenerator_data()
    {
        // fileType is the type written into the file, modelType the one in the model before the
        // load, and systemBytes the number of entries kept in the system array.
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("modelType");
        QTest::addColumn<int>("systemBytes");
        QTest::addColumn<int>("loadedType");
        QTest::newRow("pink noise in the file") << 1 << 0 << 80 << 0;
        QTest::newRow("sine in the file, generator on") << 3 << 2 << 80 << 0;
        QTest::newRow("unknown type 9 in the file") << 9 << 0 << 80 << 0;
        // 64 entries fill bytes 0 to 63 and end just before the type at byte 64. The file says
        // nothing about the generator, so the model's type 2 stays.
        QTest::newRow("file ends before the type") << 4 << 2 << 64 << 2;
    }

    void loadNeverStartsTheGenerator()
    {
        QFETCH(int, fileType);
        QFETCH(int, modelType);
        QFETCH(int, systemBytes);
        QFETCH(int, loadedType);
        randomizeModel(random);
        PresetFileInfo info;
        QJsonObject top = modelDocument(info, false);
        QJsonArray system = top.value("system").toArray();
        // Entry 64 is the type and 65 the level. Entries 68 and 69 hold the channel mask with the
        // low byte first, so 0x34 and 0x12 read back as 0x1234.
        system.replace(64, fileType);
        system.replace(65, 50);
        system.replace(68, 0x34);
        system.replace(69, 0x12);
        while (system.size() > systemBytes)
            system.removeLast();
        top.insert("system", system);
        {
            // Done after the document was built, so the file keeps its own type. The inner block
            // releases the lock before loadBytes is called.
            QMutexLocker lock(&dataLock);
            SystemBlock.sigGenType = uint8_t(modelType);
        }
        QVERIFY(info.loadBytes(fileOf(top), false));
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(SystemBlock.sigGenType), loadedType);
        QCOMPARE(int(sentSystemArea.block.sigGenType), loadedType);
        // With the full block present, level and channels are loaded as filed; only the type is
        // forced to 0.
        if (systemBytes > 64) {
            QCOMPARE(int(SystemBlock.sigGenLevel), 50);
            QCOMPARE(int(SystemBlock.sigGenChannels), 0x1234);
        }
    }

    // A whole number in the signed 64-bit range is stored as its low byte: 300 = 256 + 44 gives
    // 44, and -1 gives 255. Fractions, numbers outside that range and values that are no number
    // give 0.
    void numbers_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<int>("stored");
        QTest::newRow("300") << QByteArray("300") << 44;
        QTest::newRow("-1") << QByteArray("-1") << 255;
        QTest::newRow("-256") << QByteArray("-256") << 0;
        QTest::newRow("1.5") << QByteArray("1.5") << 0;
        QTest::newRow("-0.5") << QByteArray("-0.5") << 0;
        QTest::newRow("text 7") << QByteArray("\"7\"") << 0;
        QTest::newRow("true") << QByteArray("true") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("array") << QByteArray("[5]") << 0;
        QTest::newRow("255.0") << QByteArray("255.0") << 255;
        QTest::newRow("1e2") << QByteArray("1e2") << 100;
        QTest::newRow("1e300") << QByteArray("1e300") << 0;
        QTest::newRow("-1e300") << QByteArray("-1e300") << 0;
        // A double can't hold 2^53 + 1 and would round it to 2^53, whose low byte is 0. The
        // expected 1 shows that whole numbers are read without going through a double.
        QTest::newRow("2^53+1") << QByteArray("9007199254740993") << 1;
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << 255;
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << 0;
        QTest::newRow("int64 min + 1") << QByteArray("-9223372036854775807") << 1;
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << 0;
        // The low byte of 2^64 - 1 would be 255; the expected 0 shows that a number above the
        // signed range is dropped, not cut.
        QTest::newRow("2^64-1") << QByteArray("18446744073709551615") << 0;
    }

    void numbers()
    {
        QFETCH(QByteArray, number);
        QFETCH(int, stored);
        {
            QMutexLocker lock(&dataLock);
            // 0xAB is 171, a value of three digits that can be found in the text and replaced
            // below.
            bytesOf(editImage.inputs[0])[0] = 0xAB;
        }
        PresetFileInfo info;
        QByteArray text = QJsonDocument(modelDocument(info, true)).toJson(QJsonDocument::Compact);
        // The number is replaced in the JSON text itself, because forms such as 1e2 or 255.0 would
        // not survive being built as a QJsonValue and written out again.
        const QByteArray marker = "\"music\":{\"music\":[[";
        const int at = text.indexOf(marker) + marker.size();
        // Makes sure the marker was found and the first input byte follows it, before three
        // characters are replaced there.
        QVERIFY(text.mid(at, 4) == "171,");
        text.replace(at, 3, number);
        {
            QMutexLocker lock(&dataLock);
            // Neither the filed byte nor any expected result is 0x5A, so a load that skipped the
            // entry would be noticed, also in the rows that expect 0.
            bytesOf(editImage.inputs[0])[0] = 0x5A;
        }
        QVERIFY(info.loadBytes(scrambled(text), true));
        QCOMPARE(int(bytesOf(editImage.inputs[0])[0]), stored);
        QCOMPARE(int(bytesOf(sentImage.inputs[0])[0]), stored);
    }

    // Integer fields of the data block follow the rule of the record bytes, except that the low 32
    // bits are kept: 4294967297 is 2^32 + 1 and gives 1. A missing key gives 0.
    void blockNumbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("whole") << QJsonValue(-5) << -5;
        QTest::newRow("not whole") << QJsonValue(2.5) << 0;
        QTest::newRow("text") << QJsonValue("94") << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("above int, low 32 bits") << QJsonValue(qint64(4294967297LL)) << 1;
        QTest::newRow("out of 64-bit range") << QJsonValue(1e300) << 0;
    }

    void blockNumbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, stored);
        PresetFileInfo info;
        QJsonObject top = modelDocument(info, true);
        QJsonObject data = top.value("data_info").toObject();
        // An undefined value stands for a missing key, so the key is removed instead of being
        // written.
        if (value.isUndefined())
            data.remove("data_head_data");
        else
            data.insert("data_head_data", value);
        top.insert("data_info", data);
        QVERIFY(info.loadBytes(fileOf(top), true));
        QCOMPARE(info.dataInfo.data_head_data, stored);
    }

    // Bytes after the end of the document are dropped if a line feed follows the closing brace
    // directly. Blanks are allowed by JSON anyway; other bytes, or a zero byte ahead of the line
    // feed, make the load fail.
    void textRepair_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("line feed and further bytes") << QByteArray("\nrest of a line\n}}") << true;
        // The length is given because the literal holds zero bytes, at which a QByteArray built
        // without it would end.
        QTest::newRow("line feed and zero padding") << QByteArray("\n\0\0\0\0", 5) << true;
        QTest::newRow("zero byte before the line feed") << QByteArray("\0\n", 2) << false;
        QTest::newRow("further bytes, no line feed") << QByteArray("xyz") << false;
        QTest::newRow("trailing blanks") << QByteArray("   ") << true;
    }

    void textRepair()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, accepted);
        randomizeModel(random);
        PresetFileInfo info;
        const QJsonObject top = modelDocument(info, false);
        const ModelSnapshot filed = ModelSnapshot::take();
        // A document whose last key is "data", so that its text ends with "]}".
        QByteArray text = QJsonDocument(withoutKey(top, "data")).toJson(QJsonDocument::Compact);
        // Takes off the closing brace of the outer object, so that "data" can be added as its last
        // member. QJsonDocument would sort the key further to the front.
        text.chop(1);
        text += ",\"data\":" + QJsonDocument(top.value("data").toArray()).toJson(QJsonDocument::Compact) + "}";
        QVERIFY(text.endsWith("]}"));

        randomizeModel(random);
        const ModelSnapshot before = ModelSnapshot::take();
        QCOMPARE(info.loadBytes(scrambled(text + tail), false), accepted);
        const ModelSnapshot after = ModelSnapshot::take();
        // Accepted means fully loaded, from the edit image to the last program; refused means that
        // nothing changed.
        if (accepted) {
            QVERIFY(filedEqual(after.edit, filed.edit));
            QVERIFY(filedEqual(after.presets[5], filed.presets[5]));
        } else {
            QVERIFY(after == before);
        }
    }

    // The limit is inclusive: exactly 8 MiB is read, one byte more is refused.
    void sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("8 MiB") << qint64(8 * 1024 * 1024) << true;
        QTest::newRow("8 MiB and a byte") << qint64(8 * 1024 * 1024 + 1) << false;
        QTest::newRow("9 MiB") << qint64(9 * 1024 * 1024) << false;
    }

    void sizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        randomizeModel(random);
        PresetFileInfo info;
        QByteArray text = QJsonDocument(modelDocument(info, false)).toJson(QJsonDocument::Compact);
        // Pads with blanks up to the wanted size, so the document stays valid and the size alone
        // decides whether it is accepted.
        text += QByteArray(int(size - text.size()), ' '); // JSON allows blanks after the document
        QVERIFY(writeAll(path(QStringLiteral("large")), scrambled(text)));
        randomizeModel(random);
        const ModelSnapshot before = ModelSnapshot::take();
        QCOMPARE(info.load(path(QStringLiteral("large")), false), accepted);
        // The model was filled with new random bytes after the document was built, so it stays the
        // same exactly when the file is refused.
        QCOMPARE(ModelSnapshot::take() == before, !accepted);
    }

    void unreadablePaths_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << QStringLiteral("no such file.jssh");
        QTest::newRow("folder") << QStringLiteral(".");
        QTest::newRow("empty path") << QString();
        // This device opens and reads without ever reaching an end, so the load has to limit how
        // much it reads rather than wait for the end of the file.
        QTest::newRow("endless device") << QStringLiteral("/dev/zero");
    }

    void unreadablePaths()
    {
        QFETCH(QString, file);
        // Absolute and empty paths are passed on as they are; the others are taken inside the
        // temporary folder, where "." is the folder itself.
        const QString where = file.startsWith('/') || file.isEmpty() ? file : path(file);
        randomizeModel(random);
        const ModelSnapshot before = ModelSnapshot::take();
        // A file that can't be read must clear the pending request just like one with bad
        // contents.
        RequestFlags.requestPending = 1;
        PresetFileInfo info;
        QVERIFY(!info.load(where, true));
        QVERIFY(ModelSnapshot::take() == before);
        QCOMPARE(int(RequestFlags.requestPending), 0);
    }

    void failedSaveKeepsTheOldFile()
    {
        PresetFileInfo info;
        // The missing parent folder must not be created by the failed save, and in the second case
        // the existing folder must remain a folder.
        QVERIFY(!info.save(path(QStringLiteral("no folder/x.jssh")), true));
        QVERIFY(!QFile::exists(path(QStringLiteral("no folder"))));
        QVERIFY(!info.save(dir.path(), true));
        QVERIFY(QFileInfo(dir.path()).isDir());

        // A write that fails part-way (the file-size limit) leaves the earlier file whole.
        const QString good = path(QStringLiteral("good.jsah"));
        QVERIFY(writeAll(good, "earlier file"));
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored the write fails with an error instead, which is what save() has to
        // handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Only the soft limit is lowered, so the process may raise it again afterwards. A
        // whole-machine file is far larger than 4096 bytes, so the write is bound to fail
        // part-way.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept until the limit and the signal handler are restored, since a failing
        // check returns from the test and would leave both in place for later tests.
        const bool saved = info.save(good, false);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!saved);
        QCOMPARE(readAll(good), QByteArray("earlier file"));
        // The listing is filtered by the name, so a leftover temporary file whose name contains it
        // would be counted too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("good.jsah")).size(), 1);
    }

    void nonAsciiPaths_data()
    {
        roundTrip_data();
    }

    // Folder and file name both hold Chinese characters, and the file gets the extension that
    // belongs to its kind. Save and load must reach the same file.
    void nonAsciiPaths()
    {
        QFETCH(bool, single);
        const QString folder = path(QStringLiteral("场景文件夹"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/我的场景") + (single ? sceneExtension : machineExtension);
        randomizeModel(random);
        const ModelSnapshot saved = ModelSnapshot::take();
        PresetFileInfo info;
        QVERIFY(info.save(file, single));
        QVERIFY(QFileInfo::exists(file));
        randomizeModel(random);
        QVERIFY(info.load(file, single));
        QVERIFY(filedEqual(ModelSnapshot::take().edit, saved.edit));
    }

    // The factory scene in the resources must match what InitDataModel sets up; a change to either
    // one without the other fails here.
    void factoryDefaultScene()
    {
        const QString resource = QStringLiteral(":/Theme/Default/FactoryDefaultData.jsah");
        QVERIFY(QFile::exists(resource));
        const ModelSnapshot defaults = ModelSnapshot::take(); // InitDataModel ran in init()

        // As the factory reset does it: a copy in a writable folder, loaded as a whole machine.
        const QString copy = path(QStringLiteral("QZ_Factory_Default_Data.jsah"));
        // QFile::copy doesn't overwrite an existing file, so an earlier copy has to go first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(resource, copy));
        // Both the resource path and the copy on disk are loaded, each over a newly randomized
        // model.
        for (const QString &file : {resource, copy}) {
            randomizeModel(random);
            PresetFileInfo info;
            QVERIFY(info.load(file, false));
            QCOMPARE(info.fileType, QStringLiteral("complete"));
            const ModelSnapshot loaded = ModelSnapshot::take();
            QVERIFY(filedEqual(loaded.edit, defaults.edit));
            QVERIFY(sameBytes(&loaded.area.block, &defaults.area.block, sizeof(SystemBlockData)));
            for (int k = 0; k < ProgramCount; ++k) {
                // Each program has its own factory name, while its channel records equal those of
                // the factory edit image.
                QVERIFY(sameBytes(loaded.presets[k].groupName, defaults.presets[k].groupName, 16));
                QVERIFY(sameBytes(loaded.presets[k].inputs, defaults.edit.inputs, sizeof defaults.edit.inputs));
                QVERIFY(sameBytes(loaded.presets[k].outputs, defaults.edit.outputs, sizeof defaults.edit.outputs));
            }
            QCOMPARE(info.clientInfo.company_brand, QString(sceneBrandCode));
        }
        // Built reproducibly: a fixed upload time.
        QFile f(resource);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject top = QJsonDocument::fromJson(plainText(f.readAll())).object();
        QCOMPARE(top.value("data_info").toObject().value("data_upload_time").toString(),
                 QStringLiteral("2026.01.01 00:00:00.000 Thu"));
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestPresetFileInfo)
#include "tst_presetfileinfo.moc"
