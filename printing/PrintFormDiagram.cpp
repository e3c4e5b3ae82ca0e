// The system connection diagram of the sheet's second page and the sheet's painting: source
// icons, input rows, the device picture with its pins, output rows, and the lines between them.

#include "printing/PrintForm.h"

#include "base/Pictures.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/SkinFace.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "printing/AMP_Button.h"
#include "printing/CarForm.h"
#include "printing/SPK_Button.h"
#include "base/SharedGlobals.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

// A speaker position the diagram draws: codes 1..36 (a device or file may hold more; the car
// page shows nothing for them either).
bool isPlacedPosition(int code)
{
    return code > 0 && code < SpeakerPositionCount;
}

// Pins of the device picture where the line of input j ends (E to F).
QPointF inputPinE(int j)
{
    switch (j) {
    case 0: return {285, 1952};
    case 1: return {290, 1960};
    case 2: return {290, 1988};
    default: break;
    }
    const int k = j - 3;
    if (k % 2 == 0)
        return {j <= 9 ? 290.0 : 287.0, 13.2 * k + 1726};
    return {j <= 7 ? 287.0 : 290.0, 13.2 * k + 1720};
}

QPointF inputPinF(int j)
{
    switch (j) {
    case 0: return {310, 1952};
    case 1: return {330, 1960};
    case 2: return {310, 1988};
    default: break;
    }
    const int k = j - 3;
    if (k % 2 == 0)
        return {310, 13.2 * k + 1726};
    return {330, 13.2 * k + 1720};
}

// Pin pair i of the output side: G inside the picture, H at its edge.
QPointF outputPinG(int i)
{
    if (i % 2 == 0)
        return {637, 13.3 * i + 1743};
    return {617, 13.3 * i + 1736};
}

QPointF outputPinH(int i)
{
    if (i % 2 == 0)
        return {i > 7 ? 659.0 : 657.0, 13.3 * i + 1743};
    return {i > 7 ? 657.0 : 660.0, 13.3 * i + 1736};
}

// The picture of source icon k ("Config_ico_" k): optical, coaxial, Bluetooth, high level, AUX.
QString sourceIconPath(int k)
{
    static const char *const names[5] = {"Opt_ico", "Coa_ico", "BLE_ico", "Hilevel_ico", "AUX_ico"};
    return skinRoot + QStringLiteral("ConfigPrint/") + QLatin1String(names[k]);
}

// Vertical centre in whole pixels: (top + bottom) / 2 with bottom = top + height - 1.
int centreY(const QWidget *w)
{
    return (w->y() + w->y() + w->height() - 1) / 2;
}

// A path A-B-C... as the segments drawLines takes: A, B, B, C, ...
void appendPath(QVector<QPointF> &segments, const QVector<QPointF> &path)
{
    for (int i = 1; i < path.size(); ++i)
        segments << path[i - 1] << path[i];
}

} // namespace

QStringList PrintForm::pictures()
{
    const QString folder = skinRoot + QStringLiteral("ConfigPrint/");
    QStringList paths = CarForm::pictures();
    paths << folder + QStringLiteral("add_Normal") << folder + QStringLiteral("add_Focus");
    {
        QMutexLocker lock(&dataLock);
        for (int k = 0; k < 5; ++k) {
            if (SystemBlock.sourceEnabled[k] != 0)
                paths << sourceIconPath(k);
        }
    }
    // Not the device picture of the second page: see paintEvent.
    paths << folder + QStringLiteral("Speaker_ico") << folder + QStringLiteral("redu_Normal")
          << folder + QStringLiteral("redu_Focus") << folder + QStringLiteral("Print_Logo");
    return paths;
}

void PrintForm::collectShownOutputs()
{
    QMutexLocker lock(&dataLock);
    outputsDrawn.clear();
    for (int k : shownOutputs) {
        if (k >= 0 && k < OutputCount && isPlacedPosition(SystemBlock.outputPositions[k]))
            outputsDrawn.append(k);
    }
}

void PrintForm::collectShownInputs()
{
    QMutexLocker lock(&dataLock);
    inputsDrawn.clear();
    for (int j : shownInputs) {
        if (j < 0 || j >= InputCount)
            continue;
        if (j < FirstAnalogInput || isPlacedPosition(SystemBlock.inputPositions[j - FirstAnalogInput]))
            inputsDrawn.append(j);
    }
}

Qt::PenStyle PrintForm::inputPenStyle(int input)
{
    switch (input) {
    case 0: return Qt::DashLine;
    case 1: return Qt::DotLine;
    case 2: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

void PrintForm::buildInputDiagram()
{
    collectShownInputs();

    for (int i = 0; i < AnalogInputCount; ++i) {
        auto *button = new CH_Map_Button(this, CH_Map_Button::ShowOnly());
        button->setObjectName(QStringLiteral("CFP_In_TypeName_%1").arg(i));
        button->setGeometry(120, 1580 + 29 * i, 62, 20);
        button->channel = i;
        button->side = InputSide;
        button->updateText();
        button->setVisible(inputsDrawn.contains(i + FirstAnalogInput));
        button->setBlocked(true);
        inputButtons[i] = button;
    }

    for (int j = 0; j < InputCount; ++j) {
        auto *caption = new QLabel(inputNames[j], this);
        caption->setObjectName(QStringLiteral("CFP_In_Caption_%1").arg(j));
        caption->setFixedSize(50, 20);
        caption->setProperty("diagramCaption", true);
        if (j == 0)
            caption->move(190, inputButtons[15]->y() + 19);
        else if (j < FirstAnalogInput)
            caption->move(190, inputCaptions[j - 1]->y() + 29);
        else
            caption->move(190, inputButtons[j - FirstAnalogInput]->y() - 10);
        caption->setVisible(inputsDrawn.contains(j));
        inputCaptions[j] = caption;
    }

    int enabled[5];
    {
        QMutexLocker lock(&dataLock);
        for (int k = 0; k < 5; ++k)
            enabled[k] = SystemBlock.sourceEnabled[k];
    }
    for (int k = 0; k < 5; ++k) {
        auto *icon = findChild<QLabel *>(QStringLiteral("Config_ico_%1").arg(k));
        if (!icon)
            continue;
        if (enabled[k] != 0) {
            sourceAnchors[k] = QPoint(86, icon->y() + 45);
            anchorSet[k] = true;
            // At the top left, where a style-sheet background picture would lie.
            SkinFace::installBackground(icon, Pictures::get(sourceIconPath(k)), Qt::AlignLeft | Qt::AlignTop);
        } else {
            icon->hide();
        }
    }

    const QList<int> paired = PairedInputChannels();
    const QList<int> unpaired = UnpairedInputChannels();
    for (int j = 0; j < InputCount; ++j) {
        if (!inputsDrawn.contains(j))
            continue;
        int source = -1;
        QVector<QPointF> path;
        if (j < FirstAnalogInput) {
            source = j;
            const QLabel *caption = inputCaptions[j];
            const int c = centreY(caption);
            path << QPointF(120, c + 10) << QPointF(caption->x() + caption->width(), c + 10);
        } else {
            source = paired.contains(j) ? 3 : unpaired.contains(j) ? 4 : -1;
            const CH_Map_Button *b = inputButtons[j - FirstAnalogInput];
            const int c = centreY(b);
            path << QPointF(b->x(), c) << QPointF(b->x() + b->width(), c);
        }
        path << inputPinE(j) << inputPinF(j);
        // A line starts at its source icon only when that icon is shown.
        if (source >= 0 && anchorSet[source])
            path.prepend(QPointF(sourceAnchors[source]));
        QVector<QPointF> segments;
        appendPath(segments, path);
        inputLines.append(segments);
        inputLineChannels.append(j);
    }
}

void PrintForm::buildOutputDiagram()
{
    for (int k = 0; k < OutputCount; ++k) {
        const int r = 15 - k;
        const bool shown = outputsDrawn.contains(k);

        auto *caption = new QLabel(outputNames[k], this);
        caption->setObjectName(QStringLiteral("CFP_Out_Caption_%1").arg(k));
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(700, 1565 + 35 * r, 50, 20);
        caption->setProperty("diagramCaption", true);
        outputCaptions[k] = caption;

        auto *position = new CH_Map_Button(this, CH_Map_Button::ShowOnly());
        position->setObjectName(QStringLiteral("CFP_Out_TypeName_%1").arg(k));
        position->setGeometry(750, 1575 + 35 * r, 62, 20);
        position->channel = k;
        position->side = OutputSide;
        position->updateText();
        position->setBlocked(true);
        outputButtons[k] = position;

        auto *amp = new AMP_Button(this);
        amp->setObjectName(QStringLiteral("CFP_Out_AMP_%1").arg(k));
        amp->setGeometry(position->x() + 70, position->y(), 60, 20);
        ampButtons[k] = amp;

        auto *spk = new SPK_Button(this);
        spk->setObjectName(QStringLiteral("CFP_Out_SPK_%1").arg(k));
        spk->setGeometry(amp->x() + 70, amp->y(), 60, 20);
        spkButtons[k] = spk;

        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("CFP_Out_Icon_%1").arg(k));
        icon->setGeometry(spk->x() + 80, spk->y() - 6, 32, 32);
        QPixmap picture = Pictures::get(skinRoot + QStringLiteral("ConfigPrint/Speaker_ico"));
        picture.setDevicePixelRatio(2); // drawn at twice the size for the paper; the table's copy keeps 1
        icon->setPixmap(picture);
        outputIcons[k] = icon;

        for (QWidget *w : {static_cast<QWidget *>(caption), static_cast<QWidget *>(position), static_cast<QWidget *>(amp),
                           static_cast<QWidget *>(spk), static_cast<QWidget *>(icon)})
            w->setVisible(shown);
    }

    for (int k = 0; k < OutputCount; ++k) {
        if (!outputsDrawn.contains(k))
            continue;
        const int c = centreY(outputButtons[k]);
        const qreal x = outputIcons[k]->x();
        QVector<QPointF> segments;
        appendPath(segments, {outputPinG(15 - k), outputPinH(15 - k), QPointF(outputCaptions[k]->x(), c), QPointF(x, c)});
        segments << QPointF(x, c) << QPointF(x - 6, c - 4) << QPointF(x, c) << QPointF(x - 6, c + 4);
        outputLines.append(segments);
    }

    // Taken when first painted, so that their decoding, on a worker, overlaps the build.
    logoPath = skinRoot + QStringLiteral("ConfigPrint/Print_Logo");
    devicePath = skinRoot + QStringLiteral("ConfigPrint/MacPic");
}

void PrintForm::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#ffffff")));
    painter.drawRect(0, 0, width(), height());

    if (!logoPath.isEmpty()) {
        logoPicture = Pictures::get(logoPath);
        logoPath.clear();
    }
    if (!logoPicture.isNull())
        painter.drawPixmap(QRect(860, 10, 120, 25), logoPicture);
    // The device picture lies on the second page, which the window does not show as it opens: it
    // is taken by the first paint that reaches it (a scroll, the paper), and decoded on a worker
    // once the first paint is over, so that the opening neither decodes it nor shares the
    // processor with its decoding.
    const QRect deviceArea(270, 1580, 420, 520);
    if (!devicePath.isEmpty()) {
        if (event->region().intersects(deviceArea)) {
            devicePicture = Pictures::get(devicePath);
            devicePath.clear();
        } else if (!devicePrefetched) {
            devicePrefetched = true;
            QTimer::singleShot(0, this, [this] {
                if (!devicePath.isEmpty())
                    Pictures::prefetch({devicePath});
            });
        }
    }
    if (!devicePicture.isNull())
        painter.drawPixmap(deviceArea, devicePicture);

    const QColor ink(QStringLiteral("#4c4c4c"));
    for (int i = 0; i < inputLines.size(); ++i) {
        painter.setPen(QPen(ink, 1, inputPenStyle(inputLineChannels[i]), Qt::SquareCap, Qt::BevelJoin));
        painter.drawLines(inputLines[i]);
    }
    painter.setPen(QPen(ink, 1, Qt::SolidLine));
    for (const QVector<QPointF> &line : outputLines)
        painter.drawLines(line);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#ededed")));
    painter.drawRect(0, 1450, width(), 10);
}
