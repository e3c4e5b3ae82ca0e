// A whole tuning job against the simulated device, done through the windows as an installer
// does it: connect, set the output positions, link two outputs, raise their gain, set a
// crossover, EQ bands on both sides and a delay, store the result as a program, disconnect and
// connect again. At each stage the device's live settings equal the model byte for byte, the
// windows show what was typed, and after the new link they show what the device sent back.

#include "controls/CH_Map_Button.h"
#include "controls/CustomButton.h"
#include "controls/MenuPicker.h"
#include "controls/NumSpin.h"
#include "device/LinkedEdits.h"
#include "inputs/InputDlg.h"
#include "inputs/InEQControls.h"
#include "inputs/InputEQDlg.h"
#include "inputs/MainGain_Dlg.h"
#include "services/KeyNavigation.h"
#include "services/ShowMsgBox.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutEQControls.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "scenes/PresetForm.h"
#include "tests/scenes/SceneLinkFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

using namespace SceneLink;

namespace {

GuiTest::MsgBoxes &boxes = GuiTest::MsgBoxes::instance();

// A value of the model, read under the lock: the link's thread writes it meanwhile.
template <class Read>
auto modelValue(Read read)
{
    QMutexLocker lock(&dataLock);
    return read();
}

// The band editors, by the names their columns give them.
NumSpin *outputBandGain(OutputEQDlg *d, int band) { return GuiTest::find<NumSpin>(d->bandColumn(band), QStringLiteral("QSpin_EQDB")); }
NumSpin *outputBandWidth(OutputEQDlg *d, int band) { return GuiTest::find<NumSpin>(d->bandColumn(band), QStringLiteral("QSpin_EQBW")); }
NumSpin *inputBandGain(InputEQDlg *d, int band) { return GuiTest::find<NumSpin>(d->bandColumn(band), QStringLiteral("QSP_dB")); }

// Types text into a box as a user does (focus, select, type) and presses Return in its window.
void typeInto(NumSpin *box, const QString &text)
{
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    auto *edit = box->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    GuiTest::key(box, Qt::Key_Return);
}

// The entry of a menu or of one of its submenus that carries the value.
QAction *actionWithData(QMenu *menu, int value)
{
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            if (QAction *inner = actionWithData(a->menu(), value))
                return inner;
        } else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == value) {
            return a;
        }
    }
    return nullptr;
}

QByteArray bytesOf(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

} // namespace

class TestWalkthrough : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(fx.setUp()); }
    void init() { Fixture::resetModel(); }
    void cleanup()
    {
        MenuPicker::set(nullptr);
        if (w)
            qApp->removeEventFilter(w);
        fx.tearDown();
        w = nullptr;
    }
    void tuningJob();

private:
    // The device's live settings equal the model, and the strips show the model.
    void checkDeviceEqualsWindows();

    Fixture fx;
    Marlune *w = nullptr;
};

void TestWalkthrough::checkDeviceEqualsWindows()
{
    QVERIFY(fx.settle(20000));
    const DevSim::Model device = fx.server->snapshot();
    const DeviceImage image = modelImage();
    QVERIFY(deviceHoldsRecords(device, 0, image));
    QCOMPARE(device.systemBlock().left(72), modelValue([] { return bytesOf(&SystemBlock, 72); }));
    for (int c = 0; c < OutputCount; ++c) {
        auto *gain = GuiTest::find<NumSpin>(w->outputStrip(c), QStringLiteral("QCHGain"));
        QCOMPARE(gain->value(), int(image.outputs[c].chGain));
    }
    for (int c = 0; c < InputCount; ++c) {
        auto *gain = GuiTest::find<NumSpin>(w->inputStrip(c), QStringLiteral("QCHGain"));
        QCOMPARE(gain->value(), int(image.inputs[c].chGain));
    }
}

void TestWalkthrough::tuningJob()
{
    QVERIFY(fx.startServer(7));
    w = fx.makeWindow();
    qApp->installEventFilter(w);
    QVERIFY(fx.connectAndSettle());
    checkDeviceEqualsWindows();

    // 1. Output positions: the factory list through the output type question ("默认").
    boxes.queue(GuiTest::Answer::Cancel);
    GuiTest::find<QPushButton>(w->outputTitle(), QStringLiteral("QOutput_SetType"))->click();
    QCOMPARE(boxes.last().answer, int(AnswerDefault));
    const int positions[16] = {1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23};
    for (int n = 0; n < OutputCount; ++n)
        QCOMPARE(modelValue([n] { return int(SystemBlock.outputPositions[n]); }), positions[n]);

    // One output moved by its own position button while its EQ dialog is open: the dialog
    // shows the crossover of the new position.
    w->SLOT_ShowOutputEQDlg(5);
    MenuPicker::set([](QMenu *menu, const QPoint &) { return actionWithData(menu, 24); });
    GuiTest::find<CH_Map_Button>(w->outputStrip(5), QStringLiteral("QB_CH_TypeName"))->click();
    MenuPicker::set(nullptr);
    QCOMPARE(modelValue([] { return int(SystemBlock.outputPositions[5]); }), 24);
    QCOMPARE(GuiTest::find<NumSpin>(w->outputEQDialog(5), QStringLiteral("QSP_LoFreq"))->value(),
             modelValue([] { return int(editImage.outputs[5].crossover.lpFreq); }));
    w->SLOT_CloseOutEQDlg(5);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));

    // 2. Outputs 1 and 2 in link group 1 through their link buttons, with gains linked.
    {
        QMutexLocker lock(&dataLock);
        LinkTables.outputOptions[LinkGain] = 1; // as the link settings store them
    }
    MenuPicker::set([](QMenu *menu, const QPoint &) { return menu->actions().at(0); });
    for (int c : {0, 1}) {
        auto *linkButton = GuiTest::find<CustomButton>(w->outputStrip(c), QStringLiteral("QB_Link"));
        GuiTest::click(linkButton, QPoint(3, 3)); // the menu opens once no double click follows
        QTRY_COMPARE(modelValue([c] { return int(editImage.outputs[c].linkGroup); }), 1);
    }
    MenuPicker::set(nullptr);

    // 3. Output 1's gain three steps up with the Up key: output 2 follows by the same amount.
    auto *gain0 = GuiTest::find<NumSpin>(w->outputStrip(0), QStringLiteral("QCHGain"));
    const int gainBefore0 = modelValue([] { return int(editImage.outputs[0].chGain); });
    const int gainBefore1 = modelValue([] { return int(editImage.outputs[1].chGain); });
    gain0->setFocus();
    QTRY_VERIFY(gain0->hasFocus());
    for (int i = 0; i < 3; ++i)
        GuiTest::key(w, Qt::Key_Up);
    const int raised = modelValue([] { return int(editImage.outputs[0].chGain); }) - gainBefore0;
    QVERIFY(raised > 0);
    QCOMPARE(modelValue([] { return int(editImage.outputs[1].chGain); }), qBound(0, gainBefore1 + raised, 660));

    // 4. Output 3: crossover high-pass 120 Hz and band 5 at +3 dB in its EQ dialog.
    w->SLOT_ShowOutputEQDlg(2);
    OutputEQDlg *outEq = w->outputEQDialog(2);
    QVERIFY(QTest::qWaitForWindowExposed(outEq));
    // The crossover boxes are outside the dialog's key list: leaving the box commits the text.
    auto *hp = GuiTest::find<NumSpin>(outEq, QStringLiteral("QSP_HiFreq"));
    hp->setFocus();
    QTRY_VERIFY(hp->hasFocus());
    hp->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(hp->findChild<QLineEdit *>(), QStringLiteral("120"));
    outputBandWidth(outEq, 0)->setFocus();
    QTRY_COMPARE(modelValue([] { return int(editImage.outputs[2].crossover.hpFreq); }), 120);
    typeInto(outputBandGain(outEq, 4), QStringLiteral("3"));
    QCOMPARE(modelValue([] { return int(editImage.outputs[2].bands[4].gain); }), 630);

    // 5. Input 1 (analog): band 1 at -2 dB in the input EQ dialog.
    w->ShowInputEQDlg(3);
    InputEQDlg *inEq = w->inputEQDialog(3);
    QVERIFY(QTest::qWaitForWindowExposed(inEq));
    typeInto(inputBandGain(inEq, 0), QStringLiteral("-2"));
    QCOMPARE(modelValue([] { return int(editImage.inputs[3].bands[0].gain); }), 580);

    // 6. A delay: the delay dialog's first box, five steps up with the Up key.
    w->SLOT_ShowDelayDlg(0);
    DelayDlg *delay = w->delayDlg();
    QVERIFY(QTest::qWaitForWindowExposed(delay));
    auto *firstDelay = GuiTest::find<NumSpin>(delay, QStringLiteral("QSP_Delay_1"));
    QVERIFY(firstDelay);
    firstDelay->setFocus();
    QTRY_VERIFY(firstDelay->hasFocus());
    const auto outputBytes = [] { return modelValue([] { return bytesOf(editImage.outputs, sizeof editImage.outputs); }); };
    const QByteArray outputsBeforeDelay = outputBytes();
    for (int i = 0; i < 5; ++i)
        GuiTest::key(delay, Qt::Key_Up);
    QVERIFY(outputBytes() != outputsBeforeDelay);

    checkDeviceEqualsWindows();
    QCOMPARE(outEq->findChild<NumSpin *>(QStringLiteral("QSP_HiFreq"))->value(), 120);

    // 7. Store the result as program 2 through the program panel.
    PresetForm *panel = w->masterGainPanel()->presetForm();
    GuiTest::find<QRadioButton>(panel, QStringLiteral("QRBtn_Write"))->click();
    boxes.queue(GuiTest::Answer::Next);
    panel->programButtons().at(1)->click();
    QVERIFY(fx.settle(20000));
    const DeviceImage tuned = modelImage();
    QVERIFY(deviceHoldsRecords(fx.server->snapshot(), 2, tuned));
    QCOMPARE(int(uint8_t(fx.server->snapshot().programState().at(0))), 2);

    // 8. Disconnect and connect again: the model is read back from the device.
    boxes.setDefault(GuiTest::Answer::Close);
    GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_USB_Connect"))->click();
    QVERIFY(GuiTest::waitFor([] { return !linked(); }));
    {
        // What the program holds is forgotten, so only the device can bring it back.
        QMutexLocker lock(&dataLock);
        editImage = defaultsImage;
        sentImage = defaultsImage;
    }
    w->RefreshAll();
    QVERIFY(fx.connectAndSettle());
    const DeviceImage back = modelImage();
    QCOMPARE(bytesOf(back.inputs, sizeof back.inputs), bytesOf(tuned.inputs, sizeof tuned.inputs));
    QCOMPARE(bytesOf(back.outputs, sizeof back.outputs), bytesOf(tuned.outputs, sizeof tuned.outputs));
    for (int n = 0; n < OutputCount; ++n)
        QCOMPARE(modelValue([n] { return int(SystemBlock.outputPositions[n]); }), n == 5 ? 24 : positions[n]);
    checkDeviceEqualsWindows();

    // The windows opened anew show the device's values.
    w->SLOT_ShowOutputEQDlg(2);
    QCOMPARE(GuiTest::find<NumSpin>(w->outputEQDialog(2), QStringLiteral("QSP_HiFreq"))->value(), 120);
    QCOMPARE(outputBandGain(w->outputEQDialog(2), 4)->value(), 630);
    w->ShowInputEQDlg(3);
    QCOMPARE(inputBandGain(w->inputEQDialog(3), 0)->value(), 580);
    QCOMPARE(GuiTest::find<CustomButton>(w->outputStrip(1), QStringLiteral("QB_Link"))->text(), QStringLiteral("1"));
}

QUORVEL_TEST_MAIN(TestWalkthrough)
#include "tst_walkthrough.moc"
