// Opening each window (creation, style polish, first paint) against its peer in the same run: a
// bare QDialog of the same size holding as many widgets, each of the toolkit class the window's
// widget derives from (a label for a label, a button for a button...), with no pictures and no
// program code, polished by the same style sheet.
// Counters: the window's and the peer's time per opening in ms and their ratio; first_ms is the
// window's first opening in the process, before any picture of it was loaded.

#include "bench/GuiBenchMain.h"
#include "app/ThemeLoader.h"
#include "device/DataModel.h"
#include "inputs/InputEQDlg.h"
#include "inputs/MixInputDlg.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputEQDlg.h"
#include "printing/ConfigPrint_Dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

struct Opened
{
    QVector<QByteArray> classes; // the nearest toolkit class of every widget in the window
    QSize size;
};

QByteArray toolkitClass(const QObject *o)
{
    static const QSet<QByteArray> known = {"QLabel", "QPushButton", "QComboBox", "QLineEdit", "QSlider",
                                           "QSpinBox", "QDoubleSpinBox", "QCheckBox", "QRadioButton",
                                           "QFrame", "QToolButton", "QAbstractButton"};
    for (const QMetaObject *m = o->metaObject(); m; m = m->superClass())
        if (known.contains(m->className()))
            return m->className();
    return "QWidget";
}

QWidget *makeToolkitWidget(const QByteArray &cls, QWidget *parent)
{
    if (cls == "QLabel")
        return new QLabel(QStringLiteral("Label"), parent);
    if (cls == "QPushButton" || cls == "QAbstractButton")
        return new QPushButton(QStringLiteral("Button"), parent);
    if (cls == "QToolButton")
        return new QToolButton(parent);
    if (cls == "QComboBox") {
        auto *box = new QComboBox(parent);
        box->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        return box;
    }
    if (cls == "QLineEdit")
        return new QLineEdit(QStringLiteral("Text"), parent);
    if (cls == "QSlider")
        return new QSlider(Qt::Horizontal, parent);
    if (cls == "QSpinBox")
        return new QSpinBox(parent);
    if (cls == "QDoubleSpinBox")
        return new QDoubleSpinBox(parent);
    if (cls == "QCheckBox")
        return new QCheckBox(parent);
    if (cls == "QRadioButton")
        return new QRadioButton(parent);
    if (cls == "QFrame")
        return new QFrame(parent);
    return new QWidget(parent);
}

// One opening of the real window: built, shown, painted once, then deleted (not timed).
double openOnce(const std::function<QWidget *()> &make, Opened *seen)
{
    QElapsedTimer clock;
    clock.start();
    QWidget *w = make();
    w->show();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    w->render(&image);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (seen) {
        seen->size = w->size();
        // Widgets inside composite toolkit widgets (a combo box's list, a spin box's editor)
        // come with their peer of the same class.
        for (QWidget *child : w->findChildren<QWidget *>()) {
            bool inner = false;
            for (QWidget *p = child->parentWidget(); p && p != w; p = p->parentWidget())
                inner = inner || toolkitClass(p) == "QComboBox" || toolkitClass(p) == "QSpinBox"
                        || toolkitClass(p) == "QDoubleSpinBox";
            if (!inner)
                seen->classes.append(toolkitClass(child));
        }
    }
    delete w;
    QCoreApplication::processEvents();
    return ms;
}

// The peer: a bare dialog of the same size with a toolkit widget for each widget of the window.
double openBare(const Opened &like)
{
    QElapsedTimer clock;
    clock.start();
    auto *dialog = new QDialog;
    dialog->resize(like.size);
    const int columns = 20;
    for (int i = 0; i < like.classes.size(); ++i) {
        QWidget *child = makeToolkitWidget(like.classes[i], dialog);
        child->setGeometry((i % columns) * like.size.width() / columns, (i / columns) * 22 % like.size.height(),
                           like.size.width() / columns - 2, 20);
    }
    dialog->show();
    QImage image(dialog->size(), QImage::Format_ARGB32_Premultiplied);
    dialog->render(&image);
    const double ms = clock.nsecsElapsed() / 1e6;
    delete dialog;
    QCoreApplication::processEvents();
    return ms;
}

void measure(benchmark::State &state, const std::function<QWidget *()> &make)
{
    InitDataModel();
    for (int n = 0; n < OutputCount; ++n)
        outputNames[n] = QStringLiteral("Out %1").arg(n + 1);
    Opened seen{};
    const double first = openOnce(make, &seen);
    double window = 0, bare = 0;
    int runs = 0;
    for (auto _ : state) {
        const double w = openOnce(make, nullptr);
        const double b = openBare(seen);
        state.SetIterationTime(w / 1000);
        window += w;
        bare += b;
        ++runs;
    }
    state.counters["first_ms"] = first;
    state.counters["window_ms"] = window / runs;
    state.counters["bare_ms"] = bare / runs;
    state.counters["ratio"] = window / bare;
    state.counters["widgets"] = seen.classes.size();
}

void BM_OpenOutputEQ(benchmark::State &state)
{
    measure(state, [] {
        auto *d = new OutputEQDlg;
        d->SetChannel(0);
        return d;
    });
}
BENCHMARK(BM_OpenOutputEQ)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenInputEQ(benchmark::State &state)
{
    measure(state, [] {
        auto *d = new InputEQDlg;
        d->SetChannel(3);
        d->UpdateFromData();
        return d;
    });
}
BENCHMARK(BM_OpenInputEQ)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenDelay(benchmark::State &state)
{
    measure(state, [] {
        auto *d = new DelayDlg;
        d->SelectChannel(0);
        return d;
    });
}
BENCHMARK(BM_OpenDelay)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenMixer(benchmark::State &state)
{
    measure(state, [] { return new MixInputDlg; });
}
BENCHMARK(BM_OpenMixer)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenInstallationSheet(benchmark::State &state)
{
    measure(state, [] { return new ConfigPrint_Dlg(nullptr); });
}
BENCHMARK(BM_OpenInstallationSheet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The style sheet polishes every window and its peer alike.
    return RunGuiBenchmarks(argc, argv, true);
}
