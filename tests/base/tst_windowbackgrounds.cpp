// Window backgrounds taken out of the style sheet are painted exactly as the style sheet painted
// them; every other rule stays in the style sheet.

#include "base/WindowBackgrounds.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Renders the same dialog twice, once with the full style sheet and once with what adopt()
// returns, and compares the images pixel by pixel. The second half feeds adopt() rules it must
// hand back unchanged. The application style sheet and the adopted backgrounds are shared by the
// whole process, so cleanup() empties both after each row.
class TestWindowBackgrounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void paintedAsTheStyleSheetDid_data();
    void paintedAsTheStyleSheetDid();
    void otherRulesStay_data();
    void otherRulesStay();

private:
    QString picture(QSize size);
    QTemporaryDir dir;
};

void TestWindowBackgrounds::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestWindowBackgrounds::cleanup()
{
    qApp->setStyleSheet(QString());
    // Adopting an empty sheet drops the backgrounds of the last row. Otherwise the next dialog
    // named Win could get the old picture during its style sheet rendering, and the reference
    // image would be wrong.
    WindowBackgrounds::adopt(QString());
}

// A picture whose every pixel differs from its neighbours, so that a shift or another way of
// scaling shows.
QString TestWindowBackgrounds::picture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // The products wrap at 256. Pixel (0,0) is (0,0,0), (1,0) is (37,5,0) and (0,1) is (11,53,0),
    // so a shift by one pixel in either direction changes the colours.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * y) & 255, 255));
    // The "bg_" prefix is what the painting test later searches for in the remaining sheet, so the
    // two must change together.
    const QString path = dir.filePath(QStringLiteral("bg_%1x%2").arg(size.width()).arg(size.height()));
    image.save(path + QStringLiteral(".png"));
    return path; // without its suffix, as the skin names its pictures
}

void TestWindowBackgrounds::paintedAsTheStyleSheetDid_data()
{
    // The window is 300 by 200. The sizes lie below and above that and are no whole-number
    // fraction or multiple of it, so stretching has to interpolate.
    QTest::addColumn<QString>("rule"); // %1: the picture
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("top left, smaller than the window")
        << "QDialog#Win{background-image:url(%1);background-repeat:no-repeat;}" << QSize(97, 61);
    QTest::newRow("top left, larger than the window")
        << "QDialog#Win{background-image:url(%1);background-repeat:no-repeat;}" << QSize(400, 260);
    QTest::newRow("shorthand") << "QWidget#Win{background:url(%1) no-repeat;}" << QSize(97, 61);
    QTest::newRow("stretched up") << "QDialog#Win{border-image:url(%1);}" << QSize(97, 61);
    QTest::newRow("stretched down") << "#Win{border-image:url(%1);}" << QSize(611, 389);
    QTest::newRow("spaced") << "QDialog#Win { border-image : url(%1) ; }" << QSize(97, 61);
}

void TestWindowBackgrounds::paintedAsTheStyleSheetDid()
{
    QFETCH(QString, rule);
    QFETCH(QSize, pictureSize);
    // The plain QDialog colour shows wherever a small picture leaves the window uncovered, so that
    // area is compared too. The rules before and after also put the adopted rule in the middle of
    // the text.
    const QString styleSheet = QStringLiteral("QDialog{background:#304050;}\n")
                               + rule.arg(picture(pictureSize)) + QStringLiteral("\nQLabel{color:red;}");
    // A new dialog each time keeps style data of the first rendering out of the second. grab()
    // paints it without showing it.
    auto render = [] {
        QDialog window;
        window.setObjectName(QStringLiteral("Win"));
        window.resize(300, 200);
        return window.grab().toImage();
    };

    qApp->setStyleSheet(styleSheet);
    // The reference must be taken before adopt(), while the style sheet is the only source of the
    // picture.
    const QImage byStyleSheet = render();
    const QString rest = WindowBackgrounds::adopt(styleSheet);
    // With the path gone from the sheet, the second image can only get its picture from the
    // adopted table.
    QVERIFY(!rest.contains(QStringLiteral("bg_")));
    qApp->setStyleSheet(rest);
    const QImage byTable = render();

    QCOMPARE(byTable, byStyleSheet);
    // The picture did show: the window is not one colour.
    QVERIFY(byTable.pixel(1, 1) != byTable.pixel(2, 1) || byTable.pixel(1, 1) != byTable.pixel(1, 2));
}

void TestWindowBackgrounds::otherRulesStay_data()
{
    // Each row departs from the accepted forms in one respect. "Repeated picture", for instance,
    // is the accepted background-image rule without its no-repeat.
    QTest::addColumn<QString>("rule");
    QTest::newRow("descendant") << "#Dlg QLabel#Title{border-image:url(:/a);}";
    QTest::newRow("pseudo-state") << "QPushButton#Ok:hover{border-image:url(:/a);}";
    QTest::newRow("sub-control") << "QSlider#S::sub-page{background:url(:/a) no-repeat;}";
    QTest::newRow("more declarations") << "QDialog#Win{border-image:url(:/a);color:red;}";
    QTest::newRow("repeated picture") << "QDialog#Win{background-image:url(:/a);}";
    QTest::newRow("border-image slices") << "QPushButton#B{border-image:url(:/a) 6 40 6 40 stretch;}";
    QTest::newRow("class only") << "QDialog{border-image:url(:/a);}";
    QTest::newRow("spaces in the url, which the toolkit does not read") << "QDialog#Win{border-image:url( :/a );}";
}

void TestWindowBackgrounds::otherRulesStay()
{
    QFETCH(QString, rule);
    const QString styleSheet = QStringLiteral("QLabel{color:red;}\n") + rule + QStringLiteral("\nQDialog#X{border:none;}");
    // The whole text is compared, so even a change in spacing or rule order would fail.
    QCOMPARE(WindowBackgrounds::adopt(styleSheet), styleSheet);
}

QTEST_MAIN(TestWindowBackgrounds)
#include "tst_windowbackgrounds.moc"
