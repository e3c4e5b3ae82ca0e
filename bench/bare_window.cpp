// Peers of the program in startup_bench.sh, under the same style sheet and settings:
//   quorvel_bare_window          a bare QMainWindow of the main window's size, "Quorvel peer";
//   quorvel_bare_window --text   the same with ten labels of Chinese and Latin text in the skin's
//                                fonts (what any window with such texts pays: font files, font
//                                engines, shaping), "Quorvel text peer".
// Runs until it is killed.

#include "base/ThemeLoader.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmapCache>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QPixmapCache::setCacheLimit(1); // as the program keeps it
    const bool withText = app.arguments().contains(QStringLiteral("--text"));
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    QMainWindow window;
    window.setWindowTitle(withText ? QStringLiteral("Quorvel text peer") : QStringLiteral("Quorvel peer"));
    if (withText) {
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        const char *texts[] = {"输入通道 1 Input", "输出通道 2 Output", "均衡器 EQ 31段", "延时 Delay 1.25 ms",
                               "分频器 Crossover 80 Hz", "增益 Gain -12.5 dB", "联调 Link 3", "场景 Scene 4",
                               "设备已连接 Connected", "左前高音 FL Tweeter"};
        for (const char *text : texts)
            layout->addWidget(new QLabel(QString::fromUtf8(text)));
        window.setCentralWidget(central);
    }
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
