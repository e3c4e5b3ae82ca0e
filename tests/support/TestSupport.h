#pragma once

#include <QByteArray>
#include <QString>

namespace TestSupport {

// Hex dump "72 72 72 EE ..." for readable byte comparisons in failure messages.
QString hex(const QByteArray &bytes);

// Parses "72 72 72 EE" (blanks optional) back into bytes.
QByteArray fromHex(const char *text);

// A fixed seed for randomized tests, overridable by QUORVEL_TEST_SEED so a failure can be replayed.
quint32 testSeed(quint32 fallback);

} // namespace TestSupport
