// Opening each window (creation, style polish, until its first paint has gone to the screen)
// against its peer: a bare QDialog of the same size and flags holding exactly the widgets the
// window shows, in the same tree, at the same places, each of the toolkit class the window's
// widget derives from (a label for a label, a button for a button...) with the same texts, with
// no pictures and no program code, polished by the same style sheet. Widgets the window builds
// but keeps hidden have no peer: they are never painted. The peer's window is opaque; a window
// with a translucent background (a native window with an alpha channel, which the X server
// keeps and composites apart) can also be set beside a peer that has one too, to tell that
// cost from the window's own.
//
// Without arguments: the warm openings (Google Benchmark), each window opening paired with a
// peer opening in the same process; counters: the window's and the peer's time per opening in
// ms, their ratio, and the window's widgets (all, and those shown).
// With arguments, for windows_bench.sh, which pairs first openings, each in a fresh process:
//   --describe WINDOW FILE   opens the window once (not timed) and writes what it shows to FILE
//   --first WINDOW           opens the window once and prints the time in ms
//   --first-peer FILE        opens the peer described in FILE once and prints the time in ms
// and, as the user opens them, inside the running program with its main window shown and
// settled, each window opened by the main window's own slot (a modal one ends its run once
// painted):
//   --program-first WINDOW [FILE]  the window's first opening in the program; prints the ms and
//                                  writes what it shows to FILE (and says on its error output
//                                  when the window's background is translucent)
//   --program-first-peer FILE [translucent]
//                                  the peer's first opening in the program; prints the ms; with
//                                  "translucent", the peer's background is translucent when the
//                                  window's was (FILE says)
//   --program-warm WINDOW N        the window and its peer opened once each (not timed), then N
//                                  pairs of openings, the order turning each pair; prints
//                                  "window_ms peer_ms" per pair
// WINDOW is one of outputeq, inputeq, delay, mixer, sheet.
// Run under xcb (QT_QPA_PLATFORM=xcb under Xvfb) to count the push to the screen.

#include "app/ProgramStart.h"
#include "bench/GuiBenchMain.h"
#include "device/DataModel.h"
#include "inputs/InputEQDlg.h"
#include "inputs/MixInputDlg.h"
#include "mainwindow/Marlune.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputEQDlg.h"
#include "printing/ConfigPrint_Dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// One shown widget of the window: its toolkit class, the index of its nearest shown ancestor
// (-1: the window itself), its geometry in that ancestor and its texts.
struct Shown
{
    QByteArray cls;
    int parent = -1;
    QRect geometry;
    QStringList texts;
};

struct Inventory
{
    QSize size;
    int flags = 0;
    bool translucent = false; // the window's background
    int built = 0; // every widget of the window, shown or not
    QVector<Shown> shown;
};

QDataStream &operator<<(QDataStream &out, const Inventory &inv)
{
    out << inv.size << inv.flags << inv.translucent << inv.built << int(inv.shown.size());
    for (const Shown &s : inv.shown)
        out << s.cls << s.parent << s.geometry << s.texts;
    return out;
}

QDataStream &operator>>(QDataStream &in, Inventory &inv)
{
    int count = 0;
    in >> inv.size >> inv.flags >> inv.translucent >> inv.built >> count;
    inv.shown.resize(qMax(0, count));
    for (Shown &s : inv.shown)
        in >> s.cls >> s.parent >> s.geometry >> s.texts;
    return in;
}

// Toolkit classes whose inner widgets (a combo box's list, a spin box's editor) come with their
// peer. A scroll area's viewport and bars are not among them: the window's content lies inside
// them, so they are copied as plain widgets with the rest.
const QSet<QByteArray> composites = {"QComboBox", "QSpinBox", "QDoubleSpinBox"};

QByteArray toolkitClass(const QObject *o)
{
    static const QSet<QByteArray> known = {"QLabel", "QPushButton", "QComboBox", "QLineEdit", "QSlider",
                                           "QSpinBox", "QDoubleSpinBox", "QCheckBox", "QRadioButton",
                                           "QToolButton", "QAbstractButton", "QScrollBar", "QFrame"};
    for (const QMetaObject *m = o->metaObject(); m; m = m->superClass())
        if (known.contains(m->className()))
            return m->className();
    return "QWidget";
}

QWidget *makeToolkitWidget(const Shown &like, QWidget *parent)
{
    const QByteArray &cls = like.cls;
    const QString text = like.texts.value(0);
    if (cls == "QLabel")
        return new QLabel(text, parent);
    if (cls == "QPushButton" || cls == "QAbstractButton")
        return new QPushButton(text, parent);
    if (cls == "QToolButton") {
        auto *button = new QToolButton(parent);
        button->setText(text);
        return button;
    }
    if (cls == "QCheckBox")
        return new QCheckBox(text, parent);
    if (cls == "QRadioButton")
        return new QRadioButton(text, parent);
    if (cls == "QComboBox") {
        auto *box = new QComboBox(parent);
        box->addItems(like.texts);
        return box;
    }
    if (cls == "QLineEdit")
        return new QLineEdit(text, parent);
    if (cls == "QSlider")
        return new QSlider(Qt::Horizontal, parent);
    if (cls == "QScrollBar")
        return new QScrollBar(parent);
    if (cls == "QSpinBox")
        return new QSpinBox(parent);
    if (cls == "QDoubleSpinBox")
        return new QDoubleSpinBox(parent);
    if (cls == "QFrame")
        return new QFrame(parent);
    return new QWidget(parent);
}

QStringList textsOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return {label->text()};
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return {button->text()};
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return {edit->text()};
    if (const auto *box = qobject_cast<const QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    return {};
}

// What an opened window shows, in tree order (a parent before its children).
Inventory describe(QWidget *window)
{
    Inventory inv;
    inv.size = window->size();
    inv.flags = int(window->windowFlags());
    inv.translucent = window->testAttribute(Qt::WA_TranslucentBackground);
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    inv.built = all.size();
    std::map<const QWidget *, int> index;
    for (QWidget *child : all) {
        if (child->isWindow() || !child->isVisibleTo(window))
            continue;
        QWidget *ancestor = child->parentWidget();
        bool inner = false;
        for (QWidget *p = ancestor; p && p != window; p = p->parentWidget())
            inner = inner || composites.contains(toolkitClass(p));
        if (inner)
            continue;
        while (ancestor != window && index.find(ancestor) == index.end())
            ancestor = ancestor->parentWidget();
        Shown s;
        s.cls = toolkitClass(child);
        s.parent = ancestor == window ? -1 : index[ancestor];
        s.geometry = QRect(child->mapTo(ancestor, QPoint(0, 0)), child->size());
        s.texts = textsOf(child);
        index[child] = inv.shown.size();
        inv.shown.append(s);
    }
    return inv;
}

// Sees the first paint of any widget of one window.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QWidget *window)
        : target(window)
    {
    }
    bool painted = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == target)
            painted = true;
        return false;
    }

private:
    const QWidget *target;
};

// Shows the window and returns once its first paint is done: the toolkit paints the whole
// window and pushes it to the screen in one pass, inside the event that asked for it.
void showAndPaint(QWidget *w)
{
    PaintWatch watch(w);
    qApp->installEventFilter(&watch);
    QTimer wake; // never waits for good on a window that does not paint
    wake.start(100);
    QElapsedTimer waited;
    waited.start();
    w->show();
    while (!watch.painted && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qApp->removeEventFilter(&watch);
}

using Factory = std::function<QWidget *()>;

const std::map<QByteArray, Factory> &windows()
{
    // Built and filled as the main window's slots do.
    static const std::map<QByteArray, Factory> table = {
        {"outputeq",
         [] {
             auto *d = new OutputEQDlg;
             d->SetChannel(0);
             return static_cast<QWidget *>(d);
         }},
        {"inputeq",
         [] {
             auto *d = new InputEQDlg;
             d->SetChannel(3);
             d->UpdateFromData();
             return static_cast<QWidget *>(d);
         }},
        {"delay",
         [] {
             auto *d = new DelayDlg;
             d->SelectChannel(0);
             return static_cast<QWidget *>(d);
         }},
        {"mixer", [] { return static_cast<QWidget *>(new MixInputDlg); }},
        {"sheet", [] { return static_cast<QWidget *>(new ConfigPrint_Dlg(nullptr)); }},
    };
    return table;
}

void prepareData()
{
    InitDataModel();
    for (int n = 0; n < OutputCount; ++n)
        outputNames[n] = QStringLiteral("Out %1").arg(n + 1);
}

// One opening of the real window, timed until painted, then deleted (not timed).
double openWindow(const Factory &make, Inventory *seen)
{
    QElapsedTimer clock;
    clock.start();
    QWidget *w = make();
    showAndPaint(w);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (seen)
        *seen = describe(w);
    delete w;
    QCoreApplication::processEvents();
    return ms;
}

// One opening of the peer; translucent: its background too when the window's was.
double openPeer(const Inventory &like, bool translucent = false)
{
    QElapsedTimer clock;
    clock.start();
    auto *dialog = new QDialog(nullptr, Qt::WindowFlags(like.flags));
    if (translucent && like.translucent)
        dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->resize(like.size);
    QVector<QWidget *> made;
    made.reserve(like.shown.size());
    for (const Shown &s : like.shown) {
        QWidget *child = makeToolkitWidget(s, s.parent < 0 ? dialog : made[s.parent]);
        child->setGeometry(s.geometry);
        made.append(child);
    }
    showAndPaint(dialog);
    const double ms = clock.nsecsElapsed() / 1e6;
    delete dialog;
    QCoreApplication::processEvents();
    return ms;
}

void measure(benchmark::State &state, const QByteArray &name)
{
    prepareData();
    const Factory &make = windows().at(name);
    Inventory seen;
    openWindow(make, &seen); // the first openings are windows_bench.sh's
    openPeer(seen);
    double window = 0, bare = 0;
    int runs = 0;
    for (auto _ : state) {
        const double w = openWindow(make, nullptr);
        const double b = openPeer(seen);
        state.SetIterationTime(w / 1000);
        window += w;
        bare += b;
        ++runs;
    }
    state.counters["window_ms"] = window / runs;
    state.counters["bare_ms"] = bare / runs;
    state.counters["ratio"] = window / bare;
    state.counters["widgets"] = seen.built;
    state.counters["shown"] = seen.shown.size();
}

void BM_OpenOutputEQ(benchmark::State &state) { measure(state, "outputeq"); }
BENCHMARK(BM_OpenOutputEQ)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenInputEQ(benchmark::State &state) { measure(state, "inputeq"); }
BENCHMARK(BM_OpenInputEQ)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenDelay(benchmark::State &state) { measure(state, "delay"); }
BENCHMARK(BM_OpenDelay)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenMixer(benchmark::State &state) { measure(state, "mixer"); }
BENCHMARK(BM_OpenMixer)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenInstallationSheet(benchmark::State &state) { measure(state, "sheet"); }
BENCHMARK(BM_OpenInstallationSheet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The modes of windows_bench.sh; -1 when none is asked for.
int firstOpenings(int argc, char **argv)
{
    if (argc < 3)
        return -1;
    const QByteArray mode = argv[1];
    if (mode != "--describe" && mode != "--first" && mode != "--first-peer")
        return -1;
    prepareData();
    if (mode == "--first-peer") {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        Inventory like;
        QDataStream in(&file);
        in >> like;
        std::printf("%.3f\n", openPeer(like));
        return 0;
    }
    const auto found = windows().find(argv[2]);
    if (found == windows().end()) {
        std::fprintf(stderr, "unknown window %s\n", argv[2]);
        return 2;
    }
    if (mode == "--first") {
        std::printf("%.3f\n", openWindow(found->second, nullptr));
        return 0;
    }
    if (argc < 4)
        return 2;
    Inventory seen;
    openWindow(found->second, &seen);
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    QDataStream out(&file);
    out << seen;
    std::map<QByteArray, int> kinds;
    for (const Shown &s : seen.shown)
        ++kinds[s.cls];
    std::printf("%s: %dx%d, %d widgets built, %d shown:", argv[2], seen.size.width(), seen.size.height(), seen.built,
                int(seen.shown.size()));
    for (const auto &kind : kinds)
        std::printf(" %s %d", kind.first.constData(), kind.second);
    std::printf("\n");
    return 0;
}

// --- Inside the running program -------------------------------------------------------------

// A window as the main window opens and closes it.
struct ProgramWindow
{
    std::function<void(Marlune &)> open; // a modal one returns once its run has ended
    bool modal = false;
    std::function<void(Marlune &)> close; // a kept one, after its first paint
};

const std::map<QByteArray, ProgramWindow> &programWindows()
{
    static const std::map<QByteArray, ProgramWindow> table = {
        {"outputeq", {[](Marlune &m) { m.SLOT_ShowOutputEQDlg(0); }, false, [](Marlune &m) { m.SLOT_CloseOutEQDlg(0); }}},
        {"inputeq", {[](Marlune &m) { m.ShowInputEQDlg(3); }, false, [](Marlune &m) { m.SLOT_CloseInEQDlg(3); }}},
        {"delay",
         {[](Marlune &m) { m.SLOT_ShowDelayDlg(0); }, false,
          [](Marlune &m) {
              // Its close button: the main window forgets it and it deletes itself.
              if (DelayDlg *d = m.delayDlg())
                  QMetaObject::invokeMethod(d, "on_QB_CloseDlg_clicked");
          }}},
        {"mixer", {[](Marlune &m) { m.SLOT_Show_MixIput_Dlg(); }, true, {}}},
        {"sheet", {[](Marlune &m) { m.SLOT_Show_CFP_Dlg(); }, true, {}}},
    };
    return table;
}

// Sees the first paint of a window that did not exist when it was made, and once that paint
// pass is over takes the time and hands the window on.
class NewWindowWatch : public QObject
{
public:
    NewWindowWatch(const QElapsedTimer &clock, std::function<void(QWidget *)> painted)
        : clock(clock)
        , painted(std::move(painted))
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        existing = QSet<QWidget *>(before.begin(), before.end());
    }
    QPointer<QWidget> window;
    double ms = -1;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (window || e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        QWidget *w = static_cast<QWidget *>(o)->window();
        if (existing.contains(w) || qobject_cast<QMenu *>(w))
            return false;
        window = w;
        QTimer::singleShot(0, this, [this] {
            ms = clock.nsecsElapsed() / 1e6;
            if (window)
                painted(window);
        });
        return false;
    }

private:
    const QElapsedTimer &clock;
    std::function<void(QWidget *)> painted;
    QSet<QWidget *> existing;
};

// Deletions the main window's close slots left for the event loop.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One opening by the main window's slot, timed until painted; then closed as the user would.
double openInProgram(Marlune &main, const ProgramWindow &how, Inventory *seen)
{
    QElapsedTimer clock;
    NewWindowWatch watch(clock, [&](QWidget *w) {
        if (seen)
            *seen = describe(w);
        if (how.modal)
            w->close(); // ends the modal run
    });
    qApp->installEventFilter(&watch);
    QTimer wake; // never waits for good on a window that does not paint
    wake.start(100);
    clock.start();
    how.open(main);
    while (watch.ms < 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qApp->removeEventFilter(&watch);
    if (how.close)
        how.close(main);
    settle();
    return watch.ms;
}

// The program's modes; -1 when none is asked for.
int programMode(int argc, char **argv)
{
    if (argc < 3)
        return -1;
    const QByteArray mode = argv[1];
    if (mode != "--program-first" && mode != "--program-first-peer" && mode != "--program-warm")
        return -1;
    const QByteArray name = argv[2];
    if (mode != "--program-first-peer" && programWindows().find(name) == programWindows().end()) {
        std::fprintf(stderr, "unknown window %s\n", argv[2]);
        return 2;
    }
    // Private settings, and a device bus of its own with no device on it.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qputenv("QUORVEL_HID_BUS", QFile::encodeName(home.path()));
    const QString file = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const int pairs = mode == "--program-warm" && argc > 3 ? qMax(1, atoi(argv[3])) : 0;
    int code = 0;
    char *programArgv[] = {argv[0], nullptr};
    int programArgc = 1;
    const int ended = RunProgram(programArgc, programArgv, [&](Marlune &main) {
        // Past the automatic connect attempt and the analyser's build: the program at rest.
        QTimer::singleShot(2500, &main, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != &main && w->isVisible() && !qobject_cast<QMenu *>(w) && w->isModal())
                    std::fprintf(stderr, "windows_bench: a modal window is open: %s\n", w->metaObject()->className());
            if (mode == "--program-first-peer") {
                QFile in(QString::fromLocal8Bit(argv[2]));
                if (!in.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "cannot read %s\n", argv[2]);
                    code = 1;
                } else {
                    Inventory like;
                    QDataStream stream(&in);
                    stream >> like;
                    const bool translucent = argc > 3 && QByteArray(argv[3]) == "translucent";
                    std::printf("%.3f\n", openPeer(like, translucent));
                }
            } else if (mode == "--program-first") {
                Inventory seen;
                std::printf("%.3f\n", openInProgram(main, programWindows().at(name), &seen));
                if (seen.translucent)
                    std::fprintf(stderr, "windows_bench: %s has a translucent background\n", name.constData());
                if (!file.isEmpty()) {
                    QFile out(file);
                    if (out.open(QIODevice::WriteOnly)) {
                        QDataStream stream(&out);
                        stream << seen;
                    } else {
                        code = 1;
                    }
                }
            } else {
                const ProgramWindow &how = programWindows().at(name);
                Inventory seen;
                openInProgram(main, how, &seen);
                openPeer(seen);
                std::fprintf(stderr, "%s in the program: %d widgets built, %d shown\n", name.constData(), seen.built,
                             int(seen.shown.size()));
                for (int i = 0; i < pairs; ++i) {
                    double w, p;
                    if (i % 2 == 0) {
                        w = openInProgram(main, how, nullptr);
                        p = openPeer(seen);
                    } else {
                        p = openPeer(seen);
                        w = openInProgram(main, how, nullptr);
                    }
                    std::printf("%.3f %.3f\n", w, p);
                }
            }
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    return code ? code : ended;
}

} // namespace

int main(int argc, char **argv)
{
    const int inProgram = programMode(argc, argv);
    if (inProgram >= 0)
        return inProgram;
    // The style sheet polishes every window and its peer alike.
    return RunGuiBenchmarks(argc, argv, true, firstOpenings);
}
