#pragma once

#include <QSpinBox>
#include <QString>

#include <functional>

class QRegularExpressionValidator;

// Display types of NumSpin; setType and type() take and give them as ints. The delay types
// are the delay unit codes (DelayUnitMs, DelayUnitCm, DelayUnitInch).
enum NumSpinType {
    SpinQ = 0,           // Q of a bandwidth index
    SpinInteger = 1,     // plain integer (Hz)
    SpinDecimal = 2,     // (v - offset) / step, 1 decimal
    SpinStepped = 3,     // trunc(v / step) - offset
    SpinDelayMs = 4,     // delay in ms (samples)
    SpinDelayCm = 5,     // delay in cm
    SpinDelayInch = 6,   // delay in inches
    SpinFrequency = 7,   // frequency on the 241-point grid when stepped
    SpinDescending = 9,  // (offset - v) / step
    SpinDb = 10,         // v - offset "dB"
    SpinLevel = 11,      // plain integer (level)
    SpinDegrees = 13,    // (v - offset) * 2 "°"
    SpinCelsius = 18,    // v "°C"
};

// The numeric entry of the program. It holds the device's raw integer value and shows it in
// the user's unit, chosen by a display type (NumSpinType).
// Typed text is read back through the same type, never through the integer parser of the base.
class NumSpin : public QSpinBox
{
    Q_OBJECT

public:
    explicit NumSpin(QWidget *parent = nullptr);

    void setType(int type, bool reapply = false);
    int type() const { return m_type; }
    void setRange(int min, int max);
    void setStep(double step);
    double step() const { return m_step; }
    void setOffset(double offset);
    int offset() const { return m_offset; }

    // Sets a value given by the program; one outside the range also shows a warning, a
    // passing one: the call returns at once, one refresh warns once, and a later warning
    // replaces the one still shown.
    void setValueChecked(int v);
    // Reads the editor's text, stores it and reports it with spinValue_Changed.
    void commitText();
    // True while spinValue_Changed reports a commit of text the user did not edit: the box
    // shows the value it was given (bounded when that lay outside the range), so a receiver
    // that stores it would only write back its own bounded copy.
    bool isCommittingUnedited() const { return m_committingUnedited; }
    void stepUpTyped();
    void stepDownTyped();
    void setTextColor(const QString &color);

    // Display text of a raw value, and raw value of a text, under the current type.
    QString textFromValue(int v) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
    void stepBy(int steps) override;

    // Replaces the range warning box; for tests. Called once for each warning the user would
    // see: for the first out-of-range value of a refresh, not for the others it finds.
    static void setRangeWarningHandler(std::function<void(const QString &title, const QString &text)> handler);
    // The range warning on screen, or null.
    static QWidget *rangeWarning();

    int channel = -1; // the owner's channel or row, sent with spinValue_Changed

signals:
    void spinClicked();
    void spinFocusOut();
    void spinValue_Changed(int value, int channel = -1);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int typedValue(const QString &text) const;
    int gridStep(int v, bool up) const;
    double divisor() const;
    bool isTypedText(const QString &text) const;

    QRegularExpressionValidator *m_validator;
    int m_type = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    double m_step = 0;
    int m_offset = 0;
    bool m_stepUp = false;
    bool m_edited = false; // the user typed since the box took focus or since the last commit
    QString m_typedText;   // the editor's text after the user's last change
    bool m_committingUnedited = false;
};
