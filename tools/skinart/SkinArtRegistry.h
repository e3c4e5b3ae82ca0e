#pragma once

// What the generator itself needs from the registry; areas use SkinArt.h only.

#include "SkinArt.h"

#include <QVector>

namespace SkinArt {

struct Entry {
    QString skin;
    QString key;
    QSize size;
    Painter draw;
};

// Runs every area's table function once and returns the entries in registration order.
const QVector<Entry> &collectEntries();

} // namespace SkinArt
