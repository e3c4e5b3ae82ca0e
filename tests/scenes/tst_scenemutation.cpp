// Seeded mutations of small valid scene files, fed through the loader's parse path:
// nothing may crash, no byte outside a field may change, and a refused file changes nothing.

#include "SceneFixture.h"

#include "tests/support/TestSupport.h"
#include "tests/support/TestIsolation.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace SceneFixture;

namespace {

// Copies at most n leading entries. An array shorter than n comes back whole, and a missing or
// wrongly typed value, which toArray() turns into an empty array, gives an empty result.
QJsonArray firstEntries(const QJsonArray &a, int n)
{
    QJsonArray out;
    for (int i = 0; i < n && i < a.size(); ++i)
        out.append(a.at(i));
    return out;
}

// A program object with a few leading bytes of each part: short arrays are valid and keep the
// rest of each field, so the file stays small and its structure is what the mutations hit.
QJsonObject smallProgram(const QJsonObject &program)
{
    // Both parts are nested under a repeated key ("music" inside "music"). Two input rows and one
    // output row are kept, each cut to its first 3 values.
    QJsonArray inputs;
    for (const QJsonValue &r : firstEntries(program.value("music").toObject().value("music").toArray(), 2))
        inputs.append(firstEntries(r.toArray(), 3));
    QJsonArray outputs;
    for (const QJsonValue &r : firstEntries(program.value("output").toObject().value("output").toArray(), 1))
        outputs.append(firstEntries(r.toArray(), 3));
    QJsonObject o;
    o.insert("group_name", firstEntries(program.value("group_name").toArray(), 3));
    o.insert("music", QJsonObject{{"music", inputs}});
    o.insert("output", QJsonObject{{"output", outputs}});
    return o;
}

// Works on its own copy of the document and swaps three header blocks for short ones, carrying
// over the brand and machine type. "data" and "system" are left for the caller to shorten.
QJsonObject smallBlocks(QJsonObject top)
{
    top.insert("vmx", QJsonObject{{"company_brand", "VMX"}});
    QJsonObject client = top.value("client").toObject();
    top.insert("client", QJsonObject{{"company_brand", client.value("company_brand")}});
    QJsonObject data = top.value("data_info").toObject();
    top.insert("data_info", QJsonObject{{"data_machine_type", data.value("data_machine_type")},
                                        {"data_head_data", 94}});
    return top;
}

const char alphabet[] = "{}[]\":,-.0123456789eE \ntruefalsn\\u";

} // namespace

class TestSceneMutation : public QObject
{
    Q_OBJECT

private slots:
    void mutatedFilesAreSafe()
    {
        // One generator drives the model contents, the edits and the load mode, so a draw added
        // anywhere changes every later file for the same seed.
        const quint32 seed = TestSupport::testSeed(9101);
        std::mt19937 random(seed);
        InitDataModel();
        randomizeModel(random);

        PresetFileInfo writer;
        QJsonObject machine = smallBlocks(modelDocument(writer, false));
        QJsonArray programs;
        for (const QJsonValue &p : firstEntries(machine.value("data").toArray(), 3))
            programs.append(smallProgram(p.toObject()));
        machine.insert("data", programs);
        machine.insert("system", firstEntries(machine.value("system").toArray(), 8));
        QJsonObject scene = smallBlocks(modelDocument(writer, true));
        scene.insert("data", smallProgram(scene.value("data").toObject()));
        // The index doubles as the kind below: 0 is a single scene, whose "data" is one object,
        // and 1 is a machine file, whose "data" is an array.
        const QByteArray bases[2] = {QJsonDocument(scene).toJson(QJsonDocument::Compact),
                                     QJsonDocument(machine).toJson(QJsonDocument::Compact)};

        PresetFileInfo info;
        // Both bases must load unmutated, or later refusals would say nothing about the mutations.
        QVERIFY(info.loadBytes(scrambled(bases[0]), true));
        QVERIFY(info.loadBytes(scrambled(bases[1]), false));

        // Bytes that no file reaches.
        randomizeModel(random);
        // This reference stays fixed for the whole run, while the two taken below move on with
        // each accepted file.
        const ModelSnapshot untouchable = ModelSnapshot::take();

        constexpr int mutations = 100000;
        int accepted = 0;
        QElapsedTimer timer;
        timer.start();
        ModelSnapshot before = ModelSnapshot::take();
        PresetFileInfo blocksBefore = info;
        for (int n = 0; n < mutations; ++n) {
            const int kind = int(random() % 2);
            QByteArray text = bases[kind];
            const int edits = 1 + int(random() % 3);
            // An earlier edit can empty the text, and the modulo by its size would then divide by
            // zero.
            for (int e = 0; e < edits && !text.isEmpty(); ++e) {
                const int at = int(random() % uint32_t(text.size()));
                // One draw in four is an arbitrary byte. The - 1 leaves out the terminating zero
                // of the alphabet.
                const char c = random() % 4 == 0 ? char(random()) : alphabet[random() % (sizeof alphabet - 1)];
                switch (random() % 6) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, c); break;
                case 2: text.remove(at, 1 + int(random() % 8)); break;
                case 3: text.insert(at, text.mid(int(random() % uint32_t(text.size())), 1 + int(random() % 40))); break;
                case 4: text.truncate(at); break;
                // Two 32-bit draws form one signed 64-bit number, so negative values and values
                // far beyond int turn up.
                default: text.insert(at, QByteArray::number(qint64(uint64_t(random()) << 32 | random()))); break;
                }
            }
            QByteArray file = scrambled(text);
            if (random() % 16 == 0 && !file.isEmpty())
                file[int(random() % uint32_t(file.size()))] = char(random()); // the scrambled form itself
            // One file in eight is loaded in the wrong mode, a scene as a machine file or the
            // reverse.
            const bool single = random() % 8 == 0 ? kind == 1 : kind == 0;

            // Set before each load, so the zero expected after a refusal must come from that very
            // call.
            RequestFlags.requestPending = 1;
            if (info.loadBytes(file, single)) {
                ++accepted;
                QVERIFY(sameBytes(editImage.reserved, untouchable.edit.reserved, sizeof editImage.reserved));
                QVERIFY(sameBytes(&sentImage, &editImage, sizeof editImage));
                QVERIFY(sameBytes(&switchOffImage, &editImage, sizeof editImage));
                QVERIFY(sameBytes(&bypassImage, &editImage, sizeof editImage));
                QVERIFY(sameBytes(&defaultsImage, &untouchable.defaults, sizeof defaultsImage));
                QVERIFY(sameBytes(&SystemArea.info, &untouchable.area.info, sizeof(DeviceInfo) + sizeof(ProgramState)));
                for (int k = 0; k < ProgramCount; ++k)
                    QVERIFY(sameBytes(presetImages[k].reserved, untouchable.presets[k].reserved, 280));
                // Only a machine file has to leave the sent system area equal to the current one.
                if (!single)
                    QVERIFY(sameBytes(&sentSystemArea, &SystemArea, sizeof SystemArea));
                before = ModelSnapshot::take();
                blocksBefore = info;
            } else {
                // Compared with the state after the last accepted file, so even a partial write
                // before the refusal shows up.
                QVERIFY2(ModelSnapshot::take() == before, qPrintable(QStringLiteral("seed %1, file %2").arg(seed).arg(n)));
                QVERIFY(blocksEqual(info, blocksBefore));
                QCOMPARE(int(RequestFlags.requestPending), 0);
            }
        }
        qInfo("%d mutated files, %d accepted, %lld ms", mutations, accepted, timer.elapsed());
        // Both paths were exercised.
        QVERIFY(accepted > mutations / 100);
        // Of 100000 files, more than 1000 must be accepted and more than 10000 refused.
        QVERIFY(accepted < mutations - mutations / 10);
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestSceneMutation)
#include "tst_scenemutation.moc"
