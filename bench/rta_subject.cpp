// The program as rta_bench.sh measures it: the program's own start (RunProgram, as app/main.cpp
// runs it), and then the analyser in the form named by the only argument:
//   embedded  left as the program opens it (the same as the program itself, which the script
//             also measures, to show that this subject runs what the user runs);
//   large     a click on the embedded analyser's maximise button, as the user enlarges it: a
//             window of its own that fills the screen;
//   hidden    the peer: the embedded analyser hidden, which the user cannot do, so that the main
//             window stops feeding it while everything else (link, meters, strips) runs on.
// Once the form is in place it prints "analyser <form> <width>x<height> shown|hidden".

#include "analysis/RTADlg.h"
#include "app/ProgramStart.h"
#include "controls/myPushButton.h"
#include "mainwindow/Marlune.h"

#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    const QByteArray form = argc > 1 ? QByteArray(argv[1]) : QByteArray("embedded");
    if (form != "embedded" && form != "large" && form != "hidden") {
        std::fprintf(stderr, "usage: %s embedded|large|hidden\n", argv[0]);
        return 2;
    }
    return RunProgram(argc, argv, [form](Marlune &window) {
        // The main window builds its analyser shortly after it is shown; act on it once it is there.
        auto *poll = new QTimer(&window);
        auto acted = std::make_shared<bool>(false);
        QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, acted, form] {
            RTADlg *rta = window.analyserWindow();
            if (!*acted) {
                if (!rta || !rta->isVisible())
                    return;
                *acted = true;
                if (form == "large")
                    QTest::mouseClick(rta->findChild<myPushButton *>(QStringLiteral("QBtn_max_RTA")), Qt::LeftButton);
                else if (form == "hidden")
                    rta->hide();
                return;
            }
            // The click replaces the analyser by a large one, maximised once it is built.
            if (!rta || (form == "large" && !rta->isMaximised()))
                return;
            poll->stop();
            std::printf("analyser %s %dx%d %s\n", form.constData(), rta->width(), rta->height(),
                        rta->isVisible() ? "shown" : "hidden");
            std::fflush(stdout);
        });
        poll->start(20);
    });
}
