#pragma once

#include "ui_PrintForm.h"

#include <QModelIndex>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class AMP_Button;
class CH_Map_Button;
class CarForm;
class QLabel;
#include <QMenu>
class QPagedPaintDevice;
class QPrintDialog;
class QStandardItemModel;
class SPK_Button;
class myPushButton;

// The installation and quotation sheet: customer header with the car diagram (page one), the
// system connection diagram and the equipment and price table (page two). Printed or exported
// as two pages; the rows, titles and pick lists are kept in the settings.
class PrintForm : public QWidget
{
    Q_OBJECT

public:
    explicit PrintForm(QWidget *parent = nullptr);

    // The pictures a sheet built now draws as it opens (the car's, which takes longest, first),
    // for decoding ahead of the build.
    static QStringList pictures();

    void NextCell();

    // Pick-list store (settings group "CP_Tabel").
    QStringList readPickList(const QString &rowName, const QString &columnTitle) const;
    void addPickEntry(const QString &rowName, const QString &columnTitle, const QString &text);
    bool removePickEntry(const QString &text);
    bool removeRowGroup(const QString &rowName);

    void savePickLists(bool notify);
    void saveCurrentData();
    void clearStoredData();
    void printSheet();
    void exportPdf();

    double cellNumber(int row, int column) const;
    // The row's subtotal := quantity x unit price, the only way column 4 changes.
    void updateSubtotal(int row);
    void updateTotal();
    // Ends an edit in progress in either table, its text taken into the cell, and takes the
    // keyboard focus off the cells.
    void commitOpenEditor();
    void showPickMenu(const QString &rowName, int row, int column);

    // Sheet lines of each page image; the printed second page starts lower than the PDF's.
    static QRect printPageOne() { return QRect(0, 0, 999, 1450); }
    static QRect printPageTwo() { return QRect(0, 1510, 999, 2960); }
    static QRect pdfPageOne() { return QRect(0, 0, 999, 1450); }
    static QRect pdfPageTwo() { return QRect(0, 1460, 999, 2050); }
    // The part r of the sheet as painted, at twice the screen resolution for the paper.
    QPixmap pageImage(const QRect &r);

    // Test seam of the print dialog (the PDF export's save dialog has the shared one of
    // FileDialogs.h); the program never sets it. It returns the dialog's result
    // (QDialog::Accepted to print).
    static std::function<int(QPrintDialog &)> printDialogHook;

    // Read access for the window, the tests and the screenshots.
    QStandardItemModel *equipmentModel() const { return equipment; }
    QStandardItemModel *customerModel() const { return customer; }
    QMenu *openPickMenu() const { return openMenu; }
    const QList<int> &diagramOutputs() const { return outputsDrawn; }
    const QList<int> &diagramInputs() const { return inputsDrawn; }
    QPoint sourceAnchor(int source) const { return sourceAnchors[source]; }
    const QVector<QVector<QPointF>> &inputLinePaths() const { return inputLines; }
    const QVector<QVector<QPointF>> &outputLinePaths() const { return outputLines; }
    QLabel *inputCaption(int input) const { return inputCaptions[input]; }
    QLabel *outputCaption(int output) const { return outputCaptions[output]; }
    QLabel *outputIcon(int output) const { return outputIcons[output]; }
    static Qt::PenStyle inputPenStyle(int input);

signals:
    void reSizeView(bool grow);
    void saveDataOver();

public slots:
    void on_QBtn_AddRow_clicked();
    void On_Model_Clicked(const QModelIndex &index);
    void On_Del_Row_Clicked();
    void On_PresetMenu_Selected(const QString &text);
    void On_DelMenu_Item(const QString &text);
    void On_DelHeadMenu_Item(const QString &name);
    void On_Model_Data_Changed(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void On_Save_CFP_Title();
    void On_Save_SYS_LinkTitle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildCustomerTable();
    void buildInputDiagram();
    void buildOutputDiagram();
    void collectShownOutputs();
    void collectShownInputs();
    void buildDefaultRows();
    void prepareDefaultGroups();
    bool restoreRows();
    void restoreTitles();
    void addRowItems(int row);
    void createRowButton(int row);
    void resizeTable();
    void closeOpenMenu();
    void paintPages(QPagedPaintDevice &device, const QPixmap &one, const QPixmap &two, bool fitToPage, int left);

    Ui::PrintForm ui;
    QStandardItemModel *equipment = nullptr;
    QStandardItemModel *customer = nullptr;
    CarForm *carForm = nullptr;

    // Connection diagram.
    CH_Map_Button *inputButtons[16] = {};
    CH_Map_Button *outputButtons[16] = {};
    AMP_Button *ampButtons[16] = {};
    SPK_Button *spkButtons[16] = {};
    QList<int> outputsDrawn;
    QList<int> inputsDrawn;
    QLabel *inputCaptions[19] = {};
    QLabel *outputCaptions[16] = {};
    QLabel *outputIcons[16] = {};
    QPoint sourceAnchors[5];
    bool anchorSet[5] = {};
    QVector<QVector<QPointF>> inputLines;
    QVector<int> inputLineChannels;
    QVector<QVector<QPointF>> outputLines;
    QString logoPath; // the pictures' paths until they are first painted
    QString devicePath;
    bool devicePrefetched = false;
    QPixmap logoPicture;
    QPixmap devicePicture;

    QPointer<QMenu> openMenu;
    QString columnTitles[6];
    QString defaultRowNames[14];
    QString regTable;
    QString regCurrent;
    QString regSheetTitle;
    QString regDiagramTitle;
    QString regPdfPath;
    QString currency;
    int menuRow = 0;
    int menuColumn = 0;
    QString menuRowName;
    QString menuColumnTitle;
};
