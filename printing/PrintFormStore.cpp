// The sheet's memory in the settings (titles, PDF folder, pick lists, current rows) and its
// two outputs: the printer and a two-page A4 PDF, both painted by one page routine.

#include "printing/PrintForm.h"

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"
#include "controls/GuiTimings.h"
#include "controls/ModalLoops.h"
#include "controls/myPushButton.h"
#include "device/ValueHelpers.h"
#include "services/FileDialogs.h"
#include "services/ShowMsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>

#include <algorithm>

std::function<int(QPrintDialog &)> PrintForm::printDialogHook;

namespace {

const QString separator = QStringLiteral("###");
constexpr int CentredCell = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int ColumnCount = 6;
constexpr int SubtotalColumn = 4;
constexpr int MaxRows = 20;
// Page images are rendered at this multiple of the screen resolution, so that the paper
// gets sharp text; their logical size stays in sheet pixels.
constexpr int PaperScale = 2;

QString pickKey(const QString &rowName, const QString &columnTitle)
{
    return rowName.isEmpty() ? columnTitle : rowName + QLatin1Char('/') + columnTitle;
}

} // namespace

void PrintForm::restoreTitles()
{
    QSettings store = OpenSettings(regTable);
    const QString sheetTitle = store.value(regSheetTitle).toString();
    if (!sheetTitle.isEmpty())
        ui.CFP_Edit_Title->setText(sheetTitle);
    const QString diagramTitle = store.value(regDiagramTitle).toString();
    if (!diagramTitle.isEmpty())
        ui.QEdit_Sys_link_Ties->setText(diagramTitle);
}

bool PrintForm::restoreRows()
{
    QSettings store = OpenSettings(regCurrent);
    QStringList keys = store.childKeys();
    if (keys.isEmpty())
        return false;
    // Numeric order: "2" comes before "10".
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    // The sheet holds 20 rows; more would run off the page (a hand-edited store).
    const int rows = std::min(int(keys.size()), MaxRows);
    for (int row = 0; row < rows; ++row) {
        const QStringList texts = store.value(keys[row]).toStringList();
        for (int c = 0; c < texts.size() && c < ColumnCount; ++c) { // extra strings of a hand-edited store
            auto *item = new QStandardItem(texts[c]);
            if (c <= 4)
                item->setTextAlignment(Qt::Alignment(CentredCell));
            if (c == 4)
                item->setEditable(false);
            equipment->setItem(row, c, item);
        }
        if (texts.isEmpty())
            equipment->setRowCount(std::max(equipment->rowCount(), row + 1));
        // The stored subtotal is not trusted: it is quantity x price, whatever the store says.
        updateSubtotal(row);
    }
    return true;
}

void PrintForm::prepareDefaultGroups()
{
    QSettings store = OpenSettings(regTable);
    for (const QString &name : defaultRowNames) {
        for (const QString &title : columnTitles) {
            const QString key = pickKey(name, title);
            if (!store.contains(key))
                store.setValue(key, QString());
        }
    }
}

QStringList PrintForm::readPickList(const QString &rowName, const QString &columnTitle) const
{
    const QSettings store = OpenSettings(regTable);
    return store.value(pickKey(rowName, columnTitle)).toString().trimmed().split(separator, Qt::KeepEmptyParts);
}

void PrintForm::addPickEntry(const QString &rowName, const QString &columnTitle, const QString &text)
{
    QStringList list = readPickList(rowName, columnTitle);
    if (list.contains(text))
        return;
    list.append(text);
    OpenSettings(regTable).setValue(pickKey(rowName, columnTitle), list.join(separator));
}

bool PrintForm::removePickEntry(const QString &text)
{
    if (menuRowName.isEmpty() || menuColumnTitle.isEmpty())
        return false;
    QStringList list = readPickList(menuRowName, menuColumnTitle);
    list.removeAll(text);
    OpenSettings(regTable).setValue(pickKey(menuRowName, menuColumnTitle), list.join(separator));
    return true;
}

bool PrintForm::removeRowGroup(const QString &rowName)
{
    // An empty name would address the whole store.
    if (rowName.isEmpty())
        return false;
    OpenSettings(regTable).remove(rowName);
    return true;
}

void PrintForm::savePickLists(bool notify)
{
    QString rowName;
    for (int r = 0; r < equipment->rowCount(); ++r) {
        for (int c = 0; c < 6; ++c) {
            if (c == SubtotalColumn)
                continue; // computed, never picked
            const QString t = equipment->index(r, c).data(Qt::DisplayRole).toString();
            if (t.isEmpty())
                continue;
            if (c == 0) {
                rowName = t;
                QSettings store = OpenSettings(regTable);
                if (!store.contains(t)) {
                    for (const QString &title : columnTitles) {
                        if (!store.contains(pickKey(t, title)))
                            store.setValue(pickKey(t, title), QString());
                    }
                }
            } else {
                addPickEntry(rowName, columnTitles[c], t);
            }
        }
    }
    if (notify)
        ShowMsgBox(tr("配置信息已保存！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
}

void PrintForm::commitOpenEditor()
{
    // Both tables: the customer header is printed too. Only the cell editors (line edits) are
    // ended; the intention box and the car page are cell widgets of their own.
    for (QTableView *view : {ui.CFP_tableView_Customer, ui.CFP_tableView}) {
        if (auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()))) {
            emit view->itemDelegate()->commitData(editor);
            emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    // The keyboard focus goes to the sheet itself: a table taking it without a current cell
    // would make its first cell current and open an editor there.
    if (QWidget *focus = focusWidget(); focus && focus != this)
        setFocus(Qt::OtherFocusReason);
}

void PrintForm::saveCurrentData()
{
    // A cell still being edited is committed first.
    commitOpenEditor();
    ui.CFP_tableView->setFocus();

    QSettings store = OpenSettings(regCurrent);
    store.clear();
    for (int r = 0; r < equipment->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < 6; ++c)
            texts << equipment->index(r, c).data(Qt::DisplayRole).toString();
        store.setValue(QString::number(r), texts);
    }
    store.sync();
    emit saveDataOver();
}

void PrintForm::clearStoredData()
{
    OpenSettings(regTable).clear();
    OpenSettings(regCurrent).clear();
    ShowMsgBox(tr("存储数据已清空!"), MsgNotice, ButtonsOk, guiTimings.passingNoticeMs);
}

void PrintForm::On_Save_CFP_Title()
{
    OpenSettings(regTable).setValue(regSheetTitle, ui.CFP_Edit_Title->text());
}

void PrintForm::On_Save_SYS_LinkTitle()
{
    OpenSettings(regTable).setValue(regDiagramTitle, ui.QEdit_Sys_link_Ties->text());
}

QPixmap PrintForm::pageImage(const QRect &r)
{
    const QRect area = r & rect();
    QPixmap image(area.size() * PaperScale);
    image.setDevicePixelRatio(PaperScale);
    image.fill(Qt::white);
    // The add and delete buttons of the rows are for the screen, not for the customer's copy.
    QList<QWidget *> rowButtons;
    for (myPushButton *b : findChildren<myPushButton *>()) {
        if (b->objectName().startsWith(QLatin1String("RowAdd_")) && b->isVisibleTo(this))
            rowButtons << b;
    }
    rowButtons << ui.QBtn_AddRow;
    for (QWidget *w : rowButtons)
        w->setVisible(false);
    // Nor is the current cell's mark. The views are not told (their signals are held), so no
    // editor opens when the current cells come back.
    QTableView *const views[] = {ui.CFP_tableView, ui.CFP_tableView_Customer};
    QPersistentModelIndex current[2];
    for (int i = 0; i < 2; ++i) {
        QItemSelectionModel *selection = views[i]->selectionModel();
        current[i] = selection->currentIndex();
        const QSignalBlocker quiet(selection);
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    render(&image, QPoint(), QRegion(area), RenderFlags(DrawWindowBackground | DrawChildren));
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker quiet(views[i]->selectionModel());
        views[i]->selectionModel()->setCurrentIndex(current[i], QItemSelectionModel::NoUpdate);
    }
    for (QWidget *w : rowButtons)
        w->setVisible(true);
    return image;
}

// The one page routine of both outputs. fitToPage: the printer's way (page one's image fitted
// into the page, page two at the same scale); otherwise the PDF's whole-number scale.
void PrintForm::paintPages(QPagedPaintDevice &device, const QPixmap &one, const QPixmap &two, bool fitToPage, int left)
{
    const QSize oneSize = (QSizeF(one.size()) / one.devicePixelRatio()).toSize();
    QPainter painter(&device);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fitToPage) {
        QRect v = painter.viewport();
        QSize fitted = oneSize.scaled(v.size(), Qt::KeepAspectRatio);
        painter.setViewport(v.x(), v.y(), fitted.width(), fitted.height());
        painter.setWindow(QRect(QPoint(0, 0), oneSize));
        painter.drawPixmap(left, 40, one);
        device.newPage();
        v = painter.viewport();
        fitted = oneSize.scaled(v.size(), Qt::KeepAspectRatio);
        painter.setViewport(v.x(), v.y(), fitted.width(), fitted.height());
        painter.drawPixmap(left, 0, two);
    } else {
        const int s = oneSize.width() > 0 ? painter.viewport().width() / oneSize.width() : 1;
        painter.scale(s, s);
        painter.drawPixmap(left, 40, one);
        device.newPage();
        painter.drawPixmap(left, 0, two);
    }
    painter.end();
}

void PrintForm::printSheet()
{
    commitOpenEditor();
    QPrinter printer(QPrinter::ScreenResolution);
    const QPixmap one = pageImage(printPageOne());
    const QPixmap two = pageImage(printPageTwo());
    QPrintDialog dialog(&printer, this);
    int result;
    {
        const ModalLoops::Scope loop;
        result = printDialogHook ? printDialogHook(dialog) : dialog.exec();
    }
    if (result != QDialog::Accepted)
        return;
    paintPages(printer, one, two, true, 15);
}

void PrintForm::exportPdf()
{
    commitOpenEditor();
    QSettings store = OpenSettings(regTable);
    const QString folder = store.value(regPdfPath).toString();
    const QString title = ui.CFP_Edit_Title->text();
    const QString proposed = (!folder.isEmpty() && PathExists(folder) ? folder : QString()) + QLatin1Char('/') + title;

    const QString name = GetSaveFilePath(this, tr("导出PDF文件"), proposed, tr("Text Files (*.pdf)"));
    if (name.isEmpty())
        return;
    store.setValue(regPdfPath, QFileInfo(name).absolutePath());
    store.sync();

    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(title);
        writer.setCreator(QLatin1String(productName));
        const QPixmap one = pageImage(pdfPageOne());
        const QPixmap two = pageImage(pdfPageTwo());
        paintPages(writer, one, two, false, 30);
    }
    file.close();
    ShowMsgBox(tr("成功导出PDF文件！"), MsgNotice, ButtonsOk, guiTimings.passingNoticeMs);
}
