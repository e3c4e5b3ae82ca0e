// Renders the installation sheet in Chinese and English to PNG files in the given folder
// (default: the current folder): the window as it opens, the whole sheet, its two pages, a
// pick list (also with an entry highlighted by the keys), and the exported PDF
// (sheet_<lang>.pdf) and the printed pages (sheet_<lang>_printed.pdf) for a look at the paper. Runs headless, with settings kept in a temporary folder.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "services/ShowMsgBox.h"
#include "services/FileDialogs.h"
#include "printing/ConfigPrint_Dlg.h"
#include "printing/PrintForm.h"
#include "base/SharedGlobals.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>

using Shots::save;

namespace {

// A typical installation: front three-way, rear two-way, centre and two subwoofers.
void sampleSystem()
{
    QMutexLocker lock(&dataLock);
    const uint8_t outputs[16] = {1, 2, 3, 7, 8, 9, 13, 14, 16, 17, 19, 0, 22, 23, 0, 0};
    for (int k = 0; k < 16; ++k)
        SystemBlock.outputPositions[k] = outputs[k];
    const uint8_t inputs[16] = {6, 12, 15, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int a = 0; a < 16; ++a)
        SystemBlock.inputPositions[a] = inputs[a];
    for (int k = 0; k < 5; ++k)
        SystemBlock.sourceEnabled[k] = 1;
    SystemBlock.inputPairFlags[0] = 1; // inputs 1/2 high level
    SystemBlock.inputPairFlags[1] = 0; // inputs 3/4 low level
    shownInputs.clear();
    for (int j = 0; j < InputCount; ++j)
        shownInputs.append(j);
    shownOutputs.clear();
    for (int k = 0; k < OutputCount; ++k)
        shownOutputs.append(k);
}

void channelNames(bool english)
{
    inputNames[0] = english ? QStringLiteral("Optical") : QStringLiteral("光纤");
    inputNames[1] = english ? QStringLiteral("Coaxial") : QStringLiteral("同轴");
    inputNames[2] = english ? QStringLiteral("Bluetooth") : QStringLiteral("蓝牙");
    for (int i = 1; i <= 16; ++i)
        inputNames[i + 2] = (english ? QStringLiteral("Input") : QStringLiteral("输入")) + QString::number(i);
    for (int i = 1; i <= 16; ++i)
        outputNames[i - 1] = (english ? QStringLiteral("Output") : QStringLiteral("输出")) + QString::number(i);
}

void fillRows(PrintForm *sheet, bool english)
{
    QStandardItemModel *m = sheet->equipmentModel();
    struct Row {
        int row;
        const char *brandZh, *brandEn, *qty, *price, *remarkZh, *remarkEn;
    };
    const Row rows[] = {
        {0, "Quorvel 16", "Quorvel 16", "1", "3680元", "含调音", "tuning included"},
        {2, "4x120W", "4x120W", "2", "1280元", "四声道功放，带低通分频与遥控低音调节，含安装支架及全部保险丝", "four channels, with low-pass crossover, remote bass level, brackets and all fuses"},
        {3, "三分频套装", "3-way set", "1", "2450元", "前声场", "front stage"},
        {4, "4 平方无氧铜", "4 mm² OFC", "2", "180元", "", ""},
        {11, "10寸", "10 inch", "2", "1100元", "", ""},
        {13, "", "", "1", "800元", "", ""},
    };
    for (const Row &r : rows) {
        m->setData(m->index(r.row, 1), QString::fromUtf8(english ? r.brandEn : r.brandZh));
        m->setData(m->index(r.row, 2), QString::fromUtf8(r.qty));
        m->setData(m->index(r.row, 3), QString::fromUtf8(r.price));
        m->setData(m->index(r.row, 5), QString::fromUtf8(english ? r.remarkEn : r.remarkZh));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const Shots::PrivateSettings settings; // the sheet stores what it shows
    const QString dir = Shots::outputFolder(argc, argv);
    InitDataModel();
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    sampleSystem();
    msgBoxTestRunner = [](QMsgBox &) { return 1; };

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const bool english = lang == 1;
        const QString tag = english ? QStringLiteral("en") : QStringLiteral("zh");
        channelNames(english);
        QSettings(QStringLiteral("Calvorn Quorvel"), QStringLiteral("CP_Tabel")).clear();

        ConfigPrint_Dlg window;
        fillRows(window.sheet(), english);
        save(window, dir, QStringLiteral("sheet_%1_window").arg(tag), 50);

        PrintForm *sheet = window.sheet();
        save(*sheet, dir, QStringLiteral("sheet_%1_whole").arg(tag), 0);
        sheet->pageImage(PrintForm::pdfPageOne()).save(dir + QStringLiteral("/sheet_%1_page1.png").arg(tag));
        sheet->pageImage(PrintForm::pdfPageTwo()).save(dir + QStringLiteral("/sheet_%1_page2.png").arg(tag));

        const QString pdf = dir + QStringLiteral("/sheet_%1.pdf").arg(tag);
        fileDialogTestRunner = [pdf](const FileDialogRequest &) { return pdf; };
        sheet->exportPdf();

        // The printed pages, through a printer writing a PDF file.
        const QString printed = dir + QStringLiteral("/sheet_%1_printed.pdf").arg(tag);
        PrintForm::printDialogHook = [printed](QPrintDialog &dialog) {
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(printed);
            return int(QDialog::Accepted);
        };
        sheet->printSheet();

        // The pick-list menu of the amplifier row's brand cell, after a save and with two more
        // remembered texts; then with the second entry highlighted by the Down key.
        sheet->savePickLists(false);
        const QString rowName = sheet->equipmentModel()->index(2, 0).data().toString();
        const QString brandTitle = sheet->equipmentModel()->headerData(1, Qt::Horizontal).toString();
        sheet->addPickEntry(rowName, brandTitle, QStringLiteral("A4-120"));
        sheet->addPickEntry(rowName, brandTitle, QStringLiteral("M6-80"));
        QTimer::singleShot(100, &window, [&window, dir, tag] {
            QMenu *menu = window.sheet()->openPickMenu();
            if (!menu)
                return;
            menu->grab().save(dir + QStringLiteral("/sheet_%1_picklist.png").arg(tag));
            for (int k = 0; k < 2; ++k) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &down);
            }
            Shots::settle();
            menu->grab().save(dir + QStringLiteral("/sheet_%1_picklist_keys.png").arg(tag));
            menu->close();
        });
        sheet->showPickMenu(rowName, 2, 1);
    }
    return 0;
}
