#include "controls/NumSpin.h"

#include "device/ValueHelpers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <climits>
#include <cmath>

namespace {

std::function<void(const QString &, const QString &)> &rangeWarningHandler()
{
    static std::function<void(const QString &, const QString &)> handler;
    return handler;
}

QPointer<QMessageBox> &rangeWarningBox()
{
    static QPointer<QMessageBox> box;
    return box;
}

// Alive from the first out-of-range value of a refresh until control is back in the event
// loop that ran it: a deferred delete ends exactly there (and test runners carry those out
// between tests), so one refresh gives one warning however many values it finds.
QPointer<QObject> &warningBatch()
{
    static QPointer<QObject> batch;
    return batch;
}

// What a box accepts as typed text. One validator serves every box: each box's own compiled the
// pattern again, for each of the dozens of boxes a window shows.
const QRegularExpressionValidator &typedTextValidator()
{
    static const auto *validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}.?[0-9]{0,9}")));
    return *validator;
}

// The window the warning on screen stands over.
QPointer<QWidget> &rangeWarningWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Puts the warning over its window: the window system keeps it above as the window's transient
// child, and a modal window lets it through when it is that window's (a modal window blocks
// every window but its own transient children). The box has no parent widget, so the window's
// style rules do not reach it.
void placeOver(QWidget *box, QWidget *window)
{
    QWindow *handle = box->windowHandle();
    if (handle && window->windowHandle())
        handle->setTransientParent(window->windowHandle());
    if (window->isVisible())
        box->move(window->frameGeometry().center() - box->rect().center());
}

// The window a warning stands over: the window of the box that found the value, unless a
// modal window blocks it; then the modal window, so that the warning can be answered at once.
QWidget *warningWindow(const QWidget *source)
{
    QWidget *own = source->window();
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return own;
    // A window opened from the modal one is not blocked by it.
    for (const QWidget *w = own; w; w = w->parentWidget()) {
        if (w == modal)
            return own;
    }
    if (modal->windowModality() == Qt::WindowModal) {
        // A window-modal one blocks only the windows it was opened from.
        for (const QWidget *w = modal->parentWidget(); w; w = w->parentWidget()) {
            if (w->window() == own)
                return modal;
        }
        return own;
    }
    return modal;
}

// Keeps the warning where it can be seen and answered: above its window, which a window filled
// before it is shown (a dialog's first refresh) would otherwise cover; over a modal window that
// opens while it stands, which would otherwise block it until that window closed; and over its
// own window again once that modal window has gone.
class KeepAbove : public QObject
{
public:
    KeepAbove(QWidget *box, QWidget *own, QWidget *over)
        : QObject(box)
        , box(box)
        , own(own)
    {
        own->installEventFilter(this);
        watch(over);
        if (QWindow *handle = box->windowHandle())
            handle->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == over && event->type() == QEvent::Show) {
            // The window reaches the screen after this event.
            QMetaObject::invokeMethod(
                box,
                [box = box, window = over] {
                    if (!box->isVisible() || !window || !window->isVisible())
                        return;
                    placeOver(box, window);
                    box->raise();
                },
                Qt::QueuedConnection);
        } else if ((watched == box->windowHandle() && event->type() == QEvent::WindowBlocked)
                   || (watched == over && over != own && event->type() == QEvent::Hide)) {
            // Once the modal window's state has settled.
            QMetaObject::invokeMethod(this, &KeepAbove::follow, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void watch(QWidget *window)
    {
        if (over && over != own)
            over->removeEventFilter(this);
        over = window;
        rangeWarningWindow() = window;
        if (window && window != own)
            window->installEventFilter(this);
    }

    void follow()
    {
        if (!box->isVisible())
            return;
        QWidget *target = own ? warningWindow(own) : QApplication::activeModalWidget();
        if (!target || target == over)
            return;
        watch(target);
        placeOver(box, target);
        box->raise();
    }

    QWidget *box;
    QPointer<QWidget> own; // the window whose refresh raised the warning
    QPointer<QWidget> over;
};

// Shown without a loop of its own, so the refresh that found the value goes on and nothing
// else runs inside it; one at a time: a later warning shows the same box again, or replaces it
// when it must stand over another window.
void showRangeWarning(const QWidget *source, const QString &title, const QString &text)
{
    if (warningBatch())
        return;
    warningBatch() = new QObject;
    warningBatch()->deleteLater();
    if (rangeWarningHandler()) {
        rangeWarningHandler()(title, text);
        return;
    }
    QWidget *window = warningWindow(source);
    QPointer<QMessageBox> &box = rangeWarningBox();
    if (box && rangeWarningWindow() != window) {
        box->close(); // deletes itself
        box = nullptr;
    }
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Yes);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->winId(); // its native window, to be made the window's transient child before it shows
        new KeepAbove(box, source->window(), window);
        placeOver(box, window);
        box->show();
        placeOver(box, window); // the box has its size now
    } else {
        box->setWindowTitle(title);
        box->setText(text);
        box->show();
    }
    box->raise();
}

// Truncation toward zero that cannot overflow an int however large the typed number is.
int truncToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= double(INT_MAX))
        return INT_MAX;
    if (x <= double(INT_MIN))
        return INT_MIN;
    return int(std::trunc(x));
}

constexpr double InchesPerMetre = 3.2808 * 12;

// Milliseconds of a raw delay; the range maximum counts as exactly 20 ms.
double delayMs(int v, int maximum)
{
    return v == maximum ? 20.0 : v / 96.0;
}

int msToSamples(double ms, int maximum)
{
    if (ms >= 20.0)
        return maximum;
    return truncToInt(ms * 96 + 0.5);
}

} // namespace

NumSpin::NumSpin(QWidget *parent)
    : QSpinBox(parent)
{
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFocusPolicy(Qt::ClickFocus);
    // The value changes only when the user commits; the typed text is read by the type.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_edited = true;
        m_typedText = text;
    });
    // Any other value than the one given (set by the program or stepped) replaces it.
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_hasGiven || v != qBound(m_minimum, m_given, m_maximum)) {
            m_hasGiven = false;
            m_valueMoved = true;
        }
    });
}

bool NumSpin::isTypedText(const QString &text) const
{
    // A value the program set since then has replaced what the user typed.
    return m_edited && text == m_typedText;
}

void NumSpin::setRangeWarningHandler(std::function<void(const QString &, const QString &)> handler)
{
    rangeWarningHandler() = std::move(handler);
}

QWidget *NumSpin::rangeWarning()
{
    QMessageBox *box = rangeWarningBox();
    return box && box->isVisible() ? box : nullptr;
}

void NumSpin::setType(int type, bool reapply)
{
    m_type = type;
    if (reapply) {
        m_edited = false;
        setValue(value());
    }
}

void NumSpin::setRange(int min, int max)
{
    m_minimum = min;
    m_maximum = max;
    QSpinBox::setRange(min, max);
}

void NumSpin::setStep(double step)
{
    m_step = step;
    setSingleStep(truncToInt(step));
}

void NumSpin::setOffset(double offset)
{
    m_offset = truncToInt(offset);
}

double NumSpin::divisor() const
{
    // A step of 0 (never set) would divide by zero; show the unscaled number instead.
    return m_step == 0 ? 1.0 : m_step;
}

QString NumSpin::textFromValue(int v) const
{
    switch (m_type) {
    case SpinQ:
        return QString::number(QOfIndex(v), 'f', 3);
    case SpinDecimal:
        return QString::number((v - m_offset) / divisor(), 'f', 1);
    case SpinStepped:
        return QString::number(std::trunc(v / divisor()) - m_offset, 'g', 6);
    case SpinDelayMs:
        return QString::number(RoundHalfUp(delayMs(v, m_maximum), 3), 'f', 3);
    case SpinDelayCm:
        return QString::number(RoundHalfUp(delayMs(v, m_maximum) * SpeedOfSound * 100, 0), 'g', 6);
    case SpinDelayInch: {
        const double inches = v == m_maximum
            ? SpeedOfSound * 20 * InchesPerMetre + 0.5
            : v / 96.0 * SpeedOfSound * InchesPerMetre;
        return QString::number(RoundHalfUp(inches, 0), 'g', 6);
    }
    case SpinDescending:
        return QString::number((m_offset - v) / divisor(), 'g', 6);
    case SpinDb:
        return QString::number(v - m_offset) + QStringLiteral("dB");
    case SpinDegrees:
        return QString::number((v - m_offset) * 2) + QChar(0x00B0);
    case SpinCelsius:
        return QString::number(v) + QChar(0x00B0) + QLatin1Char('C');
    default: // SpinInteger, SpinFrequency, SpinLevel
        return QString::number(v);
    }
}

int NumSpin::typedValue(const QString &text) const
{
    const double x = ParseNumber(text);
    switch (m_type) {
    case SpinQ:
        return QToIndex(x);
    case SpinDecimal:
        return truncToInt(x * m_step + m_offset);
    case SpinStepped:
        return truncToInt((x + m_offset) * m_step);
    case SpinDelayMs:
        if (x < 0)
            return 0;
        return msToSamples(x, m_maximum);
    case SpinDelayCm: {
        const double metres = x / 100;
        if (metres > 20 * SpeedOfSound)
            return m_maximum;
        if (metres < 0)
            return 0;
        return msToSamples(metres / SpeedOfSound, m_maximum);
    }
    case SpinDelayInch:
        if (x > 20 * SpeedOfSound * InchesPerMetre)
            return m_maximum;
        if (x < 0)
            return 0;
        return msToSamples(x / InchesPerMetre / SpeedOfSound, m_maximum);
    case SpinDescending:
        return truncToInt(m_offset - x);
    case SpinDb:
        return truncToInt(std::trunc(x) + m_offset); // added before the int conversion: no overflow
    case SpinDegrees:
        return truncToInt(x) / 2 + m_offset;
    default: // SpinInteger, SpinFrequency, SpinLevel, SpinCelsius
        return truncToInt(x);
    }
}

int NumSpin::valueFromText(const QString &text) const
{
    // Every path of the base class that reads the editor (focus out, Return, a key step after
    // typing) comes here. A text the user did not touch is the display of the held value:
    // reading it back through a rounded unit would change a value nobody edited.
    if (!isTypedText(text) && text == textFromValue(value()))
        return value();
    return typedValue(text);
}

QValidator::State NumSpin::validate(QString &text, int &pos) const
{
    return typedTextValidator().validate(text, pos);
}

void NumSpin::stepBy(int steps)
{
    // The standard keys and the wheel read any typed text first; what they leave is the
    // display of the held value, no longer an edit.
    const int before = value();
    QSpinBox::stepBy(steps);
    m_edited = false;
    if (value() != before)
        m_stepped = true;
}

void NumSpin::setValueChecked(int v)
{
    if (v > m_maximum || v < m_minimum) {
        showRangeWarning(this, tr("警告"), tr("Pos数据错误！"));
    }
    m_edited = false;
    m_stepped = false;
    setValue(v);
    m_given = v;
    m_hasGiven = true;
    m_valueMoved = false;
}

void NumSpin::commitText()
{
    const QString text = lineEdit()->text();
    const bool typed = isTypedText(text);
    const bool untouched = !typed && !m_stepped && !m_valueMoved;
    m_edited = false;
    m_stepped = false;
    m_valueMoved = false;
    if (typed) {
        setValue(typedValue(text));
        m_hasGiven = false;
    }
    // Show the held value in the unit again, also when the typed text was clamped.
    setValue(value());
    m_committingUnedited = untouched;
    emit spinValue_Changed(untouched ? givenValue() : value(), channel);
    m_committingUnedited = false;
}

int NumSpin::gridStep(int v, bool up) const
{
    if (v <= 50)
        return up ? v + 1 : v - 1;
    const int i = FreqToGridIndex(v);
    int next;
    if (up)
        next = i >= FreqGridSize - 1 ? FreqGridSize - 1 : i + 1;
    else
        next = i <= 1 ? 1 : i - 1;
    return truncToInt(freqGrid[size_t(next)]);
}

void NumSpin::stepUpTyped()
{
    stepTyped(true);
}

void NumSpin::stepDownTyped()
{
    stepTyped(false);
}

void NumSpin::stepTyped(bool up)
{
    m_stepUp = up;
    const int v = value();
    const int sign = up ? 1 : -1;
    int next;
    switch (m_type) {
    case SpinFrequency:
        next = up ? qMin(gridStep(v, true), m_maximum) : qMax(gridStep(v, false), m_minimum);
        break;
    case SpinDescending:
        next = v - sign; // the shown number rises as the value falls
        break;
    case SpinStepped:
        next = truncToInt(v + sign * m_step);
        break;
    default:
        next = v + sign;
        break;
    }
    m_edited = false;
    m_stepped = false;
    m_hasGiven = false;
    setValue(next);
    m_valueMoved = false;
    emit spinValue_Changed(value(), channel);
}

void NumSpin::setTextColor(const QString &color)
{
    setStyleSheet(QStringLiteral("color:") + color);
}

void NumSpin::focusInEvent(QFocusEvent *event)
{
    if (hasFocus()) {
        m_edited = false;
        m_stepped = false;
        m_valueMoved = false;
        QTimer::singleShot(20, this, [this] {
            if (hasFocus())
                selectAll();
        });
        emit spinClicked();
    }
    QSpinBox::focusInEvent(event);
}

void NumSpin::focusOutEvent(QFocusEvent *event)
{
    if (!hasFocus()) {
        commitText();
        emit spinFocusOut();
    }
    QSpinBox::focusOutEvent(event);
}

void NumSpin::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QSpinBox::wheelEvent(event);
    else
        event->ignore();
}

void NumSpin::keyPressEvent(QKeyEvent *event)
{
    // Return commits like leaving the box (the main window normally takes these keys first).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitText();
    QSpinBox::keyPressEvent(event);
}
