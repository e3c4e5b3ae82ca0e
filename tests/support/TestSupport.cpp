/*
 * Converts bytes to and from readable hex and picks the seed for randomized tests.
 */
#include "TestSupport.h"

#include <QtGlobal>

namespace TestSupport {

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray fromHex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', QByteArray()));
}

quint32 testSeed(quint32 fallback)
{
    bool ok = false;
    // Unset or non-numeric text leaves ok false, which selects fallback.
    const quint32 seed = qEnvironmentVariable("QUORVEL_TEST_SEED").toUInt(&ok);
    return ok ? seed : fallback;
}

} // namespace TestSupport
