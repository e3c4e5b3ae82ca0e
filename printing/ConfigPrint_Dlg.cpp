#include "printing/ConfigPrint_Dlg.h"

#include "controls/GuiTimings.h"

#include "base/Pictures.h"
#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "controls/SkinFace.h"
#include "services/KeyNavigation.h"
#include "printing/PrintForm.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

ConfigPrint_Dlg::ConfigPrint_Dlg(QWidget *parent)
    : QDialog(parent)
{
    // The sheet's pictures are decoded on the picture table's thread while its widgets are built
    // and polished.
    Pictures::prefetch(PrintForm::pictures() << publicRoot + QStringLiteral("Mini_Normal"));

    ui.setupUi(this);

    // Dragged by the title band (3..24, not within 2 pixels of the sides), resized from the
    // edges, maximised by the button, a double click or a drag to the top of the screen.
    FramelessOptions frame;
    frame.dragTop = 3;
    frame.dragBottom = 24;
    frame.dragSideMargin = 2;
    frame.resizable = true;
    frame.maximisable = true;
    frame.minimumSize = QSize(1029, 700);
    frameHelper = FramelessWindow::install(this, frame);
    connect(frameHelper, &FramelessWindow::maximisedChanged, this,
            [this](bool maximised) { ui.btnMenu_Max->setSelected(maximised, true); });

    // Drawn from the picture table: as style-sheet images they were decoded again for every
    // state the style sheet worked out, the toolkit's pixmap cache being kept tiny.
    SkinFace::install(ui.QB_minimize, SkinFaces::load(publicRoot + QStringLiteral("Mini_Normal"), QString()));
    ui.btnMenu_Max->setPixmapNames(publicRoot + QStringLiteral("Main/Main_max_Normal"), publicRoot + QStringLiteral("Main/Main_max_Focus"),
                                   publicRoot + QStringLiteral("Main/Main_max_Sel_Normal"),
                                   publicRoot + QStringLiteral("Main/Main_max_Sel_Focus"), QString(), QString());

    ui.Qlabel_SaveText->hide();
    ui.QBtn_SaveCurData->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    printForm = new PrintForm(ui.ConfigPrintContents);
    printForm->show();
    layout->addWidget(printForm);

    connect(printForm, &PrintForm::reSizeView, this, &ConfigPrint_Dlg::On_ResizePrint_Height);
    connect(printForm, &PrintForm::saveDataOver, this, &ConfigPrint_Dlg::On_SaveRegDataOver);

    ui.ConfigPrintContents->setMinimumHeight(printForm->height());
    ui.ConfigPrintContents->setLayout(layout);

    // While the sheet exists, Return and Enter move through its cells (once per press, and no
    // widget of the sheet sees them), and right-button presses reach no widget at all.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankInstallationSheet;
    keys.keyHandler = [this](QKeyEvent *event) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        NextCell();
        return true;
    };
    keys.blocksRightButton = true;
    KeyNavigation::registerWindow(this, keys);
}

void ConfigPrint_Dlg::NextCell()
{
    printForm->NextCell();
}

void ConfigPrint_Dlg::On_ResizePrint_Height(bool grow)
{
    QWidget *contents = ui.ConfigPrintContents;
    contents->setMinimumHeight(contents->height() + (grow ? 30 : -30));
}

void ConfigPrint_Dlg::On_SaveRegDataOver()
{
    ui.Qlabel_SaveText->show();
    QTimer::singleShot(guiTimings.printNoticeMs, Qt::CoarseTimer, this, [this] { ui.Qlabel_SaveText->hide(); });
}

void ConfigPrint_Dlg::on_QBtn_Print_Submit_clicked()
{
    // The cell being typed into counts: on paper and in the pick lists.
    printForm->commitOpenEditor();
    printForm->savePickLists(false);
    printForm->printSheet();
}

void ConfigPrint_Dlg::on_QBtn_OutputPDF_clicked()
{
    // The cell being typed into counts: on paper and in the pick lists.
    printForm->commitOpenEditor();
    printForm->savePickLists(false);
    printForm->exportPdf();
}

void ConfigPrint_Dlg::on_QBtn_SaveCFP_clicked()
{
    printForm->savePickLists(true);
}

void ConfigPrint_Dlg::on_QB_minimize_clicked()
{
    showMinimized();
}

void ConfigPrint_Dlg::on_btnMenu_Max_clicked()
{
    frameHelper->toggleMaximised();
}

bool ConfigPrint_Dlg::isMaximisedWindow() const
{
    return frameHelper->isMaximised();
}

void ConfigPrint_Dlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The title band toggles through the frame helper; the rows below it down to y 49 as well.
    const int y = qRound(event->localPos().y());
    if (event->button() == Qt::LeftButton && y > frameHelper->options().dragBottom && y <= 49)
        frameHelper->toggleMaximised();
    QDialog::mouseDoubleClickEvent(event);
}

void ConfigPrint_Dlg::on_btnMenu_Close_clicked()
{
    emit CFP_Close();
    close();
}

void ConfigPrint_Dlg::on_QBtn_SaveCurData_clicked()
{
    printForm->saveCurrentData();
}

void ConfigPrint_Dlg::on_QBtn_ClearData_clicked()
{
    printForm->clearStoredData();
}
