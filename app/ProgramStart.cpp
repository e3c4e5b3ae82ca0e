#include "app/ProgramStart.h"

#include "app/StartupSettings.h"
#include "base/ThemeLoader.h"
#include "controls/GuiTimings.h"
#include "device/DataModel.h"
#include "mainwindow/Marlune.h"

#include <QApplication>
#include <QTimer>

int RunProgram(int argc, char *argv[], const std::function<void(Marlune &)> &shown)
{
    InitDataModel();
    // Everything is drawn by the raster engine; not loading the X server's GL stack halves the
    // time to the first window and the resident memory.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    // The locale codec stays the system's: it also encodes file names. Device texts carry
    // their own explicit codec.
    ApplyApplicationNames();

    int skin = 0;
    ThemeLoader::loadTheme(skin);
    ApplyApplicationIcon();
    LoadStartupSettings();
    QCoreApplication::processEvents();

    Marlune window;
    app.installEventFilter(&window);
    window.RefreshAll();
    window.show();
    QTimer::singleShot(guiTimings.autoConnectDelayMs, &window, &Marlune::SLOT_AutoConnectUSB);
    if (shown)
        shown(window);
    return app.exec();
}
