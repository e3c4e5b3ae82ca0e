/*
 * Builds a test program around an object without test functions.
 */
#include <QtTest>
class TestSourceDialogs : public QObject { Q_OBJECT };
QTEST_MAIN(TestSourceDialogs)
#include "tst_sourcedialogs.moc"
