// Input edits against the simulated device on a private virtual bus: the main window is linked
// and has read the device; an edit in a strip or in the input EQ dialog must reach the device
// as exactly the frames of the edited and the linked inputs, and only the edits that change
// the program (EQ, crossover, sensitivity) may switch it to "Custom".

#include "InputTestSupport.h"

#include "base/ThemeLoader.h"
#include "controls/ComBoxBtn.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "inputs/InEQControls.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "mainwindow/Marlune.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"

#include <cstring>

using namespace GuiTest;
using namespace InputTest;

// A write frame as the device received it: data type, channel (system id), record id.
struct Write
{
    int type, channel, id;
    bool operator==(const Write &o) const { return type == o.type && channel == o.channel && id == o.id; }
};
Q_DECLARE_METATYPE(Write)

char *toString(const QList<Write> &writes)
{
    QStringList parts;
    for (const Write &w : writes)
        parts << QStringLiteral("%1/%2/%3").arg(w.type).arg(w.channel).arg(w.id);
    return qstrdup(qPrintable(parts.join(QStringLiteral(", "))));
}

namespace {

constexpr uint8_t WriteKind = 0xA1;
constexpr uint8_t InputData = 3;

} // namespace

class TestInputWire : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editsReachDevice_data();
    void editsReachDevice();
    void linkedGainValuesOnDevice();

private:
    bool waitIdle();
    QList<Write> writes() const;

    SimBus bus;
    DevSim::Server *server = nullptr;
    Marlune *w = nullptr;
    GuiTest::Timing shortStripGuard{&GuiTimings::inputStripGuardMs, 20};
};

void TestInputWire::initTestCase()
{
    QVERIFY(bus.isValid());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestInputWire::init()
{
    cleanup(); // a failed init leaves its window and simulator behind
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    clearInputOptions();
    MsgBoxes::instance().reset();
    server = bus.start();
    QVERIFY(server);
    w = new Marlune;
    w->RefreshAll();
    w->show();
    w->findChild<QPushButton *>(QStringLiteral("QBtn_USB_Connect"))->click();
    DataCommunication *comm = w->deviceLink()->comm();
    QVERIFY(comm);
    QueuedCount done(comm, &DataCommunication::reDataOver);
    QVERIFY(done.wait(5000));
    QVERIFY(waitIdle());
}

void TestInputWire::cleanup()
{
    delete w;
    w = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bus.stopAll();
    server = nullptr;
}

// Every edit has been sent and its frames have reached the device.
bool TestInputWire::waitIdle()
{
    const bool sent = waitFor([] {
        // The program name goes its own way (a request flag), not by comparing the images.
        return locked([] { return std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) == 0
                                  && std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) == 0
                                  && std::memcmp(&SystemBlock, &sentSystemArea.block, sizeof SystemBlock) == 0
                                  && !RequestFlags.writeProgramName && !RequestFlags.programModified; });
    }, 5000);
    int seen = -1;
    // Settled when no new write has arrived for a while (meter polls keep coming).
    return sent && waitFor([&] {
        const int now = writes().size();
        if (now == seen)
            return true;
        seen = now;
        QTest::qWait(150);
        return false;
    }, 5000);
}

QList<Write> TestInputWire::writes() const
{
    QList<Write> out;
    for (const DevSim::Received &r : server->received())
        if (r.frame.kind == WriteKind)
            out << Write{r.frame.dataType, r.frame.channel, r.frame.dataId};
    return out;
}

void TestInputWire::editsReachDevice_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("option");
    QTest::addColumn<QList<Write>>("expected");
    QTest::addColumn<bool>("custom");

    // Inputs 5 and 6 are linked; input 9 is not.
    const QList<Write> gainBoth{{InputData, 5, 10}, {InputData, 6, 10}};
    QTest::newRow("gain, gain option") << "gain" << int(LinkGain) << gainBoth << false;
    QTest::newRow("gain, no option") << "gain" << -1 << QList<Write>{{InputData, 5, 10}} << false;
    QTest::newRow("mute, mute option") << "mute" << int(LinkMute) << gainBoth << false;
    QTest::newRow("phase, phase option") << "phase" << int(LinkPhase) << gainBoth << false;
    QTest::newRow("sensitivity") << "sensitivity" << int(LinkGain) << QList<Write>{{InputData, 5, 12}} << true;
    QTest::newRow("band frequency, EQ option") << "band" << int(LinkEq)
                                               << QList<Write>{{InputData, 5, 3}, {InputData, 6, 3}} << true;
    QTest::newRow("high pass, crossover option") << "crossover" << int(LinkCrossover)
                                                 << QList<Write>{{InputData, 5, 11}, {InputData, 6, 11}} << true;
}

void TestInputWire::editsReachDevice()
{
    QFETCH(QString, edit);
    QFETCH(int, option);
    QFETCH(QList<Write>, expected);
    QFETCH(bool, custom);

    {
        QMutexLocker lock(&dataLock);
        for (int c : {5, 6, 9}) {
            editImage.inputs[c].chGain = 500;
            editImage.inputs[c].channelOn = 1;
            editImage.inputs[c].phase = 0;
            editImage.inputs[c].bands[3].freq = 400;
            editImage.inputs[c].crossover.hpFreq = 30;
            editImage.inputs[c].crossover.lpFreq = 18000;
        }
        SystemBlock.inputPositions[5 - 3] = 3;
        SystemBlock.inputPositions[6 - 3] = 9;
    }
    linkInputs({5, 6});
    clearInputOptions(); // the window read the stored link options when it was built
    if (option >= 0)
        setInputOption(option, true);
    w->RefreshAll();
    QVERIFY(waitIdle());
    const QByteArray programBefore = server->snapshot().programState();
    server->clearReceived();

    InputDlg *strip = w->inputStrip(5);
    if (edit == QLatin1String("gain")) {
        typeInto(strip->form().QCHGain, QStringLiteral("-5"));
    } else if (edit == QLatin1String("mute")) {
        strip->form().QB_Mute->click();
    } else if (edit == QLatin1String("phase")) {
        strip->form().QB_Phase->click();
    } else if (edit == QLatin1String("sensitivity")) {
        QTRY_VERIFY(!strip->isSensitivityGuarded());
        const int now = strip->form().comboBox_sensivy->currentIndex();
        strip->form().comboBox_sensivy->setCurrentIndex(now == 1 ? 2 : 1);
    } else {
        w->ShowInputEQDlg(5);
        InputEQDlg *d = w->inputEQDialog(5);
        if (edit == QLatin1String("band"))
            typeInto(d->bandColumn(3)->freqField(), QStringLiteral("800"));
        else
            typeInto(d->form().QSP_HiFreq, QStringLiteral("60"));
    }
    QVERIFY(waitIdle());

    QList<Write> inputWrites, systemWrites;
    for (const Write &x : writes())
        (x.type == InputData ? inputWrites : systemWrites) << x;
    QCOMPARE(inputWrites, expected);
    if (custom) {
        // The program becomes the custom one: program state 0 and the name "Custom".
        QVERIFY(!systemWrites.isEmpty());
        QCOMPARE(int(server->snapshot().programState().at(0)), 0);
        QVERIFY(server->snapshot().name(0).startsWith("Custom"));
    } else {
        QCOMPARE(systemWrites, QList<Write>{});
        QCOMPARE(server->snapshot().programState(), programBefore);
    }
}

void TestInputWire::linkedGainValuesOnDevice()
{
    {
        QMutexLocker lock(&dataLock);
        editImage.inputs[10].chGain = 600;
        editImage.inputs[11].chGain = 650;
        editImage.inputs[12].chGain = 30;
    }
    linkInputs({10, 11, 12}, 3);
    clearInputOptions();
    setInputOption(LinkGain, true);
    w->RefreshAll();
    QVERIFY(waitIdle());

    typeInto(w->inputStrip(10)->form().QCHGain, QStringLiteral("2"));
    QVERIFY(waitIdle());
    auto deviceGain = [this](int c) {
        const QByteArray record = server->snapshot().input(0, c);
        return int(uint8_t(record.at(82))) | (int(uint8_t(record.at(83))) << 8);
    };
    QCOMPARE(deviceGain(10), 620);
    QCOMPARE(deviceGain(11), 660); // 670 limited
    QCOMPARE(deviceGain(12), 50);
    // The linked strips show what the device now holds.
    QCOMPARE(w->inputStrip(11)->form().QCHGain->value(), 660);
    QCOMPARE(w->inputStrip(12)->form().QSlider_CH_Gain->value(), 50);
}

QUORVEL_TEST_MAIN(TestInputWire)
#include "tst_inputwire.moc"
