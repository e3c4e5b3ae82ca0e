#include "device/DataModel.h"

#include <QtTest>

#include <cstring>

class TestDataModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitDataModel(); }

    void imagesEqualAfterInit()
    {
        QCOMPARE(std::memcmp(&editImage, &sentImage, sizeof editImage), 0);
        QCOMPARE(std::memcmp(&editImage, &defaultsImage, sizeof editImage), 0);
        QCOMPARE(std::memcmp(&editImage, &switchOffImage, sizeof editImage), 0);
        QCOMPARE(std::memcmp(&editImage, &bypassImage, sizeof editImage), 0);
    }

    void littleEndianFields()
    {
        EqBand band{};
        band.freq = 0x1234;
        QCOMPARE(bytesOf(band)[0], uint8_t(0x34));
        QCOMPARE(bytesOf(band)[1], uint8_t(0x12));
        QCOMPARE(int(band.freq), 0x1234);
    }
};

QTEST_GUILESS_MAIN(TestDataModel)
#include "tst_datamodel.moc"
