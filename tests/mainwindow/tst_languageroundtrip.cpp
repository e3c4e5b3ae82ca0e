// A language switch reaches every window of the program: with every modeless window open,
// English shows the catalogue's texts and nothing Chinese, the way back shows exactly what was
// there before, custom-painted texts repaint at once, and the digital strips' position buttons
// keep their locked, empty look however often the language changes.

#include "analysis/AnalysisState.h"
#include "analysis/RTADlg.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "base/GlobalConfig.h"
#include "controls/CH_Map_Button.h"
#include "controls/ComBoxBtn.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "inputs/InputDlg.h"
#include "inputs/InputTitleDlg.h"
#include "mainwindow/Marlune.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "outputs/SetLinkDlg.h"
#include "tests/support/GuiTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The English catalogue as written: each Chinese source text with the translations it has
// in any context.
QHash<QString, QSet<QString>> readCatalogue()
{
    QHash<QString, QSet<QString>> catalogue;
    const QDir dir(QStringLiteral(QUORVEL_LANG_DIR));
    for (const QString &name : dir.entryList({QStringLiteral("*.ts")})) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation"))
                catalogue[source].insert(xml.readElementText());
        }
    }
    return catalogue;
}

bool hasChinese(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x3000 && u <= 0x303f) || (u >= 0x3400 && u <= 0x9fff) || (u >= 0xff00 && u <= 0xffef))
            return true;
    }
    return false;
}

// A name for an object that survives rebuilt menus and refilled lists: its object name, or its
// class and place among its siblings of that class, from the window down.
QString pathOf(const QObject *object, const QObject *window)
{
    QStringList parts;
    for (const QObject *o = object; o && o != window; o = o->parent()) {
        QString part = o->objectName();
        if (part.isEmpty()) {
            int index = 0;
            if (const QObject *parent = o->parent())
                for (const QObject *sibling : parent->children()) {
                    if (sibling == o)
                        break;
                    if (sibling->metaObject() == o->metaObject())
                        ++index;
                }
            part = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#') + QString::number(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

void addActions(QMap<QString, QString> &texts, const QString &path, const QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        const QString key = path + QStringLiteral("/action#") + QString::number(i);
        if (!actions[i]->text().isEmpty())
            texts[key] = actions[i]->text();
        if (const QMenu *sub = actions[i]->menu())
            addActions(texts, key, sub);
    }
}

// Every text a window shows or offers: titles, labels, button captions (painted ones too), list
// items, group titles and the entries of the menus its controls open.
QMap<QString, QString> textsOf(const QWidget *window, int index)
{
    // Position menus are built when first opened: open them in the language of the moment.
    for (CH_Map_Button *position : window->findChildren<CH_Map_Button *>())
        position->positionMenu();
    QMap<QString, QString> texts;
    const QString name = QString::number(index) + window->objectName(); // two link dialogs share a name
    texts[name + QStringLiteral(":title")] = window->windowTitle();
    QList<const QObject *> objects{window};
    for (const QObject *o : window->findChildren<QObject *>())
        objects << o;
    for (const QObject *o : objects) {
        const QString path = name + QLatin1Char('/') + pathOf(o, window);
        if (const auto *label = qobject_cast<const QLabel *>(o); label && label->isVisibleTo(window))
            texts[path] = label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(o); button && button->isVisibleTo(window))
            texts[path] = button->text();
        if (const auto *painted = qobject_cast<const myPushButton *>(o); painted && painted->isVisibleTo(window))
            texts[path + QStringLiteral(":painted")] = painted->shownText();
        if (const auto *group = qobject_cast<const QGroupBox *>(o))
            texts[path + QStringLiteral(":group")] = group->title();
        if (const auto *combo = qobject_cast<const QComboBox *>(o); combo && combo->isVisibleTo(window))
            for (int i = 0; i < combo->count(); ++i)
                texts[path + QStringLiteral(":item#") + QString::number(i)] = combo->itemText(i);
        if (const auto *menu = qobject_cast<const QMenu *>(o))
            addActions(texts, path, menu);
    }
    for (auto it = texts.begin(); it != texts.end();)
        it = it.value().trimmed().isEmpty() ? texts.erase(it) : std::next(it);
    return texts;
}

} // namespace

class TestLanguageRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyWindowFollowsTheCatalogueAndComesBack();
    void paintedTextsRepaintAtOnce();
    void digitalPositionButtonsStayLocked_data();
    void digitalPositionButtonsStayLocked();
    void textsFitAtMinimumSize_data();
    void textsFitAtMinimumSize();

private:
    void switchLanguage();
    QList<QWidget *> openEveryWindow();

    Marlune *w = nullptr;
    QHash<QString, QSet<QString>> catalogue;
};

void TestLanguageRoundTrip::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    catalogue = readCatalogue();
    QVERIFY(catalogue.size() > 100);
}

void TestLanguageRoundTrip::init()
{
    InitDataModel();
    SetLanguage::instance()->setLanguage(LanguageChinese);
    currentLanguage = LanguageChinese;
    rtaBigWindow = false;
    w = new Marlune;
    w->RefreshAll();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY(w->analyserWindow()); // built shortly after the start; not replaced later
}

void TestLanguageRoundTrip::cleanup()
{
    w->CloseChannelDialogs();
    delete w;
    w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<SetLinkDlg *>(top) || qobject_cast<RTADlg *>(top))
            delete top;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rtaBigWindow = false;
    SetLanguage::instance()->setLanguage(LanguageChinese);
    currentLanguage = LanguageChinese;
}

// As the user switches: the options menu's first entry.
void TestLanguageRoundTrip::switchLanguage()
{
    GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"))->entry(0)->trigger();
}

QList<QWidget *> TestLanguageRoundTrip::openEveryWindow()
{
    w->ShowInputEQDlg(4);
    w->SLOT_ShowOutputEQDlg(2);
    w->SLOT_ShowOutputHLPFDlg(2);
    w->SLOT_ShowDelayDlg(2);
    w->SLOT_Show_SignalGenDlg();
    w->SLOT_OpenInputSourceDlg();
    w->SLOT_OpenAudioMixDlg();
    w->inputTitle()->SetLink_clicked();
    w->outputTitle()->on_QB_SetLink_clicked();
    rtaBigWindow = true;
    w->SLOT_Build_RTA_Windows();
    QList<QWidget *> open{w};
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != w && top->isVisible() && !qobject_cast<QMenu *>(top))
            open << top;
    return open;
}

void TestLanguageRoundTrip::everyWindowFollowsTheCatalogueAndComesBack()
{
    const QList<QWidget *> open = openEveryWindow();
    // Main window, two EQ dialogs, crossover, delay, generator, two source dialogs, two link
    // dialogs and the large analyser.
    QCOMPARE(open.size(), 11);
    QList<QPointer<QWidget>> alive;
    QMap<QString, QString> chinese;
    for (QWidget *window : open) {
        QVERIFY2(!window->objectName().isEmpty(), window->metaObject()->className());
        chinese.insert(textsOf(window, alive.size()));
        alive << window;
    }

    switchLanguage();
    QCOMPARE(currentLanguage, int(LanguageEnglish));
    QMap<QString, QString> english;
    for (int i = 0; i < alive.size(); ++i) {
        QVERIFY(alive[i]);
        english.insert(textsOf(alive[i], i));
    }
    QStringList stale, wrong;
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        // The language entry names the language it switches to.
        if (hasChinese(it.value()) && it.value() != QStringLiteral("中文"))
            stale << it.key() + QStringLiteral(" = ") + it.value();
    }
    for (auto it = chinese.cbegin(); it != chinese.cend(); ++it) {
        const QSet<QString> translations = catalogue.value(it.value());
        if (translations.isEmpty() || !english.contains(it.key()))
            continue;
        if (!translations.contains(english.value(it.key())))
            wrong << it.key() + QStringLiteral(" = ") + english.value(it.key()) + QStringLiteral(" for ") + it.value();
    }
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QLatin1Char('\n'))));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

    switchLanguage();
    QCOMPARE(currentLanguage, int(LanguageChinese));
    QMap<QString, QString> back;
    for (int i = 0; i < alive.size(); ++i) {
        QVERIFY(alive[i]);
        back.insert(textsOf(alive[i], i));
    }
    QStringList differ;
    for (auto it = chinese.cbegin(); it != chinese.cend(); ++it)
        if (back.value(it.key()) != it.value())
            differ << it.key() + QStringLiteral(" = ") + back.value(it.key()) + QStringLiteral(", was ") + it.value();
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1Char('\n'))));
    QCOMPARE(back.keys(), chinese.keys());
}

// Texts a control paints itself change on screen with the switch, not at the next hover.
void TestLanguageRoundTrip::paintedTextsRepaintAtOnce()
{
    auto *phase = GuiTest::find<myPushButton>(w->outputStrip(0), QStringLiteral("QB_Phase"));
    QTRY_VERIFY(phase->isVisible());
    int paints = 0;
    struct PaintCounter : QObject
    {
        int *count;
        explicit PaintCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    QTest::qWait(50);
    phase->installEventFilter(&counter);
    paints = 0;
    switchLanguage();
    QCOMPARE(phase->shownText(), QStringLiteral("0°"));
    QTRY_VERIFY(paints > 0);
    paints = 0;
    switchLanguage();
    QCOMPARE(phase->shownText(), QStringLiteral("正+"));
    QTRY_VERIFY(paints > 0);
    phase->removeEventFilter(&counter);
}

void TestLanguageRoundTrip::digitalPositionButtonsStayLocked_data()
{
    QTest::addColumn<int>("switches");
    QTest::newRow("one switch") << 1;
    QTest::newRow("two switches") << 2;
    QTest::newRow("five switches") << 5;
}

// Optical, coaxial and Bluetooth have no speaker position: their position buttons show nothing
// and draw nothing, in either language.
void TestLanguageRoundTrip::digitalPositionButtonsStayLocked()
{
    QFETCH(int, switches);
    QList<CH_Map_Button *> buttons;
    QList<QImage> before;
    for (int c = 0; c < FirstAnalogInput; ++c) {
        auto *button = GuiTest::find<CH_Map_Button>(w->inputStrip(c), QStringLiteral("QB_CH_TypeName"));
        QVERIFY(button->isLocked());
        QVERIFY(button->text().isEmpty());
        buttons << button;
        before << button->grab().toImage();
    }
    for (int i = 0; i < switches; ++i)
        switchLanguage();
    for (int c = 0; c < FirstAnalogInput; ++c) {
        QVERIFY(buttons[c]->isLocked());
        QCOMPARE(buttons[c]->text(), QString());
        QCOMPARE(buttons[c]->grab().toImage(), before[c]);
    }
}

void TestLanguageRoundTrip::textsFitAtMinimumSize_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << int(LanguageChinese);
    QTest::newRow("English") << int(LanguageEnglish);
}

// At each window's least size every list item fits the box that shows it, and the EQ dialogs'
// command captions fit the button face they are painted on at the largest size that allows.
void TestLanguageRoundTrip::textsFitAtMinimumSize()
{
    QFETCH(int, language);
    if (language != currentLanguage)
        switchLanguage();
    QList<QPointer<QWidget>> open;
    for (QWidget *window : openEveryWindow())
        open << window;
    QStringList clipped;
    for (const QPointer<QWidget> &window : open) {
        QVERIFY2(window, "a window went away while laid out");
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        if (!least.isEmpty()) // a window without a layout keeps its one size
            window->resize(least);
        QTest::qWait(20);
        for (ComBoxBtn *box : window->findChildren<ComBoxBtn *>()) {
            if (!box->isVisibleTo(window))
                continue;
            QLineEdit *edit = box->popupLineEdit();
            // The text's room as the style lays it out (frame, style-sheet border and padding),
            // less the 2 px the line edit keeps on either side of its text.
            QStyleOptionFrame opt;
            opt.initFrom(edit);
            opt.rect = edit->rect();
            opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
            const QMargins margins = edit->textMargins();
            const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).width() - 4
                             - margins.left() - margins.right();
            for (int i = 0; i < box->count(); ++i)
                if (edit->fontMetrics().horizontalAdvance(box->itemText(i)) > room)
                    clipped << window->objectName() + QLatin1Char('/') + box->objectName() + QStringLiteral(": ") + box->itemText(i);
        }
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));

    // The face picture is narrower than none of the buttons it is drawn on but the widest: the
    // caption has the face's width, less 3 px either side.
    const int face = QPixmap(publicRoot + QStringLiteral("EQ/ByPass_Normal")).width();
    QVERIFY(face > 0);
    for (const QPointer<QWidget> &window : open) {
        for (const char *name : {"QButton_ResetEQ", "QButton_AllBYPASS", "QBtn_PEQ_GEQ"}) {
            auto *button = window->findChild<myPushButton *>(QLatin1String(name));
            if (!button || !window->objectName().startsWith(QLatin1String("InputEQDlg")))
                continue;
            const int room = std::min(button->width(), face) - 6;
            QFont font = QApplication::font();
            font.setPointSize(button->fontPointSize());
            QVERIFY2(QFontMetrics(font).horizontalAdvance(button->shownText()) <= room, name);
            // Not smaller than it needs to be: one point more would not fit (9 is the largest).
            // (The bypass button sizes for the longer of its two captions.)
            if (button->fontPointSize() < 9 && qstrcmp(name, "QButton_AllBYPASS") != 0) {
                font.setPointSize(button->fontPointSize() + 1);
                QVERIFY2(QFontMetrics(font).horizontalAdvance(button->shownText()) > room, name);
            }
        }
    }
}

QUORVEL_TEST_MAIN(TestLanguageRoundTrip)
#include "tst_languageroundtrip.moc"
