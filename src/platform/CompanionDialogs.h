#pragma once

#include <QDate>
#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QCalendarWidget;
class QSpinBox;

// The companion library's own dialogs. The library builds and runs them; tests drive them directly or
// through the library while they are open.
namespace platform {

// Digit settings of a seven-segment field: zero mode 0…3, Shift 0…Keta−1, zero fill 0…Keta.
// Object names: "ZeroMode(0)"…"ZeroMode(3)", "Shift", "FillZero".
class DigitSettingsDialog : public QDialog {
    Q_OBJECT
public:
    DigitSettingsDialog(std::int16_t keta, std::int16_t zeroMode, std::int16_t shift, std::int16_t fillZero,
                        QWidget *parent = nullptr);

    // A zero mode outside 0…3 came in unchecked: it stays as it was unless the user picks one.
    std::int16_t zeroMode() const;
    std::int16_t shift() const;
    std::int16_t fillZero() const;

private:
    std::int16_t m_zeroModeIn;
    QButtonGroup *m_zeroModes;
    QSpinBox *m_shift;
    QSpinBox *m_fillZero;
};

// The version dialog: the text (CR LF line ends) and an OK button.
class VersionDialog : public QDialog {
    Q_OBJECT
public:
    explicit VersionDialog(const QString &text, QWidget *parent = nullptr);
    QString shownText() const;

private:
    QString m_text;
};

// A calendar to choose a date, opening at today. Object name of the calendar: "Calendar".
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatePickerDialog(QWidget *parent = nullptr);
    QDate selectedDate() const;
    void setSelectedDate(const QDate &date);

private:
    QCalendarWidget *m_calendar;
};

} // namespace platform
