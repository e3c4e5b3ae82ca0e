// Peer of the program in startup_bench.sh: a bare QMainWindow of the main window's size, under
// the same style sheet and settings, titled "Quorvel peer". Runs until it is killed.

#include "app/ThemeLoader.h"

#include <QApplication>
#include <QMainWindow>
#include <QPixmapCache>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QPixmapCache::setCacheLimit(1); // as the program keeps it
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel peer"));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
