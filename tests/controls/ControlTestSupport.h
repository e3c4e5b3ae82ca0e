#pragma once

// Small helpers for the control tests: solid test pictures and pixel probes (mouse and hover
// events come from tests/support/GuiTest.h).

#include "controls/FramelessWindow.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

class TestImages
{
public:
    // Writes a solid picture and returns its path.
    QString make(const QString &name, QSize size, const QColor &colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        image.save(path);
        return path;
    }
    QTemporaryDir dir;
};

inline QColor pixel(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}

// Frame options shaped like the main window's: a title band that drags, edges that resize, and a
// window that snaps to the top and is pulled out of the maximised state.
inline FramelessOptions mainWindowLike()
{
    FramelessOptions o;
    o.dragTop = 3;
    o.dragBottom = 49;
    o.dragSideMargin = 2;
    o.resizable = true;
    o.maximisable = true;
    o.minimumSize = QSize(400, 300);
    return o;
}
