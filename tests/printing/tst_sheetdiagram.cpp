// The sheet's drawings: the car page (icons and labels at the spots of the outputs'
// positions) and the system connection diagram (rows, captions, anchors and lines at their
// coordinates), built from the data model and the shown strips.

#include "../support/GuiTest.h"

#include "base/GlobalConfig.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "printing/AMP_Button.h"
#include "printing/CarForm.h"
#include "printing/PrintForm.h"
#include "printing/SPK_Button.h"
#include "base/SharedGlobals.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutexLocker>
#include <QSettings>

namespace {

// Writes all 16 outputs in one call: an output past the end of the list gets 0, no position, so
// setOutputs({1}) places output 0 and clears outputs 1 to 15. The list index is the output, the
// value its position code, stored as uint8_t. The lock ends with the function, so it is free again
// when a caller goes on to build a page.
void setOutputs(const QVector<int> &positions)
{
    QMutexLocker lock(&dataLock);
    for (int k = 0; k < 16; ++k)
        SystemBlock.outputPositions[k] = uint8_t(k < positions.size() ? positions[k] : 0);
}

// The same for the 16 analog inputs. The index counts analog inputs from 0, while the sheet's
// channels put three digital inputs in front: index 1 is channel 4.
void setInputs(const QVector<int> &positions)
{
    QMutexLocker lock(&dataLock);
    for (int a = 0; a < 16; ++a)
        SystemBlock.inputPositions[a] = uint8_t(a < positions.size() ? positions[a] : 0);
}

// Both ends are included, so range(0, 18) gives 19 numbers; from above to gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

// "0:190,250 5:hidden" -> expected label places (a missing output: not checked).
QMap<int, QPoint> labelPlaces(const QString &table)
{
    QMap<int, QPoint> places;
    for (const QString &entry : table.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        const QStringList xy = parts[1].split(QLatin1Char(','));
        // A place without two comma-separated numbers becomes (-1, -1), the mark for "must be
        // hidden": "0:190,250" gives QPoint(190, 250), while "5:hidden" splits into one piece and
        // gives the mark. Each entry needs its colon, since parts[1] is read unchecked.
        places.insert(parts[0].toInt(), xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1));
    }
    return places;
}

// Turns a run of joined points into the start/end pairs in which the sheet's paths are compared:
// A, B, C becomes A, B, B, C. Inner points appear twice, so n points give 2(n - 1), and fewer than
// two points give nothing.
QVector<QPointF> segmentsOf(const QVector<QPointF> &path)
{
    QVector<QPointF> segments;
    for (int i = 1; i < path.size(); ++i)
        segments << path[i - 1] << path[i];
    return segments;
}

// The line of one input: the path in the diagram's lines, found by its last point F(j).
QVector<QPointF> inputLineEndingAt(const PrintForm &sheet, const QPointF &pin)
{
    // QPointF's == allows for rounding, so a pin computed as 13.2 * 2 + 1726 still matches. With
    // no match the result is an empty path; callers that go on to first() or at() rely on the line
    // being there.
    for (const QVector<QPointF> &line : sheet.inputLinePaths()) {
        if (!line.isEmpty() && line.last() == pin)
            return line;
    }
    return {};
}

} // namespace

// QtTest runs init() before each test function and each data row, so a test starts from the
// default model with all strips shown and sets just what it needs. The model, the shown lists and
// the settings are global, which is why they must be set before a CarForm or PrintForm is built.
class TestSheetDiagram : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void carPlacement_data();
    void carPlacement();
    void carIconsBuiltWhenShown();
    void carTitle();

    void analogInputsAllShown();
    void pairAnchors();
    void digitalInputs();
    void hiddenAndUnplacedInputs();
    void disabledSourceHasNoSourceSegment();
    void outputRows();
    void positionsShownWithoutMenus();
    void positionLook_data();
    void positionLook();
    void skinnedButtonsLook();
    void outputWithoutPosition_data();
    void outputWithoutPosition();
    void inputWithoutPosition_data();
    void inputWithoutPosition();
};

void TestSheetDiagram::init()
{
    // Stored settings outlive a page, so a title saved by carTitle() would otherwise turn up in
    // later tests.
    QSettings(QLatin1String(settingsOrganisation), QStringLiteral("CP_Tabel")).clear();
    QSettings(QLatin1String(settingsOrganisation), QStringLiteral("CP_CurDataTable")).clear();
    InitDataModel();
    shownOutputs = range(0, 15);
    shownInputs = range(0, 18);
    // Channels 0 to 2 are the digital inputs D0 to D2; the analog ones count from 1 again, so
    // channel 3 is 输入1 and channel 18 is 输入16.
    for (int j = 0; j < InputCount; ++j)
        inputNames[j] = j < 3 ? QStringLiteral("D%1").arg(j) : QStringLiteral("输入%1").arg(j - 2);
    for (int k = 0; k < OutputCount; ++k)
        outputNames[k] = QStringLiteral("输出%1").arg(k + 1);
    GuiTest::MsgBoxes::instance().reset();
}

// In each row the index in positions is an output and the value its position code; code picks the
// spot whose icons A and B are checked. The tags are the outputs these icons stand for. For
// example, {1} puts output 0 on spot 1 with icon A at (260, 240); its 70 pixel wide label at x 190
// ends right at the icon's left edge.
void TestSheetDiagram::carPlacement_data()
{
    QTest::addColumn<QVector<int>>("positions");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("tagA");
    QTest::addColumn<QPoint>("placeA");
    QTest::addColumn<int>("tagB"); // -1: icon B hidden
    QTest::addColumn<QPoint>("placeB");
    QTest::addColumn<QString>("labels");

    const QList<int> all = range(0, 15);
    QTest::newRow("front left tweeter") << QVector<int>{1} << all << 1 << 0 << QPoint(260, 240) << -1 << QPoint()
                                        << "0:190,250 1:hidden";
    // Outputs 2 and 5 both hold 7: the lower one takes icon A, the higher one icon B. Each label
    // lies 50 to the right of and 10 below its own icon.
    QTest::newRow("two on one spot") << QVector<int>{0, 0, 7, 0, 0, 7} << all << 7 << 2 << QPoint(539, 238) << 5
                                     << QPoint(659, 238) << "2:589,248 5:709,248";
    // Outputs 1, 4 and 9 hold 22, but a spot has two icons. The last two outputs keep them, 4 on A
    // and 9 on B, and output 1 loses its label as well.
    QTest::newRow("three on one spot") << QVector<int>{0, 22, 0, 0, 22, 0, 0, 0, 0, 22} << all << 22 << 4
                                       << QPoint(342, 660) << 9 << QPoint(342, 730) << "4:327,707 9:327,777 1:hidden";
    QTest::newRow("lone front centre tweeter") << QVector<int>{19} << all << 19 << 0 << QPoint(406, 270) << -1
                                               << QPoint() << "0:390,255";
    QTest::newRow("lone rear centre tweeter") << QVector<int>{0, 20} << all << 20 << 1 << QPoint(408, 270) << -1
                                              << QPoint() << "1:392,255";
    // The two centre tweeters make room for each other: beside code 19, the icon of code 20 moves
    // from x 408 to 450 and its label from 392 to 434, while the label of code 19 moves from 390
    // to 344.
    QTest::newRow("both centre tweeters") << QVector<int>{19, 20} << all << 20 << 1 << QPoint(450, 270) << -1
                                          << QPoint() << "0:344,255 1:434,255";
    QTest::newRow("lone front centre") << QVector<int>{21} << all << 21 << 0 << QPoint(406, 520) << -1 << QPoint()
                                       << "0:391,567";
    QTest::newRow("lone rear centre") << QVector<int>{0, 0, 29} << all << 29 << 2 << QPoint(408, 520) << -1
                                      << QPoint() << "2:393,567";
    QTest::newRow("right subwoofer label") << QVector<int>{23} << all << 23 << 0 << QPoint(473, 660) << -1
                                           << QPoint() << "0:463,707";
    QTest::newRow("rear right full range") << QVector<int>{0, 0, 0, 18} << all << 18 << 3 << QPoint(540, 620) << -1
                                           << QPoint() << "3:590,630";
    // Position 33 has no place on the car, so output 0 gets no label although its position is not
    // 0, and output 1 is placed as usual.
    QTest::newRow("surround without spot") << QVector<int>{33, 2} << all << 2 << 1 << QPoint(260, 280) << -1
                                           << QPoint() << "0:hidden 1:190,290";
    // Output 3 is missing from the shown strips 0 to 2: this takes away its label but not its
    // icon.
    QTest::newRow("hidden strip keeps its icon") << QVector<int>{0, 0, 0, 12} << QList<int>{0, 1, 2} << 12 << 3
                                                 << QPoint(539, 398) << -1 << QPoint() << "3:hidden";
}

void TestSheetDiagram::carPlacement()
{
    QFETCH(QVector<int>, positions);
    QFETCH(QList<int>, shown);
    QFETCH(int, code);
    QFETCH(int, tagA);
    QFETCH(QPoint, placeA);
    QFETCH(int, tagB);
    QFETCH(QPoint, placeB);
    QFETCH(QString, labels);

    setOutputs(positions);
    shownOutputs = shown;
    // The page is built after the positions and the shown strips are set, because it is checked as
    // built, with no refresh in between.
    CarForm page;

    myPushButton *a = page.iconA(code);
    myPushButton *b = page.iconB(code);
    QVERIFY(a && b);
    QVERIFY(!a->isHidden());
    QCOMPARE(a->channelTag, tagA);
    QCOMPARE(a->pos(), placeA);
    QCOMPARE(!b->isHidden(), tagB >= 0);
    if (tagB >= 0) {
        QCOMPARE(b->channelTag, tagB);
        QCOMPARE(b->pos(), placeB);
    }
    // No other spot shows an icon of an unplaced position.
    for (int n = 1; n <= 31; ++n) {
        if (!positions.contains(n)) {
            QVERIFY2(page.iconA(n)->isHidden(), qPrintable(QString::number(n)));
            QVERIFY(page.iconB(n)->isHidden());
        }
    }
    // Just the outputs named in the row's table are compared here; the loop at the end covers the
    // ones without a position.
    const QMap<int, QPoint> expected = labelPlaces(labels);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        CH_Map_Button *label = page.positionLabel(it.key());
        QCOMPARE(label->objectName(), QStringLiteral("CFP_CarMapType_%1").arg(it.key()));
        if (it.value() == QPoint(-1, -1)) {
            QVERIFY2(label->isHidden(), qPrintable(QString::number(it.key())));
        } else {
            QVERIFY2(!label->isHidden(), qPrintable(QString::number(it.key())));
            QCOMPARE(label->pos(), it.value());
            QCOMPARE(label->size(), QSize(70, 20));
            QVERIFY(label->isBlocked());
            // value() gives 0 for an output past the end of the list, the same 0 that setOutputs()
            // stored for it.
            QCOMPARE(label->shownPosition(), positions.value(it.key()));
        }
    }
    // Outputs without a position never show a label.
    for (int k = 0; k < 16; ++k) {
        if (positions.value(k) == 0)
            QVERIFY(page.positionLabel(k)->isHidden());
    }
}

// The page builds the icons that show an output, stacked in the form's order (by code, icon A
// before B) and under the labels; any other icon is built when asked for, hidden at its place with
// its picture.
void TestSheetDiagram::carIconsBuiltWhenShown()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    // Codes 4 and 6 share a corner of the car (icons at x 256 and 260, y 400).
    setOutputs({6, 4, 7, 0, 7});
    CarForm page;
    // The names are gathered before any call to iconA() or iconB(), since asking for an icon can
    // build it and would add to the list.
    QStringList built;
    for (const myPushButton *icon : page.findChildren<myPushButton *>())
        built << icon->objectName();
    // Sorting frees the comparison from child order. 'B' sorts before '_', so QBtn_CHDelayB_7
    // comes first.
    built.sort();
    QCOMPARE(built, (QStringList{"QBtn_CHDelayB_7", "QBtn_CHDelay_4", "QBtn_CHDelay_6", "QBtn_CHDelay_7"}));

    // Child order is stacking order: a later child is drawn over an earlier one. indexOf() gives
    // -1 for a widget that is not a child, which would pass these "less than" checks for the
    // left-hand icon; the name list above has already shown that the icons are there.
    const QObjectList order = page.children();
    QVERIFY(order.indexOf(page.iconA(4)) < order.indexOf(page.iconA(6)));
    QVERIFY(order.indexOf(page.iconA(7)) < order.indexOf(page.iconB(7)));
    QVERIFY(order.indexOf(page.iconB(7)) < order.indexOf(page.positionLabel(0)));

    // No output uses spot 6 a second time, so this call builds its icon B: hidden, disabled and
    // with tag -1, which means no output.
    myPushButton *spare = page.iconB(6);
    QVERIFY(spare);
    QCOMPARE(spare->objectName(), QStringLiteral("QBtn_CHDelayB_6"));
    QVERIFY(spare->isHidden());
    QVERIFY(!spare->isEnabled());
    QCOMPARE(spare->channelTag, -1);
    QCOMPARE(spare->pos(), QPoint(140, 400));
    QVERIFY(!page.iconA(6)->size().isEmpty());
    QCOMPARE(spare->size(), page.iconA(6)->size()); // the same picture as its spot's icon A
    // A second request returns the same widget and does not build another.
    QCOMPARE(page.iconB(6), spare);
    // Codes without a spot, below 1 or above 31, give a null pointer, so callers must check for it
    // outside that range.
    QVERIFY(!page.iconA(0) && !page.iconA(32) && !page.iconB(36));
    // The style sheet belongs to the whole application and would also change how later tests draw.
    qApp->setStyleSheet(QString());
}

void TestSheetDiagram::carTitle()
{
    {
        CarForm page;
        auto *title = page.findChild<QLineEdit *>(QStringLiteral("QEdit_prodcter"));
        QCOMPARE(title->text(), QStringLiteral("喇叭分布图"));
        title->setText(QStringLiteral("王先生 汉兰达"));
        // setText() does not emit editingFinished, so the signal is sent by hand, as the end of
        // typing would do. The page in the next block is a new one and can know the title from the
        // settings alone.
        emit title->editingFinished();
    }
    {
        CarForm page;
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("QEdit_prodcter"))->text(), QStringLiteral("王先生 汉兰达"));
    }
    // A null string in the settings counts as no title: the page falls back to its default and not
    // to the name saved above.
    QSettings(QLatin1String(settingsOrganisation), QStringLiteral("CP_Tabel")).setValue(QStringLiteral("Car_Title"), QString());
    CarForm page;
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("QEdit_prodcter"))->text(), QStringLiteral("喇叭分布图"));
}

void TestSheetDiagram::analogInputsAllShown()
{
    // Any valid position will do here; an analog input needs one to be shown, a digital input does
    // not.
    setInputs(QVector<int>(16, 6));
    PrintForm sheet;
    QCOMPARE(sheet.diagramInputs(), range(0, 18));
    QLabel *caption = sheet.inputCaption(18);
    QVERIFY(!caption->isHidden());
    QCOMPARE(caption->text(), inputNames[18]);
    QCOMPARE(caption->pos(), QPoint(190, 2005));
    QCOMPARE(caption->size(), QSize(50, 20));

    auto *button = sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_15"));
    QCOMPARE(button->geometry(), QRect(120, 2015, 62, 20));
    QVERIFY(button->isBlocked());
    // Input 16: its button's centre line, then its pins (290, 1918) and (330, 1918).
    const QVector<QPointF> line = inputLineEndingAt(sheet, QPointF(330, 1918));
    // Guards the mid() below, which counts six points back from the end. Those are the last three
    // segments; whatever leads from the source to the button comes before them and is not compared
    // here.
    QVERIFY(line.size() >= 6);
    QCOMPARE(line.mid(line.size() - 6),
             segmentsOf({QPointF(120, 2024), QPointF(182, 2024), QPointF(290, 1918), QPointF(330, 1918)}));
    // Analog input 1 (even) and 2 (odd): their pin pairs.
    QVERIFY(!inputLineEndingAt(sheet, QPointF(310, 1726)).isEmpty());
    // The point before the last is where the final segment starts, the first pin of the pair. It
    // lies at x 287 here but at x 290 for input 16, so pin columns are not the same for all
    // inputs.
    QCOMPARE(inputLineEndingAt(sheet, QPointF(330, 1733.2)).at(inputLineEndingAt(sheet, QPointF(330, 1733.2)).size() - 2),
             QPointF(287, 1733.2));
    // 3 digital and 16 analog inputs, one line each.
    QCOMPARE(sheet.inputLinePaths().size(), 19);
    for (int j = 0; j < 19; ++j)
        QCOMPARE(PrintForm::inputPenStyle(j), j == 0 ? Qt::DashLine : j == 1 ? Qt::DotLine : j == 2 ? Qt::DashDotDotLine : Qt::SolidLine);
}

void TestSheetDiagram::pairAnchors()
{
    setInputs(QVector<int>(16, 6));
    {
        // The inner block releases the lock before the sheet is built. One flag serves two
        // neighbouring inputs: flag 0 covers inputs 1 and 2, flag 1 covers inputs 3 and 4.
        QMutexLocker lock(&dataLock);
        SystemBlock.inputPairFlags[0] = 1; // inputs 1/2 at high level
        SystemBlock.inputPairFlags[1] = 0; // inputs 3/4 low level (AUX)
    }
    PrintForm sheet;
    QCOMPARE(sheet.sourceAnchor(3), QPoint(86, 1645));
    QCOMPARE(sheet.sourceAnchor(4), QPoint(86, 1795));
    // Input 1 (channel 3) starts at the high-level anchor, input 3 (channel 5) at the AUX one.
    QCOMPARE(inputLineEndingAt(sheet, QPointF(310, 1726)).first(), QPointF(86, 1645));
    QCOMPARE(inputLineEndingAt(sheet, QPointF(330, 1733.2)).first(), QPointF(86, 1645));
    // Analog index k ends at (310, 13.2k + 1726) if even and at (330, 13.2k + 1720) if odd. Input
    // 3 is k = 2, so y is 1752.4; input 4 is k = 3, so y is 1759.6.
    QCOMPARE(inputLineEndingAt(sheet, QPointF(310, 13.2 * 2 + 1726)).first(), QPointF(86, 1795));
    QCOMPARE(inputLineEndingAt(sheet, QPointF(330, 13.2 * 3 + 1720)).first(), QPointF(86, 1795));
}

void TestSheetDiagram::digitalInputs()
{
    setInputs({});
    shownInputs = {0, 2};
    PrintForm sheet;
    QCOMPARE(sheet.diagramInputs(), (QList<int>{0, 2}));
    QCOMPARE(sheet.inputCaption(0)->pos(), QPoint(190, 2034));
    // Rows belong to channels and do not close up: channel 2 stays two steps of 29 below channel 0
    // (2034 + 58 = 2092) although channel 1 between them is hidden.
    QCOMPARE(sheet.inputCaption(2)->pos(), QPoint(190, 2092));
    QVERIFY(sheet.inputCaption(1)->isHidden());
    // Optical: anchor of its icon, below its caption, into its pins.
    QCOMPARE(sheet.inputLinePaths().first(),
             segmentsOf({QPointF(86, 1955), QPointF(120, 2053), QPointF(240, 2053), QPointF(285, 1952), QPointF(310, 1952)}));
    // The level stretch runs 19 below the caption's top (2092 + 19 = 2111) and ends at x 240, the
    // caption's right edge (190 + 50).
    QCOMPARE(sheet.inputLinePaths().last(),
             segmentsOf({QPointF(86, 2071), QPointF(120, 2111), QPointF(240, 2111), QPointF(290, 1988), QPointF(310, 1988)}));
    QCOMPARE(sheet.inputLinePaths().size(), 2);
}

void TestSheetDiagram::hiddenAndUnplacedInputs()
{
    QVector<int> positions(16, 6);
    // Index 9 is channel 12, the first of two ways to drop an input; the other is channel 7 below,
    // index 4, which has a position but no shown strip. Both must lose button, caption and line.
    positions[9] = 0; // analog input 10 has no position
    setInputs(positions);
    shownInputs = range(0, 18);
    shownInputs.removeAll(7); // analog input 5's strip is hidden
    PrintForm sheet;
    QVERIFY(!sheet.diagramInputs().contains(7));
    QVERIFY(!sheet.diagramInputs().contains(12));
    QVERIFY(sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_4"))->isHidden());
    QVERIFY(sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_9"))->isHidden());
    QVERIFY(sheet.inputCaption(7)->isHidden());
    QVERIFY(sheet.inputCaption(12)->isHidden());
    QVERIFY(!sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_5"))->isHidden());
    // 19 lines less the two dropped inputs. The line of analog index 4 would have ended at y 13.2
    // * 4 + 1726 = 1778.8.
    QCOMPARE(sheet.inputLinePaths().size(), 17);
    QVERIFY(inputLineEndingAt(sheet, QPointF(310, 13.2 * 4 + 1726)).isEmpty());
}

void TestSheetDiagram::disabledSourceHasNoSourceSegment()
{
    setInputs(QVector<int>(16, 6));
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.inputPairFlags[0] = 1;
        // The index is also the number in the icon's name: source 3 hides Config_ico_3. Pair flag
        // 0 sends inputs 1 and 2 to this source, so their lines lose their starting anchor.
        SystemBlock.sourceEnabled[3] = 0; // high level off
        SystemBlock.sourceEnabled[1] = 0; // coaxial off
    }
    PrintForm sheet;
    QVERIFY(sheet.findChild<QLabel *>(QStringLiteral("Config_ico_3"))->isHidden());
    QVERIFY(sheet.findChild<QLabel *>(QStringLiteral("Config_ico_1"))->isHidden());
    QVERIFY(!sheet.findChild<QLabel *>(QStringLiteral("Config_ico_4"))->isHidden());
    // Input 1's line begins at its button, not at a point nobody set.
    QCOMPARE(inputLineEndingAt(sheet, QPointF(310, 1726)),
             segmentsOf({QPointF(120, 1589), QPointF(182, 1589), QPointF(290, 1726), QPointF(310, 1726)}));
    // The coaxial line, channel 1, starts under its caption in the same way: 2034 + 29 + 19 =
    // 2082.
    QCOMPARE(inputLineEndingAt(sheet, QPointF(330, 1960)).first(), QPointF(120, 2082));
}

// Output index k sits in row r = 15 - k, whose caption top is 1565 + 35r: k = 0 gives 1565 + 525 =
// 2090, k = 15 gives 1565. The buttons lie 10 lower, and the line runs 19 below the caption's top,
// so at 2109 for output 1.
void TestSheetDiagram::outputRows()
{
    setOutputs({1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23});
    PrintForm sheet;
    QCOMPARE(sheet.diagramOutputs(), range(0, 15));

    // Output 1 is the bottom row (r = 15), output 16 the top one (r = 0).
    QCOMPARE(sheet.outputCaption(0)->geometry(), QRect(700, 2090, 50, 20));
    QCOMPARE(sheet.outputCaption(0)->text(), QStringLiteral("输出1"));
    QCOMPARE(sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_Out_TypeName_0"))->geometry(), QRect(750, 2100, 62, 20));
    QCOMPARE(sheet.findChild<AMP_Button *>(QStringLiteral("CFP_Out_AMP_0"))->geometry(), QRect(820, 2100, 60, 20));
    QCOMPARE(sheet.findChild<SPK_Button *>(QStringLiteral("CFP_Out_SPK_0"))->geometry(), QRect(890, 2100, 60, 20));
    QCOMPARE(sheet.outputIcon(0)->geometry(), QRect(970, 2094, 32, 32));
    QCOMPARE(sheet.findChild<AMP_Button *>(QStringLiteral("CFP_Out_AMP_0"))->text(), QStringLiteral("功放"));
    QCOMPARE(sheet.findChild<SPK_Button *>(QStringLiteral("CFP_Out_SPK_0"))->text(), QStringLiteral("喇叭"));
    QCOMPARE(sheet.outputCaption(15)->geometry(), QRect(700, 1565, 50, 20));

    // Output 1 uses pin pair 15 (odd), output 16 pin pair 0 (even).
    QVector<QPointF> first = segmentsOf({QPointF(617, 13.3 * 15 + 1736), QPointF(657, 13.3 * 15 + 1736), QPointF(700, 2109), QPointF(970, 2109)});
    // The arrow head is two strokes from the tip at the icon's left edge, each going 6 back and 4
    // up or down. The tip is repeated because each stroke is a start/end pair.
    first << QPointF(970, 2109) << QPointF(964, 2105) << QPointF(970, 2109) << QPointF(964, 2113);
    QCOMPARE(sheet.outputLinePaths().first(), first);
    // Even pin pairs start at x 637 and y 13.3 * pair + 1743, odd ones at x 617 and y 13.3 * pair
    // + 1736. The pair number is the row number, so output 16 uses pair 0.
    QVector<QPointF> last = segmentsOf({QPointF(637, 1743), QPointF(657, 1743), QPointF(700, 1584), QPointF(970, 1584)});
    last << QPointF(970, 1584) << QPointF(964, 1580) << QPointF(970, 1584) << QPointF(964, 1588);
    QCOMPARE(sheet.outputLinePaths().last(), last);
    // Pin pair 8 (output 8, even, above 7) ends at x 659.
    QCOMPARE(sheet.outputLinePaths().at(7).at(1), QPointF(659, 13.3 * 8 + 1743));
}

// The sheet only shows positions: its 48 position buttons (car labels, input and output rows)
// are blocked, name their position, and carry no menu to pick another.
void TestSheetDiagram::positionsShownWithoutMenus()
{
    setOutputs({1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23});
    setInputs({1, 7, 22});
    PrintForm sheet;
    const QList<CH_Map_Button *> buttons = sheet.findChildren<CH_Map_Button *>();
    // 16 car labels, 16 input rows and 16 output rows. findChildren() goes down into the embedded
    // car page and counts hidden buttons too, so the number does not depend on which positions are
    // set.
    QCOMPARE(buttons.size(), 48);
    for (CH_Map_Button *b : buttons) {
        QVERIFY2(b->isBlocked() && !b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY2(!b->positionMenu(), qPrintable(b->objectName()));
    }
    QVERIFY(sheet.findChildren<QMenu *>().isEmpty());
    // Output index 14 and input index 2 both hold 22, so an output row and an input row must show
    // the same name.
    QCOMPARE(sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_Out_TypeName_14"))->text(), QStringLiteral("左超低"));
    QCOMPARE(sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_2"))->text(), QStringLiteral("左超低"));
    QCOMPARE(sheet.findChild<CarForm *>()->positionLabel(1)->text(), QStringLiteral("前右高频"));
}

// The position boxes of the diagram and the car take their font size from the sheet's window,
// in each language: a sheet of their own on each box draws exactly the same.
void TestSheetDiagram::positionLook_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("pixels");
    QTest::newRow("Chinese") << int(LanguageChinese) << 12;
    QTest::newRow("English") << int(LanguageEnglish) << 9;
}

void TestSheetDiagram::positionLook()
{
    QFETCH(int, language);
    QFETCH(int, pixels);
    // The language is global, so it is kept and put back. It must be set before the theme is
    // loaded and the sheet built for both to follow it.
    const int languageBefore = currentLanguage;
    currentLanguage = language;
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    setOutputs({1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23});
    setInputs({1, 7, 22});
    {
        // The inner block destroys the sheet before the application's style and language are put
        // back.
        PrintForm sheet;
        const QList<CH_Map_Button *> boxes = {sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_Out_TypeName_14")),
                                              sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_2")),
                                              sheet.findChild<CarForm *>()->positionLabel(1)};
        for (CH_Map_Button *box : boxes) {
            QVERIFY(box);
            // Style sheet fonts reach a widget when it is polished; without this call font() could
            // still give the size from before.
            box->ensurePolished();
            QCOMPARE(box->font().pixelSize(), pixels);
            const QImage shown = box->grab().toImage();
            // A sheet on the box itself wins over the window's. If the picture stays the same with
            // the size forced this way, the box already had that size from its window.
            box->setStyleSheet(QStringLiteral("font-size:%1px;").arg(pixels));
            QCOMPARE(box->grab().toImage(), shown);
        }
    }
    qApp->setStyleSheet(QString());
    currentLanguage = languageBefore;
}

// The sheet's skinned buttons (its rows' delete buttons, the car's icons) take their clear
// background from the sheet's window: they carry no sheet of their own and draw as with one.
void TestSheetDiagram::skinnedButtonsLook()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    // Positions 1 and 7 make the car page show the two icons tested below.
    setOutputs({1, 7});
    {
        PrintForm sheet;
        CarForm *car = sheet.findChild<CarForm *>();
        QVERIFY(car);
        const QList<myPushButton *> buttons = {sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_0")),
                                               car->iconA(1), car->iconA(7)};
        for (myPushButton *button : buttons) {
            QVERIFY(button);
            QVERIFY2(button->styleSheet().isEmpty(), qPrintable(button->objectName()));
            button->ensurePolished();
            const QImage shown = button->grab().toImage();
            // Two null images compare equal, so an empty grab would pass the comparison below
            // without this check.
            QVERIFY(!shown.isNull());
            button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;}"));
            QCOMPARE(button->grab().toImage(), shown);
        }
    }
    qApp->setStyleSheet(QString());
}

void TestSheetDiagram::outputWithoutPosition_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("none") << 0;
    // Codes past the last position (36), as a device or file may hold them, draw nothing either.
    QTest::newRow("37") << 37;
    QTest::newRow("200") << 200;
}

void TestSheetDiagram::outputWithoutPosition()
{
    QFETCH(int, code);
    // The tested code stands between two placed outputs, so the checks also show that its
    // neighbours keep their rows and lines. 200 still fits the uint8_t that setOutputs() stores,
    // so it reaches the sheet unchanged.
    setOutputs({1, code, 2});
    PrintForm sheet;
    QCOMPARE(sheet.diagramOutputs(), (QList<int>{0, 2}));
    for (const QString &name : {QStringLiteral("CFP_Out_TypeName_1"), QStringLiteral("CFP_Out_AMP_1"), QStringLiteral("CFP_Out_SPK_1")})
        QVERIFY2(sheet.findChild<QWidget *>(name)->isHidden(), qPrintable(name));
    QVERIFY(sheet.outputCaption(1)->isHidden());
    QVERIFY(sheet.outputIcon(1)->isHidden());
    QCOMPARE(sheet.outputLinePaths().size(), 2);
    // Rows are fixed by output number: output 3 keeps row 13.
    QCOMPARE(sheet.outputCaption(2)->pos(), QPoint(700, 1565 + 35 * 13));
    // A hidden caption has a place too, so the position alone would not show that output 3 is
    // drawn.
    QVERIFY(!sheet.outputCaption(2)->isHidden());
}

// The same codes as for the outputs: 0 for no position, and two values beyond the last one that
// still fit a byte.
void TestSheetDiagram::inputWithoutPosition_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("none") << 0;
    QTest::newRow("37") << 37;
    QTest::newRow("200") << 200;
}

void TestSheetDiagram::inputWithoutPosition()
{
    QFETCH(int, code);
    QVector<int> positions(16, 6);
    positions[1] = code; // analog input 2, channel 4
    setInputs(positions);
    PrintForm sheet;
    // List index 1 is channel 4 in diagramInputs() and inputCaption(), but the button is named by
    // the analog index, CFP_In_TypeName_1.
    QVERIFY(!sheet.diagramInputs().contains(4));
    QVERIFY(sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_1"))->isHidden());
    QVERIFY(sheet.inputCaption(4)->isHidden());
    // 3 digital and 15 analog lines; none ends at input 2's pin F (odd k = 1: 330, 13.2 + 1720).
    QCOMPARE(sheet.inputLinePaths().size(), 18);
    QVERIFY(inputLineEndingAt(sheet, QPointF(330, 13.2 * 1 + 1720)).isEmpty());
    // The next input keeps its button: one bad code does not affect the rows after it.
    QVERIFY(!sheet.findChild<CH_Map_Button *>(QStringLiteral("CFP_In_TypeName_2"))->isHidden());
}

QUORVEL_TEST_MAIN(TestSheetDiagram)
#include "tst_sheetdiagram.moc"
