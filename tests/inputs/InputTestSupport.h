#pragma once

// Small helpers shared by the input-side tests: typing into a numeric box as a user does, the
// model under its lock, and link groups set as the device or a file would give them.

#include "controls/NumSpin.h"
#include "device/DataModel.h"

#include <QLineEdit>
#include <QMutexLocker>
#include <QtTest>

#include <initializer_list>

namespace InputTest {

// Selects the box's text, types `text` key by key and commits it as Return would.
inline void typeInto(NumSpin *spin, const QString &text)
{
    spin->setFocus();
    QLineEdit *editor = spin->findChild<QLineEdit *>();
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(spin, Qt::Key_Backspace);
    else
        QTest::keyClicks(spin, text);
    spin->commitText();
}

template <typename F>
auto locked(F f)
{
    QMutexLocker lock(&dataLock);
    return f();
}

// Puts the inputs into one link group (record byte and LinkTables alike).
inline void linkInputs(std::initializer_list<int> channels, int group = 1)
{
    QMutexLocker lock(&dataLock);
    for (int c : channels) {
        editImage.inputs[c].linkGroup = uint8_t(group);
        LinkTables.inputGroup[c] = group;
    }
}

inline void setInputOption(int option, bool on)
{
    QMutexLocker lock(&dataLock);
    LinkTables.inputOptions[option] = on ? 1 : 0;
}

inline void clearInputOptions()
{
    QMutexLocker lock(&dataLock);
    for (uint8_t &o : LinkTables.inputOptions)
        o = 0;
}

} // namespace InputTest
