/*
 * Calls InitDataModel before creating the application, then shows a label and runs events.
 */
#include "device/DataModel.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    InitDataModel();
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Quorvel"));
    window.resize(400, 200);
    window.show();
    return app.exec();
}
