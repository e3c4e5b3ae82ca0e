// The quotation sheet: default rows, row arithmetic, the row limit, deleting rows, the stored
// rows and pick lists, the Enter walk, the pick-list menus and their items, the window's
// notice and frame, and the two outputs (PDF export read back, printing through its seam).

#include "../support/GuiTest.h"

#include "base/GlobalConfig.h"
#include "controls/FramelessWindow.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "printing/CPFMenuItem.h"
#include "printing/ConfigPrint_Dlg.h"
#include "printing/PrintForm.h"
#include "base/SharedGlobals.h"
#include "mainwindow/Marlune.h"

#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QWidgetAction>

using GuiTest::FileDialogs;
using GuiTest::MsgBoxes;

namespace {

// Passed to QSettings together with a store name below, so the tests read and write through the
// same organisation constant that the program's headers supply.
const QString org = QLatin1String(settingsOrganisation);
// Ends the total field after one space, as in "37.50 (元)". Subtotal cells carry no unit.
const QString yuan = QStringLiteral("(元)");

// Each call opens its own handle on the pick-list store. QSettings cannot be copied, so this
// relies on the temporary being built directly in the caller. Handles on one store share their
// data within the process, so a value written through one call is seen by the next without a sync.
QSettings table() { return QSettings(org, QStringLiteral("CP_Tabel")); }

// The user's documents folder inside the test's private home.
QString documents() { return QDir(TestSupport::privateHome()).filePath(QStringLiteral("Documents")); }

// Empties both stores: CP_Tabel holds the pick lists, the titles and the last PDF folder,
// CP_CurDataTable the sheet's rows. Clearing only one would let a title or a row from an earlier
// test show up in the next sheet.
void clearStore()
{
    QSettings(org, QStringLiteral("CP_Tabel")).clear();
    QSettings(org, QStringLiteral("CP_CurDataTable")).clear();
}

// Writes rows in the layout a new sheet restores from: one key per row, the row number in decimal,
// with the cell texts as a string list. The store is cleared first so that a shorter list leaves
// no rows of a longer one behind. Call it before the PrintForm is constructed.
void storeRows(const QList<QStringList> &rows)
{
    QSettings current(org, QStringLiteral("CP_CurDataTable"));
    current.clear();
    for (int r = 0; r < rows.size(); ++r)
        current.setValue(QString::number(r), rows[r]);
}

// Reads the display text from the model, so a text still being typed in an open cell editor does
// not show here until it is committed. An index outside the model gives an empty string.
QString text(PrintForm &sheet, int row, int column)
{
    return sheet.equipmentModel()->index(row, column).data().toString();
}

// Writes straight into the model, past the cell editor and past the item's editable flag. That is
// why the "force" step below can put a text into the read-only subtotal cell. The sheet learns of
// it through the model's change signal, just as it would after an edit.
void set(PrintForm &sheet, int row, int column, const QString &value)
{
    sheet.equipmentModel()->setData(sheet.equipmentModel()->index(row, column), value);
}

QString total(PrintForm &sheet)
{
    return sheet.findChild<QLineEdit *>(QStringLiteral("QlineEdit_TotalPice"))->text();
}

// Lists the entries in menu order, so an index here is an entry's position. Actions that carry no
// widget are skipped, and a null menu gives an empty list.
QList<CPFMenuItem *> menuItems(QMenu *menu)
{
    QList<CPFMenuItem *> items;
    if (!menu)
        return items;
    for (QAction *a : menu->actions()) {
        if (auto *wa = qobject_cast<QWidgetAction *>(a))
            items << qobject_cast<CPFMenuItem *>(wa->defaultWidget());
    }
    return items;
}

// Runs act once the sheet's pick-list menu is open (inside its modal run). The returned poll
// stops by itself once it acted; deleting it gives up waiting.
QTimer *whenMenuOpens(PrintForm &sheet, std::function<void(QMenu *)> act)
{
    // The sheet owns the poll, so one whose menu never opens ends with the sheet at the latest.
    auto *poll = new QTimer(&sheet);
    poll->setInterval(5);
    // A menu runs modally inside the call that opens it, so the test cannot act after that call.
    // The poll is started beforehand and fires inside the menu's own event loop. act is captured
    // by value because this function has long returned by then.
    QObject::connect(poll, &QTimer::timeout, &sheet, [&sheet, poll, act] {
        // Being set is not enough: callers map positions and send clicks to the menu, which needs
        // it on screen.
        if (QMenu *menu = sheet.openPickMenu(); menu && menu->isVisible()) {
            // The poll is retired before act runs. act may start event loops of its own or wait
            // for a further menu, and a poll still ticking would call it a second time.
            poll->deleteLater();
            poll->stop();
            act(menu);
        }
    });
    poll->start();
    return poll;
}

// Returns the first entry whose text matches exactly, or null when the menu has none, so callers
// must check the result before clicking it.
CPFMenuItem *menuItem(QMenu *menu, const QString &entry)
{
    for (CPFMenuItem *item : menuItems(menu)) {
        if (item->text() == entry)
            return item;
    }
    return nullptr;
}

// The number a quantity or price text stands for: its digits and points, anything else dropped;
// no digits or more than one point count 0.
double numberIn(const QString &text)
{
    // "¥19.99" keeps "19.99" and "3套" keeps "3". A minus sign is dropped like any other character,
    // so "-2" counts as 2.
    QString kept;
    for (QChar ch : text) {
        if (ch.isDigit() || ch == QLatin1Char('.'))
            kept += ch;
    }
    if (kept.isEmpty() || kept.count(QLatin1Char('.')) > 1)
        return 0;
    return kept.toDouble();
}

// Every row's subtotal is its quantity times its price, and the total their sum.
void checkSheetAddsUp(PrintForm &sheet, const QString &step)
{
    // Recomputes the sheet independently from the quantity and price texts. A failed check leaves
    // only this helper, so a caller that has more steps to run must ask QTest::currentTestFailed()
    // itself.
    double sum = 0;
    for (int r = 0; r < sheet.equipmentModel()->rowCount(); ++r) {
        const double expected = numberIn(text(sheet, r, 2)) * numberIn(text(sheet, r, 3));
        // Compared as text, so the two decimals are checked along with the value: 2 times 12.5
        // must read "25.00", not "25".
        QVERIFY2(text(sheet, r, 4) == QString::number(expected, 'f', 2),
                 qPrintable(QStringLiteral("%1: row %2 shows %3").arg(step).arg(r).arg(text(sheet, r, 4))));
        // Sums the rounded subtotals on show rather than the exact products. Three rows of 1 times
        // 0.004 each show 0.00 and must total 0.00, although the exact sum, 0.012, would round to
        // 0.01.
        sum += text(sheet, r, 4).toDouble();
    }
    QVERIFY2(total(sheet) == QString::number(sum, 'f', 2) + QLatin1Char(' ') + yuan,
             qPrintable(QStringLiteral("%1: total %2").arg(step, total(sheet))));
}

// The pages of a PDF file as images (through the poppler tools); empty when they fail.
QList<QImage> pdfPageImages(const QString &pdf)
{
    QList<QImage> pages;
    // The page images land beside the PDF: "typed.pdf" gives "typed.pdf.page-1.png" and so on.
    // Different PDF names therefore keep their images apart.
    const QString stem = pdf + QStringLiteral(".page");
    QProcess tool;
    // At 60 dots per inch an A4 page is about 496 by 702 pixels, small enough to compare pixel by
    // pixel.
    tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf, stem});
    // waitForFinished also returns false when the tool could not be started, so a missing program
    // ends here with an empty list as well.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return pages;
    // Reads pages until a number has no file. The number is written without leading zeros, which
    // matches the tool's naming for documents of up to nine pages; the outputs here have two.
    for (int n = 1;; ++n) {
        const QImage page(stem + QStringLiteral("-%1.png").arg(n));
        if (page.isNull())
            break;
        // A fixed format of 32 bits per pixel lets the page comparison read the scan lines as
        // QRgb.
        pages << page.convertToFormat(QImage::Format_RGB32);
    }
    return pages;
}

// Reads a PDF back: its page objects and the media box of each.
struct PdfPages
{
    // Page objects found in the file. It stays 0 when the file cannot be opened, so a missing
    // output fails a page count check.
    int count = 0;
    // Width and height in points, in the order the boxes stand in the file. It is filled
    // separately from count, so tests check both lengths.
    QList<QSizeF> sizes;
};

PdfPages readPdf(const QString &path)
{
    PdfPages pages;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return pages;
    const QByteArray body = f.readAll();
    const QByteArray pageTag("/Type /Page");
    // Searches the raw bytes, which works because the page dictionaries stand in the file as plain
    // text. Each search starts one byte after the last hit, otherwise it would find the same place
    // for ever.
    for (int at = body.indexOf(pageTag); at >= 0; at = body.indexOf(pageTag, at + 1)) {
        const int next = at + pageTag.size();
        // In "/Type /Pages" the next byte is the letter s, so the page tree node is not counted.
        // The bound check covers a tag at the very end of the file, and the uchar cast keeps bytes
        // above 127 from turning negative.
        if (next < body.size() && !QChar::isLetter(uchar(body[next]))) // not "/Pages"
            ++pages.count;
    }
    const QByteArray boxTag("/MediaBox [");
    for (int at = body.indexOf(boxTag); at >= 0; at = body.indexOf(boxTag, at + 1)) {
        const int end = body.indexOf(']', at);
        // Takes the text between the brackets and collapses its white space, so that splitting at
        // single blanks gives just the numbers: "0 0 595 842" becomes four parts.
        const QList<QByteArray> n = body.mid(at + boxTag.size(), end - at - boxTag.size()).simplified().split(' ');
        // The box is left, bottom, right, top, so the size is the difference of opposite corners.
        // A box without four parts is left out, which then shows as a wrong number of sizes.
        if (n.size() == 4)
            pages.sizes << QSizeF(n[2].toDouble() - n[0].toDouble(), n[3].toDouble() - n[1].toDouble());
    }
    return pages;
}

// A4 in points: 210 x 297 mm.
bool isA4(const QSizeF &points)
{
    // Works out to 595.28 by 841.89 points. The tolerance of one point accepts a box rounded to
    // 595 by 842 but not a Letter page of 612 by 792. A landscape page fails too.
    return qAbs(points.width() - 210 / 25.4 * 72) < 1 && qAbs(points.height() - 297 / 25.4 * 72) < 1;
}

} // namespace

// Qt Test calls the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name. init and cleanup run around every row, so each row starts
// with empty stores and builds its own sheet.
class TestPrintSheet : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row.
    void init();
    // Runs after each test and each data row, including those that failed.
    void cleanup();

    void defaultRows();
    void subtotal_data();
    void subtotal();
    void totalOfSubtotals();
    void rowLimit();
    void deleteRow();
    void restoredRowsInNumericOrder();
    void saveAndClearStore();
    void pickListsStore();
    void pickMenuChoiceAndRemoval();
    void headMenuRemovesRowGroup();
    void nextCell_data();
    void nextCell();
    void nextCellInIntention();
    void typedTextIsCommitted();
    void titlesPersist();
    void menuItemSignals();
    void openingClickChoosesNothing_data();
    void openingClickChoosesNothing();
    void sheetAddsUpAfterEveryStep_data();
    void sheetAddsUpAfterEveryStep();
    void storedRowsBeyondTheSheet();
    void outputsTakeTheOpenEditor_data();
    void outputsTakeTheOpenEditor();
    void longTextsStayOnOneLine();
    void windowNoticeAndFrame();
    void windowButtons();
    void pageImages();
    void pageImagesWithoutCurrentCell();
    void exportPdf();
    void exportPdfProposals();
    void printThroughSeam();
    void mainWindowSlot();
    void keysAndRightButtonThroughMainWindow();
    void pickListByKeys_data();
    void pickListByKeys();
};

void TestPrintSheet::init()
{
    // Must come before a test constructs its PrintForm: a sheet fills itself from the stores when
    // built, and only empty stores give the fourteen default rows.
    clearStore();
    InitDataModel();
    // These are program globals that outlive a test, so they are put back to known contents each
    // time.
    shownOutputs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    shownInputs.clear();
    // The recorded message boxes are reset so that the counts in the tests start from 0.
    MsgBoxes::instance().reset();
    FileDialogs::reset();
    PrintForm::printDialogHook = nullptr;
}

// The print hook is static and some tests give it a lambda that captures their locals by
// reference. Dropping it here, which also happens after a failed check, keeps a later test from
// calling into variables that no longer exist.
void TestPrintSheet::cleanup()
{
    FileDialogs::reset();
    PrintForm::printDialogHook = nullptr;
}

void TestPrintSheet::defaultRows()
{
    PrintForm sheet;
    // Plain char literals, turned into QString with fromUtf8 below, so this source has to stay
    // UTF-8.
    const char *const names[] = {"DSP", "主机", "功放", "喇叭", "线材", "分频器", "隔音", "模具", "电瓶", "中间继电器",
                                 "低音箱体", "有源低音", "超低音", "人工费"};
    QCOMPARE(sheet.equipmentModel()->rowCount(), 14);
    QCOMPARE(sheet.equipmentModel()->columnCount(), 6);
    for (int r = 0; r < 14; ++r) {
        QCOMPARE(text(sheet, r, 0), QString::fromUtf8(names[r]));
        QCOMPARE(text(sheet, r, 4), QStringLiteral("0.00"));
        // Column 4 is the subtotal. It is computed from columns 2 and 3, so the user must not be
        // able to open an editor on it.
        QVERIFY(!sheet.equipmentModel()->item(r, 4)->isEditable());
    }
    QCOMPARE(text(sheet, 0, 1), QStringLiteral("Quorvel"));
    QCOMPARE(total(sheet), QStringLiteral("0.00 ") + yuan);
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("CFP_Edit_Title"))->text(), QStringLiteral("汽车音响配置报价单"));
    QCOMPARE(sheet.equipmentModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("品牌/型号"));

    // Table size rule: 15 lines of 30 pixels plus 2; the total 52 pixels below the last line.
    auto *view = sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    // The fifteen lines are the header and the fourteen default rows: 452 pixels.
    QCOMPARE(view->height(), 15 * 30 + 2);
    // 2210 + 450 + 52 = 2712. The field moves down by 30 with every added row, as the later check
    // with a full sheet shows.
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("QlineEdit_TotalPice"))->y(), 2210 + 15 * 30 + 52);

    // The default rows' pick-list groups are prepared with empty lists.
    QSettings store = table();
    // A pick-list key is the row name, a slash and the column title. This title contains a slash
    // itself, so QSettings nests the key one level deeper, while the row name remains the
    // top-level group.
    QVERIFY(store.contains(QStringLiteral("主机/品牌/型号")));
    QCOMPARE(store.value(QStringLiteral("人工费/备注")).toString(), QString());

    // Customer header: labels and today's date.
    QStandardItemModel *customer = sheet.customerModel();
    QCOMPARE(customer->index(0, 0).data().toString(), QStringLiteral("客户"));
    QCOMPARE(customer->index(5, 0).data().toString(), QStringLiteral("图示"));
    QCOMPARE(customer->index(4, 1).data().toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// Each row gives the texts typed and the subtotal expected. The cases fix the lenient reading of
// numbers: units and signs are dropped, so "3套" at "¥19.99" is 3 times 19.99 = 59.97, and a text
// with no usable number counts 0 instead of being an error.
void TestPrintSheet::subtotal_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("subtotal");
    QTest::newRow("2 x 12.5元") << "2" << "12.5元" << "25.00";
    QTest::newRow("price text") << "2" << "abc" << "0.00";
    QTest::newRow("fraction kept") << "1.5" << "10" << "15.00";
    QTest::newRow("unit text dropped") << "3套" << "¥19.99" << "59.97";
    // The sign is dropped before the multiplication: 2 times 5, not minus 10.
    QTest::newRow("minus dropped") << "-2" << "5" << "10.00";
    QTest::newRow("two points") << "1.2.3" << "8" << "0.00";
    QTest::newRow("empty quantity") << "" << "8" << "0.00";
}

void TestPrintSheet::subtotal()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, subtotal);
    // Only row 3 gets values. The other default rows stay at 0.00, so the sheet's total must equal
    // this one subtotal.
    PrintForm sheet;
    set(sheet, 3, 2, quantity);
    set(sheet, 3, 3, price);
    QCOMPARE(text(sheet, 3, 4), subtotal);
    QCOMPARE(total(sheet), subtotal + QLatin1Char(' ') + yuan);
}

void TestPrintSheet::totalOfSubtotals()
{
    PrintForm sheet;
    set(sheet, 1, 2, QStringLiteral("2"));
    set(sheet, 1, 3, QStringLiteral("12.5元"));
    set(sheet, 2, 2, QStringLiteral("1"));
    set(sheet, 2, 3, QStringLiteral("12.50"));
    QCOMPARE(text(sheet, 1, 4), QStringLiteral("25.00"));
    // Row 1 gives 2 times 12.5 = 25.00 and row 2 gives 12.50, together 37.50. The unit typed after
    // one of the prices does not disturb the sum.
    QCOMPARE(total(sheet), QStringLiteral("37.50 ") + yuan);
    // Other columns leave the subtotal alone.
    set(sheet, 1, 1, QStringLiteral("99"));
    QCOMPARE(text(sheet, 1, 4), QStringLiteral("25.00"));
}

void TestPrintSheet::rowLimit()
{
    PrintForm sheet;
    auto *add = sheet.findChild<QPushButton *>(QStringLiteral("QBtn_AddRow"));
    // Six clicks take the fourteen default rows to the limit of twenty. None of them may raise a
    // message.
    for (int n = 14; n < 20; ++n)
        add->click();
    QCOMPARE(sheet.equipmentModel()->rowCount(), 20);
    QCOMPARE(MsgBoxes::instance().size(), 0);
    auto *last = sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_19"));
    QVERIFY(last);
    // The add button is level with the table's header line, so the button of row r sits (r + 1)
    // times 30 pixels below it; for row 19 that is 600.
    QCOMPARE(last->pos(), add->pos() + QPoint(0, 20 * 30));
    QCOMPARE(text(sheet, 19, 4), QStringLiteral("0.00"));

    // The click past the limit must change nothing but show one notice: the row count stays, and
    // no button for a row 20 appears.
    add->click();
    QCOMPARE(sheet.equipmentModel()->rowCount(), 20);
    QCOMPARE(MsgBoxes::instance().size(), 1);
    const GuiTest::ShownBox box = MsgBoxes::instance().boxes.first();
    QCOMPARE(box.text, QStringLiteral("最多不可超过20行！"));
    QCOMPARE(box.kind, 1);
    QCOMPARE(box.buttonSet, 0);
    QCOMPARE(box.autoCloseMs, 2200);
    QVERIFY(!sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_20")));
}

void TestPrintSheet::deleteRow()
{
    // The rows go into the store before the sheet is built, because the sheet reads them in its
    // constructor. Their subtotals add up to 10 + 10 + 7 = 27.
    storeRows({{"A", "", "1", "10", "10.00", ""}, {"B", "", "2", "5", "10.00", ""}, {"C", "", "1", "7", "7.00", ""}});
    PrintForm sheet;
    QCOMPARE(total(sheet), QStringLiteral("27.00 ") + yuan);
    const QPoint add = sheet.findChild<QPushButton *>(QStringLiteral("QBtn_AddRow"))->pos();

    // Despite its name, the RowAdd_ button beside a row removes that row. Row 0 takes its 10.00
    // with it, leaving 17.00.
    sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_0"))->click();
    QCOMPARE(sheet.equipmentModel()->rowCount(), 2);
    QCOMPARE(text(sheet, 0, 0), QStringLiteral("B"));
    QCOMPARE(total(sheet), QStringLiteral("17.00 ") + yuan);
    QList<myPushButton *> rowButtons;
    // Collects the row buttons in child order to check that they close ranks: the names count from
    // 0 again and the positions start 30 pixels below the add button. A button that kept its old
    // number would delete the wrong row on the next click.
    for (myPushButton *b : sheet.findChildren<myPushButton *>()) {
        if (b->objectName().startsWith(QLatin1String("RowAdd_")))
            rowButtons << b;
    }
    // Counted right after click() returns, so the removed row's button must already have left the
    // sheet's children or lost its name.
    QCOMPARE(rowButtons.size(), 2);
    QCOMPARE(rowButtons[0]->objectName(), QStringLiteral("RowAdd_0"));
    QCOMPARE(rowButtons[0]->pos(), add + QPoint(0, 30));
    QCOMPARE(rowButtons[1]->objectName(), QStringLiteral("RowAdd_1"));
    QCOMPARE(rowButtons[1]->pos(), add + QPoint(0, 60));
    // Two rows and the header: 92 pixels.
    QCOMPARE(sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"))->height(), 3 * 30 + 2);
}

void TestPrintSheet::restoredRowsInNumericOrder()
{
    QList<QStringList> rows;
    // Twelve rows are needed to tell the orders apart. Sorted as text the keys run 0, 1, 10, 11,
    // 2, which would put R10 in the third line.
    for (int r = 0; r < 12; ++r)
        rows << QStringList{QStringLiteral("R%1").arg(r), QString(), QString::number(r), QStringLiteral("1"),
                            QStringLiteral("%1.00").arg(r), QString()};
    rows[11] << QStringLiteral("extra") << QStringLiteral("strings"); // a hand-edited store
    storeRows(rows);
    PrintForm sheet;
    QCOMPARE(sheet.equipmentModel()->rowCount(), 12);
    // The last stored row has eight strings. The two extra ones must not widen the table beyond
    // its six columns.
    QCOMPARE(sheet.equipmentModel()->columnCount(), 6);
    for (int r = 0; r < 12; ++r)
        QCOMPARE(text(sheet, r, 0), QStringLiteral("R%1").arg(r));
    QVERIFY(!sheet.equipmentModel()->item(5, 4)->isEditable());
    // Row r costs r times 1, so the total is 0 + 1 + ... + 11 = 66.
    QCOMPARE(total(sheet), QStringLiteral("66.00 ") + yuan);
    // Restored rows are not the defaults: no application name put into the first row.
    QCOMPARE(text(sheet, 0, 1), QString());
}

void TestPrintSheet::saveAndClearStore()
{
    {
        // The inner scopes end each sheet before the next one is built, so whatever the second
        // sheet shows can only have come through the store.
        PrintForm sheet;
        QSignalSpy saved(&sheet, &PrintForm::saveDataOver);
        set(sheet, 2, 1, QStringLiteral("X-400"));
        set(sheet, 2, 2, QStringLiteral("2"));
        set(sheet, 2, 3, QStringLiteral("300"));
        sheet.saveCurrentData();
        QCOMPARE(saved.count(), 1);
        const QSettings current(org, QStringLiteral("CP_CurDataTable"));
        // One key per row, blank rows included, so the sheet comes back with the same number of
        // lines.
        QCOMPARE(current.childKeys().size(), 14);
        // The list follows the column order: name, brand, quantity, price, subtotal, remarks. The
        // subtotal 600.00 was never typed; it is 2 times 300.
        QCOMPARE(current.value(QStringLiteral("2")).toStringList(),
                 (QStringList{"功放", "X-400", "2", "300", "600.00", ""}));
    }
    {
        PrintForm again;
        QCOMPARE(text(again, 2, 1), QStringLiteral("X-400"));
        QCOMPARE(total(again), QStringLiteral("600.00 ") + yuan);
        again.clearStoredData();
        QCOMPARE(MsgBoxes::instance().texts().last(), QStringLiteral("存储数据已清空!"));
        QCOMPARE(MsgBoxes::instance().boxes.last().kind, 2);
        QCOMPARE(text(again, 2, 1), QStringLiteral("X-400")); // the sheet on screen stays
    }
    QVERIFY(QSettings(org, QStringLiteral("CP_CurDataTable")).allKeys().isEmpty());
    PrintForm fresh;
    // With the row store empty, a new sheet falls back to the default rows and their blank cells.
    QCOMPARE(fresh.equipmentModel()->rowCount(), 14);
    QCOMPARE(text(fresh, 2, 1), QString());
}

void TestPrintSheet::pickListsStore()
{
    PrintForm sheet;
    const QString key = QStringLiteral("主机/品牌/型号");
    set(sheet, 1, 1, QStringLiteral("X1"));
    // Saving twice with the same text must record it once. Entries are joined with "###", which
    // also stands before the first one.
    sheet.savePickLists(false);
    sheet.savePickLists(false);
    QCOMPARE(table().value(key).toString(), QStringLiteral("###X1"));
    set(sheet, 1, 1, QStringLiteral("X2"));
    // The argument decides about the notice: after several saves with false and this one with
    // true, exactly one message has been shown.
    sheet.savePickLists(true);
    QCOMPARE(table().value(key).toString(), QStringLiteral("###X1###X2"));
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("配置信息已保存！")});
    // The stored text starts with the separator, so splitting it yields an empty first entry. The
    // menu leaves that one out.
    QCOMPARE(sheet.readPickList(QStringLiteral("主机"), QStringLiteral("品牌/型号")), (QStringList{"", "X1", "X2"}));

    // A row without a name files its texts under the nearest named row above.
    set(sheet, 2, 0, QString());
    set(sheet, 2, 5, QStringLiteral("note"));
    // Row 2 has lost its name, so its remark goes to 主机, the name in row 1.
    sheet.savePickLists(false);
    QCOMPARE(table().value(QStringLiteral("主机/备注")).toString(), QStringLiteral("###note"));
    // A new row name gets its group prepared.
    set(sheet, 3, 0, QStringLiteral("音频处理器"));
    sheet.savePickLists(false);
    QVERIFY(table().contains(QStringLiteral("音频处理器/单价")));

    // An empty name has to be refused, since in QSettings an empty key given to remove() stands
    // for everything in the current group.
    QVERIFY(!sheet.removeRowGroup(QString()));
    // Which list an entry is removed from depends on the cell whose menu was last shown. No menu
    // has been shown here, so there is nothing to remove from.
    QVERIFY(!sheet.removePickEntry(QStringLiteral("X1"))); // no menu cell yet
}

void TestPrintSheet::pickMenuChoiceAndRemoval()
{
    PrintForm sheet;
    sheet.resize(1005, 3050);
    sheet.show();
    const QString key = QStringLiteral("主机/品牌/型号");
    // Written after the sheet was built and still offered below: the list is read when the menu
    // opens, not when the sheet is made.
    table().setValue(key, QStringLiteral("###X1###X2"));

    // Choosing an entry fills the cell and ends the menu.
    whenMenuOpens(sheet, [](QMenu *menu) {
        const QList<CPFMenuItem *> items = menuItems(menu);
        // Two entries, although the stored text splits into three parts; the empty part before the
        // first separator gets no entry.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1]->text(), QStringLiteral("X2"));
        // The item's delete button covers the leftmost 20 pixels, so the click goes to x 30 to
        // count as choosing the entry.
        GuiTest::click(items[1], QPoint(30, 10));
    });
    // Returns only once the menu is gone, so the chosen text can be checked on the next line.
    sheet.showPickMenu(QStringLiteral("主机"), 1, 1);
    QCOMPARE(text(sheet, 1, 1), QStringLiteral("X2"));
    QVERIFY(!sheet.openPickMenu());

    // Deleting X1 shows the shortened menu; deleting X2 then leaves no menu.
    int shown = 0;
    // Declared before it is assigned so that the lambda can hand itself on to the next menu.
    std::function<void(QMenu *)> deleteFirst;
    deleteFirst = [&](QMenu *menu) {
        ++shown;
        const QList<CPFMenuItem *> items = menuItems(menu);
        QVERIFY(!items.isEmpty());
        // With two entries left, deleting one brings up a further menu before showPickMenu
        // returns. The wait for it must therefore start before the click below; afterwards nobody
        // would be there to act on it.
        if (items.size() == 2)
            whenMenuOpens(sheet, deleteFirst);
        items.first()->deleteButton()->click();
    };
    whenMenuOpens(sheet, deleteFirst);
    sheet.showPickMenu(QStringLiteral("主机"), 1, 1);
    // One menu with X1 and X2, then one with X2 alone. Deleting the last entry must not open a
    // third, empty one.
    QCOMPARE(shown, 2);
    QCOMPARE(table().value(key).toString(), QString());
    QVERIFY(!sheet.openPickMenu());

    // An empty list shows no menu at all.
    sheet.showPickMenu(QStringLiteral("主机"), 1, 1);
    QVERIFY(!sheet.openPickMenu());
    QCOMPARE(MsgBoxes::instance().size(), 0);
}

void TestPrintSheet::headMenuRemovesRowGroup()
{
    PrintForm sheet;
    sheet.show();
    // The groups exist already, because a sheet prepares one for each default row when it is
    // built.
    QVERIFY(table().childGroups().contains(QStringLiteral("隔音")));
    whenMenuOpens(sheet, [](QMenu *menu) {
        for (CPFMenuItem *item : menuItems(menu)) {
            if (item->text() == QStringLiteral("隔音")) {
                // Deleting a row name leaves a menu open, which would keep showPickMenu from
                // returning. This zero timer is queued before the click and closes whatever popup
                // is active once events are processed again.
                QTimer::singleShot(0, [] {
                    if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                        m->close();
                });
                item->deleteButton()->click();
                // Leave the loop at once: the click may have taken the menu and its items away,
                // and the remaining pointers in the list with them.
                return;
            }
        }
        QFAIL("no row name entry");
    });
    // For column 0 the menu offers the stored row names instead of one row's pick list, so
    // deleting an entry removes that name's whole group.
    sheet.showPickMenu(QStringLiteral("DSP"), 0, 0);
    QVERIFY(!table().childGroups().contains(QStringLiteral("隔音")));
    QVERIFY(table().childGroups().contains(QStringLiteral("主机")));
}

// The Enter walk goes left to right and then down a line. It passes over column 4, because the
// subtotal cannot be typed, and wraps from the last cell to the first. Row 13 is the last of the
// fourteen default rows.
void TestPrintSheet::nextCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");
    QTest::newRow("name to brand") << 0 << 0 << 0 << 1;
    QTest::newRow("price skips subtotal") << 4 << 3 << 4 << 5;
    QTest::newRow("remarks to next row") << 4 << 5 << 5 << 0;
    QTest::newRow("last cell to first") << 13 << 5 << 0 << 0;
}

void TestPrintSheet::nextCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    PrintForm sheet;
    sheet.show();
    auto *view = sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    view->setCurrentIndex(sheet.equipmentModel()->index(row, column));
    bool menuShown = false;
    // NextCell runs the menu modally, so the handler has to close it or the call would not return.
    // If no menu comes up, the poll ends with the sheet.
    whenMenuOpens(sheet, [&menuShown](QMenu *menu) {
        menuShown = true;
        menu->close();
    });
    sheet.NextCell();
    // The next cell offers its pick list: the row names for a name cell.
    QCOMPARE(menuShown, nextColumn == 0);
    // The stores were emptied before the test, so brand and remarks cells have no entries and show
    // no menu. The row names were prepared by the sheet itself, so column 0 has some to offer.
    QCOMPARE(view->currentIndex().row(), nextRow);
    QCOMPARE(view->currentIndex().column(), nextColumn);
}

void TestPrintSheet::nextCellInIntention()
{
    PrintForm sheet;
    sheet.show();
    auto *view = sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    view->setCurrentIndex(sheet.equipmentModel()->index(2, 2));
    auto *intention = sheet.findChild<QTextEdit *>(QStringLiteral("QTextEdit_dsp"));
    // A widget gets the keyboard focus only in the active window, and activation arrives through
    // the event loop; hence the retrying check below.
    sheet.window()->activateWindow();
    intention->setFocus();
    QTRY_VERIFY(intention->hasFocus());
    const int lines = intention->document()->blockCount();
    sheet.NextCell();
    // In the text field Enter means a new line, so one more text block is expected, and the walk
    // through the table must not happen.
    QCOMPARE(intention->document()->blockCount(), lines + 1);
    QCOMPARE(view->currentIndex().column(), 2); // the table's cell stays
}

void TestPrintSheet::typedTextIsCommitted()
{
    PrintForm sheet;
    sheet.show();
    auto *view = sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    // Opens a cell's editor and changes its text without committing it. The model still holds the
    // old value when this returns, which is the state the checks below need.
    auto typeInto = [&](int row, int column, const QString &typed) {
        const QModelIndex index = sheet.equipmentModel()->index(row, column);
        view->setCurrentIndex(index); // the edit trigger opens the editor
        // indexWidget finds the editor because the view registers an open one under its index.
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index));
        QVERIFY(editor);
        editor->setText(typed);
    };
    // Enter moves on and keeps what was typed; the subtotal follows.
    typeInto(2, 2, QStringLiteral("3"));
    sheet.NextCell();
    QCOMPARE(text(sheet, 2, 2), QStringLiteral("3"));
    // The walk has already moved to this cell, so setCurrentIndex changes nothing here. The editor
    // found is the one NextCell's move opened.
    typeInto(2, 3, QStringLiteral("20"));
    sheet.NextCell();
    QCOMPARE(text(sheet, 2, 4), QStringLiteral("60.00"));
    // Saving takes the cell still being edited.
    typeInto(4, 1, QStringLiteral("OFC 4mm"));
    sheet.saveCurrentData();
    // Position 1 in the stored list is the brand column. value(1) gives an empty string on a
    // missing or short list, so the comparison fails instead of running out of range.
    QCOMPARE(QSettings(org, QStringLiteral("CP_CurDataTable")).value(QStringLiteral("4")).toStringList().value(1),
             QStringLiteral("OFC 4mm"));
}

void TestPrintSheet::titlesPersist()
{
    {
        PrintForm sheet;
        auto *title = sheet.findChild<QLineEdit *>(QStringLiteral("CFP_Edit_Title"));
        title->setText(QStringLiteral("王先生的汉兰达"));
        // setText does not emit editingFinished, the signal a real edit ends with and on which the
        // title is stored, so the test emits it by hand.
        emit title->editingFinished();
        auto *diagram = sheet.findChild<QLineEdit *>(QStringLiteral("QEdit_Sys_link_Ties"));
        diagram->setText(QStringLiteral("连接图 A"));
        emit diagram->editingFinished();
    }
    PrintForm again;
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("CFP_Edit_Title"))->text(), QStringLiteral("王先生的汉兰达"));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("QEdit_Sys_link_Ties"))->text(), QStringLiteral("连接图 A"));
    // An empty stored title keeps the form's own.
    table().setValue(QStringLiteral("CFP_Title"), QString());
    PrintForm third;
    QCOMPARE(third.findChild<QLineEdit *>(QStringLiteral("CFP_Edit_Title"))->text(), QStringLiteral("汽车音响配置报价单"));
}

void TestPrintSheet::menuItemSignals()
{
    // An item with an empty text must work like any other: it still has its height and delete
    // button and still reports clicks.
    CPFMenuItem item(nullptr, QString());
    item.resize(160, 30);
    item.show();
    QSignalSpy clicked(&item, &CPFMenuItem::clicked);
    QSignalSpy deleted(&item, &CPFMenuItem::delItem);
    QCOMPARE(item.minimumHeight(), 30);
    // The button is 20 pixels high in an item of 30, so (30 - 20) / 2 = 5 pixels remain above and
    // below it.
    QCOMPARE(item.deleteButton()->geometry(), QRect(0, 5, 20, 20));

    GuiTest::click(&item, QPoint(80, 15), Qt::RightButton);
    GuiTest::click(&item, QPoint(80, 15), Qt::MiddleButton);
    QCOMPARE(clicked.count(), 0);
    // A left release counts only after a left press on the item itself.
    GuiTest::release(&item, QPoint(80, 15));
    QCOMPARE(clicked.count(), 0);
    // A press with another button must not arm the item for the left release that follows.
    GuiTest::press(&item, QPoint(80, 15), Qt::RightButton);
    GuiTest::release(&item, QPoint(80, 15));
    QCOMPARE(clicked.count(), 0);
    GuiTest::click(&item, QPoint(80, 15));
    QCOMPARE(clicked.count(), 1);
    GuiTest::release(&item, QPoint(80, 15)); // the press was used up
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), QString());

    // The delete button reports through delItem only. If it also counted as a click, deleting an
    // entry would choose it as well.
    item.deleteButton()->click();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(clicked.count(), 1);

    GuiTest::hoverEnter(&item);
    QVERIFY(item.isHovered());
    GuiTest::hoverLeave(&item);
    QVERIFY(!item.isHovered());

    // A long text wraps and the item grows.
    CPFMenuItem longItem(nullptr, QString(60, QChar(0x55a7)));
    longItem.setFixedWidth(140);
    // Sixty wide characters cannot fit into 140 pixels. A wrapping widget may report its growth
    // through either function, so one of them above 30 is enough.
    QVERIFY(longItem.sizeHint().height() > 30 || longItem.heightForWidth(140) > 30);
}

// The two columns take different ways to their entries: a price comes from the row's own list, a
// name from the list of stored row names.
void TestPrintSheet::openingClickChoosesNothing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("entry");
    QTest::newRow("price list") << 3 << "3200";
    QTest::newRow("row names") << 0 << "隔音";
}

void TestPrintSheet::openingClickChoosesNothing()
{
    QFETCH(int, column);
    QFETCH(QString, entry);
    table().setValue(QStringLiteral("功放/单价"), QStringLiteral("###3200"));
    PrintForm sheet;
    sheet.resize(1005, 3050);
    sheet.show();
    // The events below go to the native window handle, which needs the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    set(sheet, 2, 2, QStringLiteral("1"));
    // The price cell starts empty and the name cell starts as 功放. Either way the opening click
    // must leave this text alone.
    const QString before = text(sheet, 2, column);
    auto *view = sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    // The cell's centre is converted from viewport to sheet coordinates, because the press is sent
    // to the window and Qt itself finds the widget under the point.
    const QPoint cell = view->viewport()->mapTo(&sheet, view->visualRect(sheet.equipmentModel()->index(2, column)).center());

    QString afterRelease;
    bool openAfterRelease = false;
    whenMenuOpens(sheet, [&](QMenu *shown) {
        // A chosen entry deletes the menu, so it is held in a QPointer that turns null instead of
        // dangling.
        QPointer<QMenu> menu(shown);
        CPFMenuItem *item = menuItem(menu, entry);
        QVERIFY(item);
        const QPoint onItem = item->mapTo(menu, item->rect().center());
        // The opening click's release, over an entry of the menu that appeared under it.
        QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, onItem);
        // Recorded between the release and the click, the only moment at which a wrongly accepted
        // release can be told from the later choice.
        afterRelease = text(sheet, 2, column);
        // It has to be the very same menu and still visible. One that closed and opened again
        // would not do.
        openAfterRelease = menu && sheet.openPickMenu() == menu && menu->isVisible();
        // A click of its own chooses the entry.
        if (openAfterRelease)
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, onItem);
    });
    // The press on the cell, through the window as the user's click arrives.
    QTest::mousePress(sheet.windowHandle(), Qt::LeftButton, Qt::NoModifier, cell);
    // The press does not return until the menu has closed, so both recorded values are final here.
    // If no menu had appeared, openAfterRelease would still be false and the test would fail.
    QCOMPARE(afterRelease, before);
    QVERIFY(openAfterRelease);
    QCOMPARE(text(sheet, 2, column), entry);
    QVERIFY(!sheet.openPickMenu());
    // With quantity 1, the picked price 3200 must give the subtotal 3200.00. After the name pick,
    // quantity and price are as before.
    checkSheetAddsUp(sheet, QStringLiteral("after the pick"));
}

void TestPrintSheet::sheetAddsUpAfterEveryStep_data()
{
    // Steps: "type r c text" (through the cell editor), "pick r c text" (from the cell's menu),
    // "subtotal r text" (offered as a pick on the subtotal cell), "force r text" (written
    // into the subtotal cell), "delete r", "save" (pick lists recorded).
    QTest::addColumn<QStringList>("steps");
    // 3 times 1234.5 is 3703.50, and the offered 2469.00 must not replace it. Deleting row 0 then
    // moves the amplifier from row 2 to row 1, and its sum has to move with it.
    QTest::newRow("subtotal pick, then a delete") << QStringList{
        "type 2 2 3", "type 2 3 1234.5元", "subtotal 2 2469.00", "delete 0", "save"};
    // Row 3 gives 4 times 25.5 = 102.00 and row 5 gives 2 times 19.99 = 39.98. Deleting the blank
    // row 4 must leave the total at 141.98.
    QTest::newRow("quantity and price picked") << QStringList{
        "pick 3 2 4", "pick 3 3 25.5", "type 5 2 2", "pick 5 3 19.99", "delete 4", "save"};
    // The forced 999.00 has to turn back into 2 times 10 = 20.00, and picking 1.5 as quantity then
    // makes it 15.00.
    QTest::newRow("subtotal written over") << QStringList{
        "type 1 2 2", "type 1 3 10", "force 1 999.00", "pick 1 2 1.5", "save", "subtotal 1 3.00"};
    // The subtotal goes 14.00, 16.00 and back to 14.00 when the older price 7 is picked, so a pick
    // must recompute like typing does.
    QTest::newRow("saved twice, then picked back") << QStringList{
        "type 6 2 2", "type 6 3 7", "save", "type 6 3 8", "save", "pick 6 3 7", "subtotal 6 14.00"};
}

void TestPrintSheet::sheetAddsUpAfterEveryStep()
{
    QFETCH(QStringList, steps);
    PrintForm sheet;
    sheet.resize(1005, 3050);
    sheet.show();
    auto *view = sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    // In column order, since the column number is the index. The texts are the titles used in the
    // store's keys, so a changed header title has to be changed here too.
    const QStringList titles{"名称", "品牌/型号", "数量", "单价", "小计", "备注"};

    for (const QString &step : steps) {
        // Steps are split at blanks, so the texts in them must not contain any.
        const QStringList w = step.split(QLatin1Char(' '));
        // "save" names no row. value(1) is then empty and r becomes 0, which that step does not
        // use.
        const int r = w.value(1).toInt();
        if (w[0] == QLatin1String("type")) {
            const QModelIndex index = sheet.equipmentModel()->index(r, w[2].toInt());
            // A step may name the cell that is already current, and setting the same index again
            // would open no editor. Clearing the current cell first makes the next line a real
            // change.
            view->setCurrentIndex(QModelIndex());
            view->setCurrentIndex(index); // the edit trigger opens the editor
            auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index));
            QVERIFY2(editor, qPrintable(step));
            editor->setText(w[3]);
            view->setCurrentIndex(QModelIndex()); // leaving the cell commits it
        } else if (w[0] == QLatin1String("pick") || w[0] == QLatin1String("subtotal")) {
            const int column = w[0] == QLatin1String("pick") ? w[2].toInt() : 4;
            const QString entry = w.last();
            const QString rowName = text(sheet, r, 0);
            // Replaces the whole list, so the menu offers exactly this entry, or would offer it if
            // the subtotal had a menu.
            table().setValue(rowName + QLatin1Char('/') + titles[column], QStringLiteral("###") + entry);
            bool shown = false;
            // A poll that has acted deletes itself, and the QPointer then turns null. One that is
            // still waiting is deleted after showPickMenu, so that it cannot act on the menu of a
            // later step.
            QPointer<QTimer> poll = whenMenuOpens(sheet, [&](QMenu *menu) {
                shown = true;
                if (CPFMenuItem *item = menuItem(menu, entry))
                    GuiTest::click(item, QPoint(40, 10));
                // Whatever the click did, a menu still open has to be closed here, otherwise
                // showPickMenu would never return.
                if (sheet.openPickMenu())
                    menu->close();
            });
            sheet.showPickMenu(rowName, r, column);
            delete poll;
            // The subtotal is computed: it offers nothing to pick.
            QCOMPARE(shown, column != 4);
            if (column != 4)
                QCOMPARE(text(sheet, r, column), entry);
        } else if (w[0] == QLatin1String("force")) {
            set(sheet, r, 4, w[2]);
        } else if (w[0] == QLatin1String("delete")) {
            sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_%1").arg(r))->click();
        } else if (w[0] == QLatin1String("save")) {
            sheet.savePickLists(false);
            // No subtotal is ever recorded as a pick.
            const QSettings store = table();
            for (const QString &key : store.allKeys()) {
                // Saving may prepare a subtotal key as part of a row's group. What matters is that
                // nothing is left of its value once the separators are removed.
                if (key.endsWith(QLatin1String("/小计")))
                    QVERIFY2(store.value(key).toString().remove(QStringLiteral("###")).isEmpty(), qPrintable(key));
            }
        }
        checkSheetAddsUp(sheet, step);
        // A failed check inside the helper returned only from the helper. Stopping here keeps the
        // remaining steps from burying the step that went wrong.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestPrintSheet::storedRowsBeyondTheSheet()
{
    // 33 stored rows (a hand-edited store): the first 20 are the sheet, the rest ignored. Stored
    // subtotals are not believed, "nan" and the huge ones least of all.
    QList<QStringList> rows;
    QList<double> expected;
    for (int r = 0; r < 33; ++r) {
        // Quantity 1 at price r + 1, so the stored subtotal of an untouched row is also the right
        // one.
        rows << QStringList{QStringLiteral("R%1").arg(r), QString(), QStringLiteral("1"), QString::number(r + 1),
                            QStringLiteral("%1.00").arg(r + 1), QString()};
        expected << r + 1;
    }
    rows[3] = QStringList{"nan row", "", "", "", "nan", ""};
    expected[3] = 0;
    // Taken over as stored, 1e308 would swamp every other amount in the total. Computed from the
    // row it is 2 times 5 = 10.
    rows[4] = QStringList{"huge", "", "2", "5", "1e308", ""};
    expected[4] = 10;
    rows[5] = QStringList{"inf", "", "3", "2", "inf", ""};
    expected[5] = 6;
    rows[6] = QStringList{"short", "", "2", "3"}; // no subtotal stored at all
    expected[6] = 6;
    // A believable stored text can be wrong as well: 0.00 is replaced by 3 times 50 = 150.00.
    rows[7] = QStringList{"wrong", "", "3", "50", "0.00", ""};
    expected[7] = 150;
    storeRows(rows);

    PrintForm sheet;
    QCOMPARE(sheet.equipmentModel()->rowCount(), 20);
    double sum = 0;
    for (int r = 0; r < 20; ++r) {
        QCOMPARE(text(sheet, r, 4), QString::number(expected[r], 'f', 2));
        QVERIFY(!sheet.equipmentModel()->item(r, 4)->isEditable());
        sum += expected[r];
    }
    QCOMPARE(text(sheet, 19, 0), QStringLiteral("R19"));
    // The first twenty prices add up to 210. Rows 3 to 7 lose their 30 and bring 0 + 10 + 6 + 6 +
    // 150 = 172 instead, so the total is 352.00.
    QCOMPARE(total(sheet), QString::number(sum, 'f', 2) + QLatin1Char(' ') + yuan);
    // The table, its buttons and the total stay on the page.
    QCOMPARE(sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"))->height(), 21 * 30 + 2);
    // 2210 + 630 + 52 = 2892, above the sheet's lower edge at 3050.
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("QlineEdit_TotalPice"))->y(), 2210 + 21 * 30 + 52);
    QVERIFY(sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_19")));
    QVERIFY(!sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_20")));
    sheet.findChild<QPushButton *>(QStringLiteral("QBtn_AddRow"))->click();
    // A restored sheet is under the same limit as one filled by hand: a further row is refused
    // with the same notice.
    QCOMPARE(sheet.equipmentModel()->rowCount(), 20);
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("最多不可超过20行！")});
}

// Both outputs must commit open editors, so the same comparison runs once through each.
void TestPrintSheet::outputsTakeTheOpenEditor_data()
{
    QTest::addColumn<bool>("printed"); // through the printer, else the PDF export
    QTest::newRow("print") << true;
    QTest::newRow("pdf") << false;
}

void TestPrintSheet::outputsTakeTheOpenEditor()
{
    QFETCH(bool, printed);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is needed to read the pages back");
    const QString folder = QDir(TestSupport::privateHome()).filePath(QStringLiteral("paper"));
    QVERIFY(QDir().mkpath(folder));

    // Sends the window's print or export button's output to a PDF file.
    auto output = [&](ConfigPrint_Dlg &window, const QString &file) {
        if (printed) {
            // The hook is called in place of running the print dialog, and its return value counts
            // as the dialog's result. It outlives this call, so the file name is captured by
            // value.
            PrintForm::printDialogHook = [file](QPrintDialog &dialog) {
                dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog.printer()->setOutputFileName(file);
                return int(QDialog::Accepted);
            };
            window.findChild<QPushButton *>(QStringLiteral("QBtn_Print_Submit"))->click();
        } else {
            // The answer has to be in place before the click, because the file dialog is asked for
            // while the click is being handled.
            FileDialogs::answer(file);
            window.findChild<QPushButton *>(QStringLiteral("QBtn_OutputPDF"))->click();
        }
    };

    // The quotation as typed: 3 x 50 on the amplifier row, the 50 still in its editor.
    const QString typed = folder + QStringLiteral("/typed.pdf");
    {
        // The first window ends with this scope, before the second is built. Nothing here saves
        // the rows to the store, so the second starts from the default rows again.
        ConfigPrint_Dlg window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        PrintForm *sheet = window.sheet();
        set(*sheet, 3, 2, QStringLiteral("1"));
        set(*sheet, 3, 3, QStringLiteral("200"));
        set(*sheet, 2, 2, QStringLiteral("3"));
        auto *view = sheet->findChild<QTableView *>(QStringLiteral("CFP_tableView"));
        const QModelIndex price = sheet->equipmentModel()->index(2, 3);
        view->setCurrentIndex(price);
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(price));
        QVERIFY(editor);
        // Changes only the editor's text. Until something commits it, the model has no price for
        // this row and the subtotal stays 0.00.
        editor->setText(QStringLiteral("50"));
        // The customer's name is being typed as well.
        auto *header = sheet->findChild<QTableView *>(QStringLiteral("CFP_tableView_Customer"));
        const QModelIndex client = sheet->customerModel()->index(0, 1);
        header->setCurrentIndex(client);
        auto *nameEditor = qobject_cast<QLineEdit *>(header->indexWidget(client));
        QVERIFY(nameEditor);
        nameEditor->setText(QStringLiteral("张三"));
        output(window, typed);
        QCOMPARE(client.data().toString(), QStringLiteral("张三"));
        QVERIFY(!header->indexWidget(client));
        QCOMPARE(text(*sheet, 2, 4), QStringLiteral("150.00"));
        // 3 times 50 and 1 times 200 make 350.00. A total of 200.00 would mean the output ran
        // before the editor was committed.
        QCOMPARE(total(*sheet), QStringLiteral("350.00 ") + yuan);
        QVERIFY(!view->indexWidget(price)); // the editor is gone, its value taken
        // Output also records the pick lists, and it must do so after the commit, or the price
        // just typed would be missing from its list.
        QVERIFY(sheet->readPickList(QStringLiteral("功放"), QStringLiteral("单价")).contains(QStringLiteral("50")));
    }
    // The same quotation entered without an editor left open and no current cell.
    const QString entered = folder + QStringLiteral("/entered.pdf");
    {
        ConfigPrint_Dlg window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        PrintForm *sheet = window.sheet();
        set(*sheet, 3, 2, QStringLiteral("1"));
        set(*sheet, 3, 3, QStringLiteral("200"));
        set(*sheet, 2, 2, QStringLiteral("3"));
        set(*sheet, 2, 3, QStringLiteral("50"));
        // Written to the model directly, so this window has neither an open editor nor a current
        // cell when it is printed.
        sheet->customerModel()->setData(sheet->customerModel()->index(0, 1), QStringLiteral("张三"));
        output(window, entered);
    }

    // On paper both are the same: committed values, no editor, no mark of the current cell.
    const QList<QImage> got = pdfPageImages(typed);
    const QList<QImage> want = pdfPageImages(entered);
    // Checked before the pages are indexed below. It also catches a conversion that failed, since
    // that gives an empty list.
    QCOMPARE(got.size(), 2);
    QCOMPARE(want.size(), 2);
    for (int page = 0; page < 2; ++page) {
        // The loops take their bounds from one image and read both, so equal sizes are a
        // precondition.
        QCOMPARE(got[page].size(), want[page].size());
        int differing = 0;
        for (int y = 0; y < got[page].height(); ++y) {
            // constScanLine reads without detaching the image data. The cast holds because both
            // images were converted to 32 bits per pixel.
            const QRgb *a = reinterpret_cast<const QRgb *>(got[page].constScanLine(y));
            const QRgb *b = reinterpret_cast<const QRgb *>(want[page].constScanLine(y));
            for (int x = 0; x < got[page].width(); ++x)
                differing += a[x] != b[x];
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("page %1: %2 pixels differ").arg(page + 1).arg(differing)));
    }
}

void TestPrintSheet::longTextsStayOnOneLine()
{
    // Texts far wider than their cells, with and without spaces: on paper each stays one whole
    // line in the middle of its 30-pixel row, nothing drawn along the row's top and bottom
    // (where wrapped lines were cut).
    PrintForm sheet;
    sheet.show();
    set(sheet, 1, 1, QStringLiteral("三分频套装含高音中音低音分频器及安装支架全套进口原装正品带保修卡"));
    set(sheet, 2, 5, QStringLiteral("tuning included with two follow-up visits, cables, fuses and a spare remote"));
    auto *view = sheet.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    const QPixmap page = sheet.pageImage(PrintForm::pdfPageTwo());
    const QImage paper = page.toImage();
    // The page image may hold several device pixels per sheet pixel. Positions are worked out in
    // sheet pixels and multiplied by k when a pixel is read.
    const int k = int(page.devicePixelRatio());
    for (const QModelIndex &index : {sheet.equipmentModel()->index(1, 1), sheet.equipmentModel()->index(2, 5)}) {
        // The second page begins at y 1460 of the sheet, so that much is taken off to get from
        // sheet to page coordinates.
        const QRect cell(view->viewport()->mapTo(&sheet, view->visualRect(index).topLeft()) - QPoint(0, 1460),
                         view->visualRect(index).size());
        QCOMPARE(cell.height(), 29); // 30 with the grid line
        // Tells whether a line of the cell has anything darker than grey level 160 on it. Two
        // pixels are left out at each side to stay clear of the vertical grid lines.
        auto inked = [&](int y) {
            for (int x = cell.left() + 2; x < cell.right() - 2; ++x) {
                if (qGray(paper.pixel(x * k, y * k)) < 160)
                    return true;
            }
            return false;
        };
        for (int y = cell.top(); y < cell.top() + 3; ++y)
            QVERIFY2(!inked(y), qPrintable(QStringLiteral("row %1, line %2 from the top").arg(index.row()).arg(y - cell.top())));
        // QRect::bottom() is the last line inside the cell, so this loop covers its last three
        // lines just as the one above covers the first three.
        for (int y = cell.bottom() - 2; y <= cell.bottom(); ++y)
            QVERIFY2(!inked(y), qPrintable(QStringLiteral("row %1, line %2 from the top").arg(index.row()).arg(y - cell.top())));
        // Without this, a cell printed empty would pass the checks of its edges.
        QVERIFY(inked(cell.center().y())); // the text itself is there
    }
}

void TestPrintSheet::windowNoticeAndFrame()
{
    // Sets the notice's display time to 60 ms, so that waiting for it to disappear does not hold
    // up the test.
    const GuiTest::Timing shortNotice(&GuiTimings::printNoticeMs, 60);
    ConfigPrint_Dlg window;
    QCOMPARE(window.minimumSize(), QSize(1029, 700));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.windowTitle(), QStringLiteral("输出配置拓扑图"));
    window.show();
    auto *notice = window.findChild<QLabel *>(QStringLiteral("Qlabel_SaveText"));
    // isHidden tells the label's own state apart from whether its window is on screen.
    QVERIFY(notice->isHidden());
    window.findChild<QPushButton *>(QStringLiteral("QBtn_SaveCurData"))->click();
    QVERIFY(!notice->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 2000);
    QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("QBtn_SaveCurData"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    // The contents are as tall as the sheet.
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("ConfigPrintContents"))->minimumHeight(), 3050);

    // Maximise: button, then a double click below the title band (y 30) restores.
    FramelessWindow *frame = FramelessWindow::of(&window);
    QVERIFY(frame);
    window.findChild<QPushButton *>(QStringLiteral("btnMenu_Max"))->click();
    QVERIFY(window.isMaximisedWindow());
    QVERIFY(window.findChild<myPushButton *>(QStringLiteral("btnMenu_Max"))->isSelected());
    GuiTest::doubleClick(&window, QPoint(500, 30));
    QVERIFY(!window.isMaximisedWindow());
    // The same double click further down, at y 60, belongs to the contents and must not maximise
    // the window.
    GuiTest::doubleClick(&window, QPoint(500, 60));
    QVERIFY(!window.isMaximisedWindow());
}

void TestPrintSheet::windowButtons()
{
    ConfigPrint_Dlg window;
    window.show();
    PrintForm *sheet = window.sheet();
    set(*sheet, 1, 1, QStringLiteral("H-1"));
    window.findChild<QPushButton *>(QStringLiteral("QBtn_SaveCFP"))->click();
    QCOMPARE(table().value(QStringLiteral("主机/品牌/型号")).toString(), QStringLiteral("###H-1"));
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("配置信息已保存！")});

    // Export and print record the pick lists without a notice; a cancelled dialog ends there.
    set(*sheet, 1, 1, QStringLiteral("H-2"));
    // No answer was prepared for the file dialog, so it counts as cancelled. The pick lists are
    // recorded before the dialog is asked for, which is why H-2 is stored all the same.
    window.findChild<QPushButton *>(QStringLiteral("QBtn_OutputPDF"))->click();
    QCOMPARE(FileDialogs::requests().size(), 1);
    QCOMPARE(table().value(QStringLiteral("主机/品牌/型号")).toString(), QStringLiteral("###H-1###H-2"));
    // Stands in for a user who cancels, so no real print dialog opens.
    PrintForm::printDialogHook = [](QPrintDialog &) { return int(QDialog::Rejected); };
    set(*sheet, 1, 1, QStringLiteral("H-3"));
    window.findChild<QPushButton *>(QStringLiteral("QBtn_Print_Submit"))->click();
    QCOMPARE(table().value(QStringLiteral("主机/品牌/型号")).toString(), QStringLiteral("###H-1###H-2###H-3"));
    // The one message is from the first save. Neither the export nor the print attempt added
    // another.
    QCOMPARE(MsgBoxes::instance().size(), 1);

    window.findChild<QPushButton *>(QStringLiteral("QBtn_ClearData"))->click();
    // This button empties the pick-list store too, titles and PDF folder included, not only the
    // stored rows.
    QVERIFY(table().allKeys().isEmpty());

    QSignalSpy closing(&window, &ConfigPrint_Dlg::CFP_Close);
    window.findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
    QCOMPARE(closing.count(), 1);
    QVERIFY(!window.isVisible());
}

void TestPrintSheet::pageImages()
{
    PrintForm sheet;
    sheet.show();
    // Logical sizes in sheet pixels; the second PDF page ends with the sheet.
    const QPixmap one = sheet.pageImage(PrintForm::pdfPageOne());
    // Dividing by the device pixel ratio makes the check independent of the screen's scaling.
    QCOMPARE(one.size() / one.devicePixelRatio(), QSize(999, 1450));
    const QPixmap two = sheet.pageImage(PrintForm::pdfPageTwo());
    // From y 1460 to the sheet's end at 3050, so 1590 pixels high.
    QCOMPARE(two.size() / two.devicePixelRatio(), QSize(999, 3050 - 1460));
    // The row buttons stay off the paper and on the screen.
    const QImage paper = two.toImage();
    // The button's place on the second page, which starts at y 1460. A square of 20 by 20 pixels
    // from there must be plain white.
    const QPoint add = sheet.findChild<QPushButton *>(QStringLiteral("QBtn_AddRow"))->pos() - QPoint(0, 1460);
    const int k = int(two.devicePixelRatio());
    for (int y = add.y(); y < add.y() + 20; ++y)
        for (int x = add.x(); x < add.x() + 20; ++x)
            QCOMPARE(QColor(paper.pixel(x * k, y * k)), QColor(Qt::white));
    // Leaving the buttons out of the image must not leave them hidden on the sheet.
    QVERIFY(sheet.findChild<QPushButton *>(QStringLiteral("QBtn_AddRow"))->isVisible());
    QVERIFY(sheet.findChild<myPushButton *>(QStringLiteral("RowAdd_0"))->isVisible());
}

void TestPrintSheet::pageImagesWithoutCurrentCell()
{
    // A sheet whose table has the focus and a current cell (as after Ctrl+S) shows that cell
    // marked on screen; the paper is that of a sheet nobody clicked into.
    PrintForm marked;
    marked.show();
    marked.activateWindow();
    // Focus is checked below, and a widget has it only while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&marked));
    auto *view = marked.findChild<QTableView *>(QStringLiteral("CFP_tableView"));
    view->setCurrentIndex(marked.equipmentModel()->index(2, 3));
    marked.saveCurrentData();
    // Confirms the starting point: if the save had cleared the focus or the current cell, there
    // would be no mark and the comparison would prove nothing.
    QVERIFY(view->hasFocus());
    QCOMPARE(view->currentIndex(), marked.equipmentModel()->index(2, 3));
    const QImage got = marked.pageImage(PrintForm::pdfPageTwo()).toImage();
    marked.close();

    PrintForm plain;
    plain.show();
    const QImage want = plain.pageImage(PrintForm::pdfPageTwo()).toImage();
    QCOMPARE(got.size(), want.size());
    // Compares every pixel, so even a faint focus frame or selection colour would show.
    QVERIFY(got == want);
}

void TestPrintSheet::exportPdf()
{
    // The folder name has a blank and Chinese characters, so the path must come through the export
    // and the settings unchanged.
    const QString folder = QDir(TestSupport::privateHome()).filePath(QStringLiteral("安装单 导出"));
    QVERIFY(QDir().mkpath(folder));
    const QString chosen = folder + QStringLiteral("/王先生 汉兰达"); // typed without the suffix

    ConfigPrint_Dlg window;
    window.show();
    PrintForm *sheet = window.sheet();
    // Prepared before the call, since exportPdf asks for the file and writes it in one go.
    FileDialogs::answer(chosen);
    sheet->exportPdf();
    QCOMPARE(FileDialogs::requests().size(), 1);
    // A copy, because the second export below records another request.
    const FileDialogRequest asked = FileDialogs::requests().last();
    QVERIFY(asked.save);
    QCOMPARE(asked.parent, sheet);
    QCOMPARE(asked.caption, QStringLiteral("导出PDF文件"));
    QCOMPARE(asked.filter, QStringLiteral("Text Files (*.pdf)"));
    // No stored folder: the title proposed in the user's documents folder, not at the root.
    QCOMPARE(asked.folder, documents() + QStringLiteral("/汽车音响配置报价单"));
    const QString file = chosen + QStringLiteral(".pdf");
    QVERIFY2(QFile::exists(file), qPrintable(file));
    const PdfPages pages = readPdf(file);
    QCOMPARE(pages.count, 2);
    QCOMPARE(pages.sizes.size(), 2);
    for (const QSizeF &size : pages.sizes)
        QVERIFY2(isA4(size), qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    // Only the folder is stored, without the file name. The next proposal joins it with the
    // current title again.
    QCOMPARE(table().value(QStringLiteral("PDF_Path")).toString(), folder);
    QCOMPARE(MsgBoxes::instance().texts().last(), QStringLiteral("成功导出PDF文件！"));
    QCOMPARE(MsgBoxes::instance().boxes.last().kind, 2);

    // The stored folder is proposed next time.
    sheet->exportPdf();
    QCOMPARE(FileDialogs::requests().last().folder, folder + QStringLiteral("/汽车音响配置报价单"));
}

void TestPrintSheet::exportPdfProposals()
{
    PrintForm sheet;
    // The stored folder does not exist, so the proposal has to fall back to the documents folder
    // instead of offering a dead path.
    table().setValue(QStringLiteral("PDF_Path"), QDir(TestSupport::privateHome()).filePath(QStringLiteral("gone")));
    sheet.exportPdf();
    QCOMPARE(FileDialogs::requests().size(), 1);
    QCOMPARE(FileDialogs::requests().last().folder, documents() + QStringLiteral("/汽车音响配置报价单"));
    QCOMPARE(MsgBoxes::instance().size(), 0); // cancelled: no output, no notice

    // A file that cannot be written: no notice, but the folder is remembered.
    const QString blocked = QDir(TestSupport::privateHome()).filePath(QStringLiteral("ro"));
    // Creates a directory with the name of the PDF. A file of that name can then not be opened for
    // writing, whatever rights the test runs with, which permission bits alone would not ensure.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/sheet.pdf")));
    FileDialogs::answer(blocked + QStringLiteral("/sheet.pdf"));
    sheet.exportPdf();
    QCOMPARE(MsgBoxes::instance().size(), 0);
    // The folder is remembered as the user's choice, whether or not the file could be written.
    QCOMPARE(table().value(QStringLiteral("PDF_Path")).toString(), blocked);
}

void TestPrintSheet::printThroughSeam()
{
    PrintForm sheet;
    sheet.show();
    const QString file = QDir(TestSupport::privateHome()).filePath(QStringLiteral("打印.pdf"));
    // The hook sees the dialog with its printer, so it can redirect the output to a file before
    // accepting. Capturing by reference is enough here because cleanup drops the hook after the
    // test.
    PrintForm::printDialogHook = [&](QPrintDialog &dialog) {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    };
    sheet.printSheet();
    QCOMPARE(readPdf(file).count, 2);

    // The file is removed so that its absence at the end shows that the rejected run wrote
    // nothing.
    QFile::remove(file);
    PrintForm::printDialogHook = [&](QPrintDialog &dialog) {
        dialog.printer()->setOutputFileName(file);
        return int(QDialog::Rejected);
    };
    sheet.printSheet();
    QVERIFY(!QFile::exists(file));
}

void TestPrintSheet::mainWindowSlot()
{
    Marlune main;
    QPointer<ConfigPrint_Dlg> seen;
    // The slot called below does not return until the window is closed, so the checks are queued
    // first and run in the event loop it starts.
    QTimer::singleShot(0, &main, [&] {
        seen = main.currentSheet();
        QVERIFY(seen);
        QVERIFY(seen->isVisible());
        // Without a parent the sheet is a window of its own and does not depend on the main
        // window.
        QVERIFY(!seen->parentWidget());
        seen->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
    });
    main.SLOT_Show_CFP_Dlg();
    QVERIFY(!main.currentSheet());
    // The window is no longer reported as current but still exists, because its deletion is
    // deferred to the event loop.
    QVERIFY(seen);
    QTRY_VERIFY(!seen); // deleted once control is back in the event loop
}

namespace {
// Counts the mouse presses that reach it.
class PressCounter : public QWidget
{
public:
    // Public so that the test can read it directly. It counts every button alike.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};
} // namespace

void TestPrintSheet::keysAndRightButtonThroughMainWindow()
{
    Marlune main;
    // Installed on the application, the filter sees events for all widgets, including ones that
    // have nothing to do with the sheet.
    qApp->installEventFilter(&main);
    // A separate window outside the sheet, to show how far the filter's treatment of right clicks
    // reaches.
    PressCounter other;
    other.resize(50, 50);
    other.show();

    {
        // The scope bounds the sheet's lifetime: the filter's rule about the right button must end
        // when this window is destroyed.
        ConfigPrint_Dlg window;
        window.show();
        window.activateWindow();
        PrintForm *sheet = window.sheet();
        auto *view = sheet->findChild<QTableView *>(QStringLiteral("CFP_tableView"));
        view->setCurrentIndex(sheet->equipmentModel()->index(3, 1));
        view->setFocus();
        // One press moves one cell, although the filter sees it for the window and the widget.
        GuiTest::key(&window, Qt::Key_Return);
        QCOMPARE(view->currentIndex(), sheet->equipmentModel()->index(3, 2));
        // Enter on the keypad has its own key code and must move on just like Return.
        GuiTest::key(&window, Qt::Key_Enter);
        QCOMPARE(view->currentIndex(), sheet->equipmentModel()->index(3, 3));

        // Right-button presses reach no widget while the sheet exists; left ones do.
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        // sendEvent delivers at once and through the application's filters, so the counter can be
        // read on the next line.
        QApplication::sendEvent(&other, &right);
        QCOMPARE(other.presses, 0);
        QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&other, &left);
        QCOMPARE(other.presses, 1);
    }
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &right);
    // One left press from before and this right press. The right button works again once the sheet
    // is gone.
    QCOMPARE(other.presses, 2);
    qApp->removeEventFilter(&main);
}

// A pick list used from the keyboard, with the program's key filter in place as in the program:
// Up and Down move the one highlight (on from the entry under the pointer), Return and Enter
// choose the highlighted entry as a click would, Escape closes the list and never the sheet's
// window.
void TestPrintSheet::pickListByKeys_data()
{
    QTest::addColumn<int>("pointerOn");   // the entry the pointer enters first, -1 none
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("highlighted"); // the one entry highlighted before the last key
    QTest::addColumn<QString>("cell");    // the cell's text afterwards
    // Plain int variables, so the lists below can mix them with key codes as QList<int>.
    const int down = Qt::Key_Down, up = Qt::Key_Up;
    // With nothing highlighted, the first Down goes to entry 0. From there each Down adds one and
    // Up takes one off: three Downs and an Up go 0, 1, 2, 1 and choose X2.
    QTest::newRow("Down, Return") << -1 << QList<int>{down, Qt::Key_Return} << 0 << "X1";
    QTest::newRow("Down twice, Enter") << -1 << QList<int>{down, down, Qt::Key_Enter} << 1 << "X2";
    QTest::newRow("Down three times, Up, Return") << -1 << QList<int>{down, down, down, up, Qt::Key_Return} << 1 << "X2";
    QTest::newRow("Down, Escape") << -1 << QList<int>{down, Qt::Key_Escape} << 0 << "before";
    // The pointer highlights entry 2, and Up continues from there to 1 instead of starting over.
    QTest::newRow("pointer on the third, Up, Return") << 2 << QList<int>{up, Qt::Key_Return} << 1 << "X2";
    QTest::newRow("pointer on the first, Return") << 0 << QList<int>{Qt::Key_Return} << 0 << "X1";
}

void TestPrintSheet::pickListByKeys()
{
    QFETCH(int, pointerOn);
    QFETCH(QList<int>, keys);
    QFETCH(int, highlighted);
    QFETCH(QString, cell);
    table().setValue(QStringLiteral("主机/品牌/型号"), QStringLiteral("###X1###X2###X3"));
    Marlune main;
    qApp->installEventFilter(&main);
    // Removes the filter on every way out, also when a check returns early. Being declared after
    // main and before the window, it runs after the window is destroyed and while main still
    // exists.
    const auto removeFilter = qScopeGuard([&main] { qApp->removeEventFilter(&main); });
    ConfigPrint_Dlg window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PrintForm *sheet = window.sheet();
    set(*sheet, 1, 1, QStringLiteral("before"));

    QList<int> lit;   // the highlighted entries before the last key
    // Starts as true, so the test fails if the menu never opened and the handler never ran.
    bool openAfterKeys = true;
    whenMenuOpens(*sheet, [&](QMenu *shown) {
        QPointer<QMenu> menu(shown);
        const QList<CPFMenuItem *> items = menuItems(menu);
        if (pointerOn >= 0)
            GuiTest::hoverEnter(items[pointerOn]);
        // Sends all keys but the last, since the highlight has to be read before the last one
        // closes the menu. A single key means none is sent here.
        for (int k = 0; k + 1 < keys.size(); ++k)
            GuiTest::key(menu, Qt::Key(keys[k]));
        // Collects every highlighted entry instead of stopping at the first, so two highlights at
        // once fail the comparison.
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->isHighlighted())
                lit << i;
        }
        // Only the press: a choice deletes the menu, and with it the window a release would be
        // sent through.
        const int last = keys.last();
        // Qt reports the Enter of the number pad with the keypad modifier, so it is sent the same
        // way.
        GuiTest::keyPress(menu, Qt::Key(last), last == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The QPointer is null if the key deleted the menu, which counts as closed. A menu still
        // open is closed below so that showPickMenu can return and the failure is reported.
        openAfterKeys = menu && menu->isVisible();
        if (openAfterKeys)
            menu->close();
    });
    sheet->showPickMenu(QStringLiteral("主机"), 1, 1);
    QCOMPARE(lit, QList<int>{highlighted});
    QVERIFY(!openAfterKeys);
    // Escape must leave the cell at "before"; the other rows expect the entry that was
    // highlighted.
    QCOMPARE(text(*sheet, 1, 1), cell);
    QVERIFY(!sheet->openPickMenu());
    QVERIFY(window.isVisible());
}

// Supplies the program's main for this test class. The moc output is included after it because a
// class with Q_OBJECT that is defined in a .cpp file needs its generated code in the same file.
QUORVEL_TEST_MAIN(TestPrintSheet)
#include "tst_printsheet.moc"
