// The sheet itself: building it, the two tables, row arithmetic, pick-list menus and the
// Enter-key walk through the equipment cells. Persistence and output: PrintFormStore.cpp;
// the connection diagram and painting: PrintFormDiagram.cpp.

#include "printing/PrintForm.h"

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/GuiTimings.h"
#include "controls/ModalLoops.h"
#include "controls/SkinFace.h"
#include "controls/myPushButton.h"
#include "services/ShowMsgBox.h"
#include "printing/CPFMenuItem.h"
#include "printing/CarForm.h"

#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QWidgetAction>

#include <cmath>

namespace {

constexpr int MaxRows = 20;
// Also the step between the row buttons and the height showPickMenu reckons for one menu entry, so
// a change here affects all of them.
constexpr int RowHeight = 30;      // rows and header line of the equipment table
constexpr int CentredCell = Qt::AlignHCenter | Qt::AlignVCenter; // 132
constexpr int SubtotalColumn = 4;
constexpr int LastColumn = 5;
const QColor labelCellColour(QStringLiteral("#f1f9ff"));

QStandardItem *centredItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setTextAlignment(Qt::Alignment(CentredCell));
    return item;
}

// Not being editable only stops typing in the view: updateSubtotal still writes the item through
// setData.
QStandardItem *subtotalItem(const QString &text)
{
    QStandardItem *item = centredItem(text);
    item->setEditable(false);
    return item;
}

QStandardItem *labelItem(const QString &text)
{
    QStandardItem *item = centredItem(text);
    item->setEditable(false);
    item->setBackground(labelCellColour);
    return item;
}

} // namespace

PrintForm::PrintForm(QWidget *parent)
    : QWidget(parent)

{
    // Set before any widget exists, so that none of them is styled twice. Like a sheet of their
    // own, it comes before the application's.
    setStyleSheet(CH_Map_Button::showOnlyWindowSheet() + myPushButton::windowSheet());
    ui.setupUi(this);

    menuRowName.clear();
    menuColumnTitle.clear();
    ui.QMAC_Name->setText(QLatin1String(productName));
    SkinFace::install(ui.QBtn_AddRow, SkinFaces::load(skinRoot + QStringLiteral("ConfigPrint/add_Normal"),
                                                      skinRoot + QStringLiteral("ConfigPrint/add_Focus")));

    collectShownOutputs();
    buildCustomerTable();
    buildInputDiagram();
    buildOutputDiagram();

    columnTitles[0] = tr("名称");
    columnTitles[1] = tr("品牌/型号");
    columnTitles[2] = tr("数量");
    columnTitles[3] = tr("单价");
    columnTitles[4] = tr("小计");
    columnTitles[5] = tr("备注");
    defaultRowNames[0] = QStringLiteral("DSP");
    const char *const names[] = {"主机", "功放", "喇叭", "线材", "分频器", "隔音", "模具", "电瓶", "中间继电器",
                                 "低音箱体", "有源低音", "超低音", "人工费"};
    // Thirteen names fill entries 1 to 13 behind the DSP entry. buildDefaultRows reads all
    // fourteen, so the array and both loops must change together.
    for (int i = 0; i < 13; ++i)
        defaultRowNames[i + 1] = tr(names[i]);
    regTable = QStringLiteral("CP_Tabel");
    regCurrent = QStringLiteral("CP_CurDataTable");
    regSheetTitle = QStringLiteral("CFP_Title");
    regDiagramTitle = QStringLiteral("SYS_Link_Title");
    regPdfPath = QStringLiteral("PDF_Path");
    currency = tr("(元)");
    menuRow = 0;
    menuColumn = 0;

    restoreTitles();
    ui.QlineEdit_TotalPice->setText(QStringLiteral("0.00 ") + currency);

    QTableView *view = ui.CFP_tableView;
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setFixedHeight(RowHeight);
    view->verticalHeader()->setDefaultSectionSize(RowHeight);
    view->verticalHeader()->setMinimumSectionSize(RowHeight);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // One line per 30-pixel row: a long text ends in an ellipsis instead of wrapped lines
    // cut at the cell's top and bottom edges.
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    equipment = new QStandardItemModel(0, 6, view);
    for (int c = 0; c < 6; ++c)
        equipment->setHeaderData(c, Qt::Horizontal, columnTitles[c], Qt::EditRole);
    // The rows are filled before the signals below are connected, so no cell put in here starts
    // the arithmetic. That is why a restored table needs its own updateTotal call further down;
    // default rows hold 0.00, which the total already says.
    const bool restored = restoreRows();
    if (!restored) {
        buildDefaultRows();
        prepareDefaultGroups();
        equipment->setItem(0, 1, centredItem(QLatin1String(productName)));
    }
    // Shown once filled: each row put into a shown model lays the view out again.
    view->setModel(equipment);
    view->setColumnWidth(0, 123);
    view->setColumnWidth(1, 190);
    for (int r = 0; r < equipment->rowCount(); ++r)
        createRowButton(r);

    connect(view, &QAbstractItemView::pressed, this, &PrintForm::On_Model_Clicked);
    connect(equipment, &QAbstractItemModel::dataChanged, this, &PrintForm::On_Model_Data_Changed);
    connect(ui.CFP_Edit_Title, &QLineEdit::editingFinished, this, &PrintForm::On_Save_CFP_Title);
    connect(ui.QEdit_Sys_link_Ties, &QLineEdit::editingFinished, this, &PrintForm::On_Save_SYS_LinkTitle);

    if (restored)
        updateTotal();
    resizeTable();
}


void PrintForm::buildCustomerTable()
{
    QTableView *view = ui.CFP_tableView_Customer;
    view->horizontalHeader()->setStretchLastSection(true);
    // Hidden before the model comes, and the model shown once its rows exist: a shown header is
    // measured again for each row put in.
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    customer = new QStandardItemModel(0, 4, view);
    const QString labels[6] = {tr("客户"), tr("业务员"), tr("车型"), tr("改装意向"), tr("日期"), tr("图示")};
    for (int r = 0; r < 6; ++r) {
        customer->setItem(r, 0, labelItem(labels[r]));
        if (r < 2)
            customer->setItem(r, 2, labelItem(tr("电话")));
    }
    view->setModel(customer);
    view->setColumnWidth(1, 350);
    for (int r : {0, 1, 2, 4})
        view->setRowHeight(r, 35);

    // Rows 2 to 5 hold one value each, which runs across columns 1 to 3. Rows 0 and 1 keep a name
    // in column 1 and a telephone number in column 3.
    for (int r = 2; r <= 5; ++r)
        view->setSpan(r, 1, 1, 3);
    view->setRowHeight(3, 150);
    view->setRowHeight(5, 900);

    ui.QTextEdit_dsp->setPlainText(tr("汉兰达三分频改装····"));
    ui.QTextEdit_dsp->setContextMenuPolicy(Qt::NoContextMenu);
    // The view takes ownership of a widget set on a cell, and would delete it if another were set
    // there.
    view->setIndexWidget(customer->index(3, 1), ui.QTextEdit_dsp);
    // Built where the table shows it: moved there afterwards, its every widget is restyled.
    carForm = new CarForm(view->viewport());
    view->setIndexWidget(customer->index(5, 1), carForm);

    const QString phone = QStringLiteral("138 0000 0000");
    customer->setData(customer->index(1, 1), tr("李工"), Qt::EditRole);
    customer->setData(customer->index(0, 3), phone, Qt::EditRole);
    customer->setData(customer->index(0, 1), tr("王先生"), Qt::EditRole);
    customer->setData(customer->index(1, 3), phone, Qt::EditRole);
    customer->setData(customer->index(2, 1), tr("汉兰达"), Qt::EditRole);
    customer->setData(customer->index(4, 1), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), Qt::EditRole);
}

// Setting an item at row rowCount makes the model grow by that row. Column 5 gets no item: the
// model creates one when a remark is first written.
void PrintForm::addRowItems(int row)
{
    for (int c = 0; c < SubtotalColumn; ++c)
        equipment->setItem(row, c, centredItem(QString()));
    equipment->setItem(row, SubtotalColumn, subtotalItem(QStringLiteral("0.00")));
}

void PrintForm::buildDefaultRows()
{
    for (int r = 0; r < 14; ++r) {
        addRowItems(r);
        equipment->item(r, 0)->setText(defaultRowNames[r]);
    }
}

// The row number is carried by the object name, which On_Del_Row_Clicked takes apart again, and by
// the place: the button of row 0 lies 30 pixels below the add button, that of row 4 lies 150
// below.
void PrintForm::createRowButton(int row)
{
    auto *button = new myPushButton(this, myPushButton::SheetOfWindow());
    button->setObjectName(QStringLiteral("RowAdd_%1").arg(row));
    button->setPixmapNames(skinRoot + QStringLiteral("ConfigPrint/redu_Normal"), skinRoot + QStringLiteral("ConfigPrint/redu_Focus"),
                           skinRoot + QStringLiteral("ConfigPrint/redu_Normal"), QString(), QString(), QString());
    const QPoint add = ui.QBtn_AddRow->pos();
    button->setGeometry(add.x(), add.y() + (row + 1) * RowHeight, 20, 20);
    button->show();
    connect(button, &QPushButton::clicked, this, &PrintForm::On_Del_Row_Clicked);
}

// Must follow a change of the row count. The header counts as one more row: 14 rows give 15 * 30 +
// 2 = 452 pixels, and the total goes 502 below the table's top, 50 under its lower edge.
void PrintForm::resizeTable()
{
    const int n = equipment->rowCount();
    QTableView *view = ui.CFP_tableView;
    view->setFixedHeight((n + 1) * RowHeight + 2);
    const int y = view->y() + (n + 1) * RowHeight + 52;
    ui.Qlabel_TotalPrice->move(ui.Qlabel_TotalPrice->x(), y);
    ui.QlineEdit_TotalPice->move(ui.QlineEdit_TotalPice->x(), y);
}

void PrintForm::on_QBtn_AddRow_clicked()
{
    const int n = equipment->rowCount();
    if (n >= MaxRows) {
        ShowMsgBox(tr("最多不可超过20行！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    addRowItems(n);
    resizeTable();
    createRowButton(n);
}

void PrintForm::On_Del_Row_Clicked()
{
    auto *button = qobject_cast<myPushButton *>(sender());
    if (!button)
        return;
    const QStringList parts = button->objectName().split(QLatin1Char('_'));
    bool ok = false;
    // RowAdd_3 gives 3. removeRow refuses a number outside the table, and then the button and the
    // layout stay as they were.
    const int row = parts.size() > 1 ? parts[1].toInt(&ok) : -1;
    if (!ok || !equipment->removeRow(row))
        return;

    // Deleted once its click has been handled; renamed so that it no longer counts as a row button.
    button->setObjectName(QString());
    button->hide();
    button->deleteLater();
    resizeTable();

    const QPoint add = ui.QBtn_AddRow->pos();
    int i = 0;
    // The search is recursive and also finds the car page's icons, so the name prefix picks out
    // the row buttons. These differ only in number and place, so numbering them afresh is enough:
    // with row 2 of five gone, RowAdd_3 and RowAdd_4 become 2 and 3 and move up 30 pixels. With
    // the old numbers a later click would remove the wrong row.
    for (myPushButton *b : findChildren<myPushButton *>()) {
        if (b->objectName().split(QLatin1Char('_')).first() != QLatin1String("RowAdd"))
            continue;
        b->setObjectName(QStringLiteral("RowAdd_%1").arg(i));
        b->move(add.x(), add.y() + (i + 1) * RowHeight);
        ++i;
    }
    // Removing a row sends no dataChanged, so the total has to be worked out here.
    updateTotal();
}

// Units and separators may be typed with the number: 1,200.50 元 reads as 1200.5. What remains must
// still be one number, so 1.2.3 gives 0, as does an empty or missing cell.
double PrintForm::cellNumber(int row, int column) const
{
    const QString text = equipment->index(row, column).data(Qt::DisplayRole).toString();
    QString digits;
    for (QChar ch : text) {
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.'))
            digits.append(ch);
    }
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

void PrintForm::On_Model_Data_Changed(const QModelIndex &topLeft, const QModelIndex &, const QVector<int> &)
{
    // A subtotal changed by anything else than its row's arithmetic is put right again.
    const int column = topLeft.column();
    if (column != 2 && column != 3 && column != SubtotalColumn)
        return;
    // Quantity 2 and price 15.5 write 31.00 into column 4, and that write calls this slot again.
    // The second pass finds the text already right and writes nothing, which ends the recursion.
    updateSubtotal(topLeft.row());
    updateTotal();
}

void PrintForm::updateSubtotal(int row)
{
    const double price = cellNumber(row, 3);
    const double quantity = cellNumber(row, 2); // a fractional quantity keeps its fraction
    const double product = quantity * price;
    // A product too large for a double is infinite and is shown as 0.00.
    const QString subtotal = QString::number(std::isfinite(product) ? product : 0.0, 'f', 2);
    QStandardItem *item = equipment->item(row, SubtotalColumn);
    if (!item) {
        // A stored row too short to carry one still gets its computed subtotal.
        equipment->setItem(row, SubtotalColumn, subtotalItem(subtotal));
        return;
    }
    if (item->text() != subtotal)
        equipment->setData(equipment->index(row, SubtotalColumn), subtotal, Qt::EditRole);
}

void PrintForm::updateTotal()
{
    double sum = 0;
    for (int r = 0; r < equipment->rowCount(); ++r) {
        const QVariant value = equipment->index(r, SubtotalColumn).data(Qt::DisplayRole);
        if (!value.isValid())
            continue;
        // The sum is made from the rounded texts, so it agrees with the column as shown: three
        // rows of 0.333 show 0.33 each and total 0.99, not 1.00.
        const double subtotal = value.toString().toDouble(); // text that is not a number gives 0
        if (std::isfinite(subtotal))
            sum += subtotal;
    }
    if (!std::isfinite(sum))
        sum = 0;
    ui.QlineEdit_TotalPice->setText(QString::number(sum, 'f', 2) + QLatin1Char(' ') + currency);
}

// Closing ends the exec in showPickMenu. The deletion is put off because a choice or a deletion
// gets here from a signal of an item inside this very menu.
void PrintForm::closeOpenMenu()
{
    if (openMenu) {
        openMenu->close();
        openMenu->deleteLater();
    }
    openMenu = nullptr;
}

// Waits in a nested event loop and can be entered again from it: deleting an entry calls it once
// more for the same cell while the outer call is still in exec. The first step therefore closes
// the menu that is open.
void PrintForm::showPickMenu(const QString &rowName, int row, int column)
{
    closeOpenMenu();
    auto *menu = new QMenu(this);
    openMenu = menu;
    // rowName can be a reference to menuRowName itself, passed by the deletion slots, so
    // menuRowName must not be cleared before this point.
    menuRowName = rowName;

    QStringList entries;
    if (column == SubtotalColumn) {
        // Computed from quantity and price: nothing to pick.
        menuColumnTitle.clear();
    } else if (column == 0) {
        // The first column offers the groups directly under regTable as row names; the others
        // offer the list kept for this row name and column title.
        entries = OpenSettings(regTable).childGroups();
    } else {
        menuColumnTitle = column >= 0 && column < 6 ? columnTitles[column] : QString();
        entries = readPickList(rowName, menuColumnTitle);
    }

    // The items belong to their actions, and the actions to the menu: deleting the menu
    // deletes them, however long the list.
    int added = 0;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        auto *action = new QWidgetAction(menu);
        auto *item = new CPFMenuItem(menu, entry);
        item->setMinimumWidth(120);
        action->setDefaultWidget(item);
        menu->addAction(action);
        connect(item, &CPFMenuItem::clicked, this, &PrintForm::On_PresetMenu_Selected);
        // Return or Enter on the highlighted entry triggers it: the same choice as a click.
        connect(action, &QAction::triggered, this, [this, entry] { On_PresetMenu_Selected(entry); });
        if (column == 0)
            connect(item, &CPFMenuItem::delItem, this, &PrintForm::On_DelHeadMenu_Item);
        else
            connect(item, &CPFMenuItem::delItem, this, &PrintForm::On_DelMenu_Item);
        ++added;
    }

    if (added > 0) {
        // Kept for the slots, which are told only the text. An empty list opens nothing, leaves
        // the remembered cell as it was and has its unused menu removed below.
        menuRow = row;
        menuColumn = column;
        QTableView *view = ui.CFP_tableView;
        QPoint at = view->viewport()->mapToGlobal(
            QPoint(view->columnViewportPosition(column), view->rowViewportPosition(row) + RowHeight));
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int available = screen ? screen->availableGeometry().height() : 1080;
        // A menu too long for the space below the cell moves one column to the right, so that it
        // does not cover the cell when it is pushed up to stay on the screen. With 140 pixels
        // left, 4 entries (120) fit and 5 (150) do not.
        if (entries.size() * RowHeight > available - at.y())
            at.rx() += view->columnWidth(column);
        const ModalLoops::Scope loop;
        menu->exec(at);
    }
    // While exec ran, a deletion may have opened another menu or a choice may have cleared
    // openMenu, so only this call's own menu is closed. The pointer is just compared, since its
    // menu may already be gone.
    if (openMenu == menu)
        closeOpenMenu();
}

void PrintForm::On_Model_Clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    showPickMenu(equipment->index(index.row(), 0).data(Qt::DisplayRole).toString(), index.row(), index.column());
}

void PrintForm::On_PresetMenu_Selected(const QString &text)
{
    // For a quantity or a price this write also brings the subtotal and total up to date, through
    // dataChanged.
    if (menuColumn != SubtotalColumn)
        equipment->setData(equipment->index(menuRow, menuColumn), text, Qt::EditRole);
    closeOpenMenu();
}

// The menu is built again rather than changed, at the cell still held in menuRow and menuColumn.
// If no entry is left, showPickMenu just closes the old one.
void PrintForm::On_DelMenu_Item(const QString &text)
{
    if (removePickEntry(text))
        showPickMenu(menuRowName, menuRow, menuColumn);
    else
        ShowMsgBox(tr("删除失败"), MsgWarning, ButtonsOk, 0);
}

void PrintForm::On_DelHeadMenu_Item(const QString &name)
{
    if (removeRowGroup(name))
        showPickMenu(menuRowName, menuRow, menuColumn);
    else
        ShowMsgBox(tr("删除失败"), MsgWarning, ButtonsOk, 0);
}

void PrintForm::NextCell()
{
    QTextEdit *intention = ui.QTextEdit_dsp;
    // The window's key handler takes Return before the text box sees it, so the new line has to be
    // made by hand.
    if (intention->hasFocus()) {
        // A new line at the end, where the user goes on typing.
        intention->append(QString());
        intention->moveCursor(QTextCursor::End);
        return;
    }
    QTableView *view = ui.CFP_tableView;
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    const int r = current.row();
    const int k = current.column();
    // The walk visits columns 0, 1, 2, 3 and 5, then column 0 of the next row: (2, 3) leads to (2,
    // 5) and then to (3, 0). Column 5 of the last row leads back to (0, 0).
    int nextRow = r;
    int nextColumn = k + 1;
    if (r == equipment->rowCount() - 1 && k == LastColumn) {
        nextRow = 0;
        nextColumn = 0;
    } else if (k == LastColumn) {
        nextRow = r + 1;
        nextColumn = 0;
    } else if (k == 3) {
        nextColumn = LastColumn; // the subtotal is computed, not typed
    }
    const QModelIndex next = equipment->index(nextRow, nextColumn);
    // Moving the current cell makes the view commit an open editor. A name just typed in column 0
    // is therefore in the model when the next line reads it to find the pick list.
    view->setCurrentIndex(next);
    showPickMenu(equipment->index(nextRow, 0).data(Qt::DisplayRole).toString(), nextRow, nextColumn);
}
