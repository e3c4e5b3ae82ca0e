#pragma once

// Small set-ups shared by the output dialog tests.

#include "device/DataModel.h"

#include <QByteArray>
#include <QMutexLocker>

#include <initializer_list>

// The bytes of an output's record in editImage.
inline QByteArray outputRecord(int n)
{
    QMutexLocker lock(&dataLock);
    return QByteArray(reinterpret_cast<const char *>(&editImage.outputs[n]), sizeof(OutputChannel));
}

// Puts outputs into a link group (table and record byte alike) and switches options on.
inline void linkOutputs(std::initializer_list<int> outputs, int group, std::initializer_list<int> options)
{
    QMutexLocker lock(&dataLock);
    for (int n : outputs) {
        LinkTables.outputGroup[n] = group;
        editImage.outputs[n].linkGroup = uint8_t(group);
    }
    for (int o : options)
        LinkTables.outputOptions[o] = 1;
}
