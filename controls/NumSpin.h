#pragma once

#include <QSpinBox>
#include <QString>

#include <functional>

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
    // replaces the one still shown. The warning stands over the box's window (also one shown
    // after this refresh), or over the modal window that blocks it, where it can be answered.
    void setValueChecked(int v);
    // Reads the editor's text, stores it and reports it with spinValue_Changed. A box the user
    // neither typed into nor stepped reports the value it was given, also one it shows bounded,
    // so a receiver that stores what it is told leaves the stored value as it was.
    void commitText();
    // True while spinValue_Changed reports such an untouched commit; receivers that do more
    // than store the value (derived writes, program state) do nothing then.
    bool isCommittingUnedited() const { return m_committingUnedited; }
    // The value last given by setValueChecked, as given (not bounded to the range), while the
    // box still holds it.
    int givenValue() const { return m_hasGiven ? m_given : value(); }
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
    // One typed step up or down, as the wheel and the arrow keys give it.
    void stepTyped(bool up);
    double divisor() const;
    bool isTypedText(const QString &text) const;

    int m_type = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    double m_step = 0;
    int m_offset = 0;
    bool m_stepUp = false;
    bool m_edited = false; // the user typed since the box took focus or since the last commit
    QString m_typedText;   // the editor's text after the user's last change
    bool m_committingUnedited = false;
    bool m_stepped = false;  // stepped by the standard keys or the wheel since the last commit
    bool m_valueMoved = false; // set to another value by the program since focus or the last commit
    int m_given = 0;         // see givenValue()
    bool m_hasGiven = false;
};
