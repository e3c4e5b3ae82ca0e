// Looking never writes. The main window is linked to a simulated device that holds either the
// factory values or values outside the fields' ranges; in every window of the program each
// entry box is focused and left, Return is pressed in it untouched, and the wheel is turned over
// every control that does not have the focus. Afterwards the program's model and the device's
// settings must be byte for byte what they were, and the device must have been asked for
// nothing but meters.

#include "analysis/RTADlg.h"
#include "analysis/SignalGenDlg.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/NumSpin.h"
#include "device/BufDataProce.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/DeviceLink.h"
#include "inputs/AudioMix.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "mainwindow/Marlune.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "scenes/MCUPreset_Load_Save_Dlg.h"
#include "scenes/SaveDlg.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <cstring>
#include <memory>

// The window-system entry of Qt's platform layer (exported by QtGui, not in its installed
// headers): a wheel turn put in here takes the path of a user's, over the widget under the
// pointer and up its parents while they ignore it, as a sent event does not.
class QWindowSystemInterface
{
public:
    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global, QPoint pixelDelta,
                                 QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                                 Qt::MouseEventSource source);
    static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

namespace {

enum Values { Defaults, Hostile };

enum Window {
    WinMain, WinInputEQ, WinOutputEQ, WinCrossover, WinDelay, WinSignalGen, WinSource, WinAuxSource,
    WinAnalyser, WinAnalyserWindow, WinProgramRecall, WinProgramStore,
    // modal
    WinMixer, WinPhase, WinPhaseAllPass, WinAdvanced, WinSheet, WinProgramName,
};

// The device's live settings and system area as the simulator holds them.
QByteArray deviceBytes(const DevSim::Server *server)
{
    const DevSim::Model m = server->snapshot();
    QByteArray bytes = m.name(0) + m.systemArea();
    for (int c = 0; c < DevSim::InputChannels; ++c)
        bytes += m.input(0, c);
    for (int c = 0; c < DevSim::OutputChannels; ++c)
        bytes += m.output(0, c);
    return bytes;
}

// The program's own copy of the same.
QByteArray modelBytes()
{
    QMutexLocker lock(&dataLock);
    return QByteArray(reinterpret_cast<const char *>(&editImage), sizeof editImage)
        + QByteArray(reinterpret_cast<const char *>(&SystemBlock), sizeof SystemBlock);
}

// A wheel turn of the user's over the widget's centre.
void userWheel(QWidget *w, int delta)
{
    QWidget *top = w->window();
    const QPoint local = w->mapTo(top, w->rect().center());
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), QPointF(local), QPointF(top->mapToGlobal(local)),
                                             QPoint(), QPoint(0, delta), Qt::NoModifier, Qt::NoScrollPhase,
                                             Qt::MouseEventNotSynthesized);
    QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
}

bool isValueControl(const QWidget *w)
{
    if (qobject_cast<const QScrollBar *>(w))
        return false;
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || w->inherits("PixmapSlider");
}

// Where two byte strings first differ, for a readable failure ("" when they are equal).
QString firstDifference(const QByteArray &before, const QByteArray &after)
{
    for (int i = 0; i < qMin(before.size(), after.size()); ++i) {
        if (before[i] != after[i])
            return QStringLiteral("byte %1: %2 -> %3").arg(i).arg(uint8_t(before[i])).arg(uint8_t(after[i]));
    }
    return before.size() == after.size() ? QString() : QStringLiteral("sizes differ");
}

void dropFocus()
{
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QCoreApplication::processEvents();
}

// Everything a user does when only looking: every shown entry box focused and left, then
// focused again with Return pressed in it (text fields too); then the wheel both ways over every value control
// while something else has the focus. Returns how many boxes and controls were visited.
int lookAround(QWidget *window)
{
    int visited = 0;
    window->activateWindow();
    QList<QWidget *> editors;
    for (NumSpin *box : window->findChildren<NumSpin *>())
        editors << box;
    // The text fields of their own (the sheet's cells, names), not those inside the boxes.
    for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
        if (!field->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(field->parentWidget())
            && !qobject_cast<QComboBox *>(field->parentWidget()))
            editors << field;
    }
    for (QWidget *box : editors) {
        if (!box->isVisible() || !box->isEnabled())
            continue;
        box->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        dropFocus();
        box->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        if (box->hasFocus())
            GuiTest::key(box, Qt::Key_Return);
        dropFocus();
        ++visited;
    }
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisible() || !control->isEnabled() || !isValueControl(control))
            continue;
        dropFocus();
        userWheel(control, 120);
        dropFocus();
        userWheel(control, -120);
        ++visited;
    }
    dropFocus();
    return visited;
}

constexpr uint8_t SystemKind = 9;

void hostileCrossover(Crossover &x)
{
    x.hpFreq = 5;
    x.hpType = 5;
    x.hpSlope = 255;
    x.lpFreq = 25000;
    x.lpType = 255;
    x.lpSlope = 9;
}

} // namespace

class TestNoWriteSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lookingNeverWrites_data();
    void lookingNeverWrites();

private:
    bool settled();
    void store(int values);

    SimBus bus;
    DevSim::Server *server = nullptr;
    Marlune *w = nullptr;
    GuiTest::Timing shortStripGuard{&GuiTimings::inputStripGuardMs, 20};
    GuiTest::Timing shortAnalyserBusy{&GuiTimings::analyserBusyMs, 20};
};

void TestNoWriteSweep::initTestCase()
{
    QVERIFY(bus.isValid());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    server = bus.start();
    QVERIFY(server);
    w = new Marlune;
    w->RefreshAll();
    w->show();
    qApp->installEventFilter(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->findChild<QPushButton *>(QStringLiteral("QBtn_USB_Connect"))->click();
    DataCommunication *comm = w->deviceLink()->comm();
    QVERIFY(comm);
    QueuedCount done(comm, &DataCommunication::reDataOver);
    QVERIFY(done.wait(5000));
    QVERIFY(settled());
}

void TestNoWriteSweep::cleanupTestCase()
{
    if (w)
        qApp->removeEventFilter(w);
    delete w;
    w = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bus.stopAll();
}

void TestNoWriteSweep::init()
{
    GuiTest::MsgBoxes::instance().reset();
}

void TestNoWriteSweep::cleanup()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != w)
        modal->close();
    w->CloseChannelDialogs();
    if (w->signalGenerator())
        w->signalGenerator()->close();
    if (w->sourceDlg())
        w->sourceDlg()->close();
    if (w->auxSourceDlg())
        w->auxSourceDlg()->close();
    if (rtaBigWindow) {
        rtaBigWindow = false;
        w->SLOT_Build_RTA_Windows();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Everything the program changed has reached the device and nothing more arrives.
bool TestNoWriteSweep::settled()
{
    const bool sent = QTest::qWaitFor([] {
        QMutexLocker lock(&dataLock);
        return std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) == 0
            && std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) == 0
            && std::memcmp(&SystemBlock, &sentSystemArea.block, sizeof SystemBlock) == 0
            && !RequestFlags.writeProgramName && !RequestFlags.programModified;
    }, 5000);
    if (!sent) {
        QMutexLocker lock(&dataLock);
        qWarning("unsent: inputs %d outputs %d system %d name %d modified %d",
                 std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) != 0,
                 std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) != 0,
                 std::memcmp(&SystemBlock, &sentSystemArea.block, sizeof SystemBlock) != 0,
                 int(RequestFlags.writeProgramName), int(RequestFlags.programModified));
    }
    int seen = -1;
    return sent && QTest::qWaitFor([&] {
        int writes = 0;
        for (const DevSim::Received &r : server->received())
            writes += r.frame.kind == DevSim::Write;
        if (writes == seen)
            return true;
        seen = writes;
        QTest::qWait(120);
        return false;
    }, 5000);
}

// Stores the row's values in the program and on the device.
void TestNoWriteSweep::store(int values)
{
    {
        QMutexLocker lock(&dataLock);
        std::memcpy(editImage.inputs, defaultsImage.inputs, sizeof editImage.inputs);
        std::memcpy(editImage.outputs, defaultsImage.outputs, sizeof editImage.outputs);
        SystemBlock.mainSourceLevel = 0;
        SystemBlock.sigGenType = 0;
        SystemBlock.sigGenLevel = 60;
        SystemBlock.sigGenFreq = 1000;
        SystemBlock.rtaChannel = 0;
        if (values == Hostile) {
            // Outside every field's range (as a device or file may hold them), types and slopes
            // past the lists' ends, a user's peaking band 31 and an all-pass one out of range.
            for (InputChannel &c : editImage.inputs) {
                c.chGain = 700;
                c.sensitivity = 9;
                for (EqBand &b : c.bands) {
                    b.freq = 30000;
                    b.gain = 800;
                    b.bwIndex = 300;
                }
                hostileCrossover(c.crossover);
            }
            for (int k = 0; k < OutputCount; ++k) {
                OutputChannel &c = editImage.outputs[k];
                c.chGain = 700;
                c.delay = 3000;
                for (EqBand &b : c.bands) {
                    b.freq = 30000;
                    b.gain = 800;
                    b.bwIndex = 300;
                    b.bandType = 5;
                }
                // Band 31: all-pass beyond the bass phase's range, a user's peak, and an
                // all-pass bass phase with a bandwidth of its own.
                EqBand &last = c.bands[OutputBandCount - 1];
                last.freq = k % 3 == 0 ? 300 : k % 3 == 1 ? 8000 : 101;
                last.bandType = k % 3 == 1 ? BandPeaking : BandAllPass;
                last.bwIndex = 134;
                hostileCrossover(c.crossover);
                for (uint8_t &level : c.mixLevels)
                    level = 150;
            }
            SystemBlock.mainSourceLevel = 150;
            SystemBlock.sigGenType = 1;
            SystemBlock.sigGenLevel = 75;
            SystemBlock.sigGenFreq = 30000;
        }
        // The device holds the same, as after a read: the program has nothing to send.
        std::memcpy(sentImage.inputs, editImage.inputs, sizeof editImage.inputs);
        std::memcpy(sentImage.outputs, editImage.outputs, sizeof editImage.outputs);
        sentSystemArea.block = SystemBlock;
        server->withModel([](DevSim::Model &m) {
            for (int c = 0; c < InputCount; ++c)
                m.setInput(0, c, QByteArray(reinterpret_cast<const char *>(&editImage.inputs[c]), sizeof(InputChannel)));
            for (int c = 0; c < OutputCount; ++c)
                m.setOutput(0, c, QByteArray(reinterpret_cast<const char *>(&editImage.outputs[c]), sizeof(OutputChannel)));
            const auto *block = reinterpret_cast<const uint8_t *>(&SystemBlock);
            for (int i = 0; i < int(sizeof SystemBlock); ++i)
                m.setSystemAreaByte(i, block[i]);
        });
    }
    w->RefreshAll();
    QVERIFY(settled());
}

void TestNoWriteSweep::lookingNeverWrites_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("values");
    const QList<QPair<const char *, int>> windows{
        {"main window", WinMain},
        {"input EQ", WinInputEQ},
        {"output EQ", WinOutputEQ},
        {"crossover", WinCrossover},
        {"delay", WinDelay},
        {"signal generator", WinSignalGen},
        {"source", WinSource},
        {"aux source", WinAuxSource},
        {"analyser", WinAnalyser},
        {"analyser window", WinAnalyserWindow},
        {"program slots, recall", WinProgramRecall},
        {"program slots, store", WinProgramStore},
        {"mixer", WinMixer},
        {"phase", WinPhase},
        {"phase, all-pass output", WinPhaseAllPass},
        {"advanced", WinAdvanced},
        {"installation sheet", WinSheet},
        {"program name", WinProgramName},
    };
    for (const auto &win : windows) {
        QTest::addRow("%s, defaults", win.first) << win.second << int(Defaults);
        QTest::addRow("%s, out of range", win.first) << win.second << int(Hostile);
    }
}

void TestNoWriteSweep::lookingNeverWrites()
{
    QFETCH(int, window);
    QFETCH(int, values);
    store(values);
    if (QTest::currentTestFailed())
        return;
    const QByteArray model = modelBytes();
    const QByteArray device = deviceBytes(server);
    server->clearReceived();

    int visited = 0;
    QWidget *open = nullptr;
    std::unique_ptr<MCUPreset_Load_Save_Dlg> programs;
    std::unique_ptr<SaveDlg> name;
    switch (window) {
    case WinMain: open = w; break;
    case WinInputEQ: w->ShowInputEQDlg(5); open = w->inputEQDialog(5); break;
    case WinOutputEQ: w->SLOT_ShowOutputEQDlg(3); open = w->outputEQDialog(3); break;
    case WinCrossover: w->SLOT_ShowOutputHLPFDlg(3); open = w->outputCrossoverDialog(3); break;
    case WinDelay: w->SLOT_ShowDelayDlg(2); open = w->delayDlg(); break;
    case WinSignalGen: w->SLOT_Show_SignalGenDlg(); open = w->signalGenerator(); break;
    case WinSource: w->SLOT_OpenInputSourceDlg(); open = w->sourceDlg(); break;
    case WinAuxSource: w->SLOT_OpenAudioMixDlg(); open = w->auxSourceDlg(); break;
    case WinAnalyser: open = w->analyserWindow(); break;
    case WinAnalyserWindow:
        rtaBigWindow = true;
        w->SLOT_Build_RTA_Windows();
        open = w->analyserWindow();
        break;
    case WinProgramRecall:
    case WinProgramStore:
        programs.reset(new MCUPreset_Load_Save_Dlg);
        programs->SetMode(window == WinProgramRecall);
        programs->show();
        open = programs.get();
        break;
    default: break;
    }
    if (window < WinMixer) {
        QVERIFY(open);
        QVERIFY(QTest::qWaitForWindowExposed(open->window()));
        visited = lookAround(open);
    } else {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            ran = QTest::qWaitForWindowExposed(modal);
            visited = lookAround(modal);
            modal->close();
        });
        switch (window) {
        case WinMixer: w->SLOT_Show_MixIput_Dlg(); break;
        case WinPhase: w->SLOT_Show_SetPhaseDlg(4, 1); break;
        case WinPhaseAllPass: w->SLOT_Show_SetPhaseDlg(4, 2); break;
        case WinAdvanced: w->SLOT_Show_Advanced_Dlg(); break;
        case WinSheet: w->SLOT_Show_CFP_Dlg(); break;
        case WinProgramName:
            name.reset(new SaveDlg);
            name->SetProgram(2);
            name->exec();
            break;
        default: QFAIL("no such window");
        }
        QVERIFY(ran);
    }
    // The source dialog and the program slots have nothing but buttons.
    QVERIFY(visited > 0 || window == WinSource || window == WinProgramRecall || window == WinProgramStore);

    QVERIFY(settled());
    QCOMPARE(firstDifference(model, modelBytes()), QString());
    QCOMPARE(firstDifference(device, deviceBytes(server)), QString());
    QStringList other;
    for (const DevSim::Received &r : server->received()) {
        const DevSim::Frame &f = r.frame;
        if (!(f.kind == DevSim::Read && f.dataType == SystemKind && f.channel == SysMeters))
            other << QStringLiteral("%1/%2/%3/%4").arg(f.kind, 0, 16).arg(f.dataType).arg(f.channel).arg(f.dataId);
    }
    QCOMPARE(other.join(QStringLiteral(", ")), QString());
}

QUORVEL_TEST_MAIN(TestNoWriteSweep)
#include "tst_nowritesweep.moc"
