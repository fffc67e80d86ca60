#pragma once

#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"

#include <QCoroTask>
#include <QHash>
#include <QLineEdit>
#include <QValidator>
#include <QVariant>
#include <QWidget>

#include <optional>

class ClockTimer;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

// Equal-width segments of one choice; a tap on the chosen one reports nothing.
class FocusSegments : public QWidget
{
    Q_OBJECT
public:
    FocusSegments(const FocusPalette &palette, const QList<QPair<QVariant, QString>> &options, QWidget *parent = nullptr);
    void setSelected(const QVariant &value);
    QVariant selected() const { return m_selected; }
    QPushButton *segment(const QVariant &value) const;

Q_SIGNALS:
    void chosen(const QVariant &value);

private:
    void restyle();
    FocusPalette m_palette;
    QList<QPair<QVariant, QPushButton *>> m_buttons;
    QVariant m_selected;
};

// Lets only Western, Arabic-Indic and Persian digits in, four at most; the value is good when
// it reads as minutes within the bounds.
class FocusMinuteValidator : public QValidator
{
public:
    FocusMinuteValidator(int min, int max, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    int m_min;
    int m_max;
};

// A labelled minutes field with its range message.
class FocusMinuteField : public QWidget
{
    Q_OBJECT
public:
    FocusMinuteField(const QString &key, const QString &label, int min, int max, const FocusPalette &palette,
                     QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    int min() const { return m_min; }
    int max() const { return m_max; }
    // Shows the range message when the text is not a value of the range.
    bool check();

private:
    QLineEdit *m_edit;
    QLabel *m_error;
    int m_min;
    int m_max;
};

// Half-hour steps of a goal: minus, the goal in words, plus. A tap steps once; holding a button
// steps every 90 ms until it is let go or the count reaches 1 or the maximum.
class FocusGoalStepper : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 90;
    static constexpr int kLongPressMs = 400;

    FocusGoalStepper(const FocusPalette &palette, QWidget *parent = nullptr);
    void setValue(int steps, int max);
    int value() const { return m_value; }
    bool repeating() const;
    QPushButton *minus() const { return m_minus; }
    QPushButton *plus() const { return m_plus; }
    QString text() const;

Q_SIGNALS:
    void changed(int steps);

private:
    bool canStep(int delta) const { return m_value + delta >= 1 && m_value + delta <= m_max; }
    void step(int delta);
    void press(int delta);
    void release();
    void stop();
    void restyle();
    FocusPalette m_palette;
    QPushButton *m_minus;
    QPushButton *m_plus;
    QLabel *m_text;
    ClockTimer *m_hold;
    ClockTimer *m_repeat;
    int m_value = 1;
    int m_max = 1;
    int m_delta = 0;
    bool m_held = false;
};

// The one screen a timer is made or changed on: kind, name, emoji, colour, phase lengths,
// rounds, auto-starts and goal. Nothing is stored until save; a second save while the first
// is away is ignored.
class FocusEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Result { saved, deleted };

    FocusEditor(std::optional<FocusTimer> timer, const FocusPalette &palette, bool dialog, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    FocusSegments *kindSegments() const { return m_kind; }
    FocusSegments *goalSegments() const { return m_goalPeriod; }
    FocusGoalStepper *goalStepper() const { return m_goal; }
    // "focus-min", "short-min", "long-min" or "countdown-min".
    FocusMinuteField *minuteField(const QString &key) const { return m_fields.value(key); }
    bool saving() const { return m_saving; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> save();
    QCoro::Task<> remove();
    void rebuild();
    FocusMinuteField *addField(const QString &key, const QString &label, int min, int max, int seconds);

    std::optional<FocusTimer> m_timer;
    FocusPalette m_palette;
    FocusFunName m_funName;
    FocusKind m_kindValue;
    std::optional<QString> m_emoji;
    std::optional<QString> m_color;
    int m_rounds;
    bool m_autoBreaks;
    bool m_autoFocus;
    FocusGoalDraft m_goalDraft;
    bool m_saving = false;

    QLineEdit *m_name;
    FocusSegments *m_kind;
    FocusSegments *m_goalPeriod;
    FocusGoalStepper *m_goal;
    QHash<QString, FocusMinuteField *> m_fields;
    QHash<QString, QString> m_initialTexts;
    QWidget *m_pomodoroGroup;
    QWidget *m_countdownGroup;
    QLabel *m_roundsValue;
    QPushButton *m_roundsMinus;
    QPushButton *m_roundsPlus;
    QList<QToolButton *> m_emojiCells;
    QList<QToolButton *> m_swatches;
    QPushButton *m_save;
    QPushButton *m_delete = nullptr;
};

// The 24 emoji of the editor's grid and its eight swatch colours.
const QStringList &focusEditorEmoji();
const QStringList &focusEditorSwatches();

// Opens the editor (a sheet on a phone, a dialog on a tablet); none when it closed otherwise.
// A new timer while 100 exist is refused with the limit toast before anything opens.
QCoro::Task<std::optional<FocusEditor::Result>> showFocusEditor(QWidget *context, std::optional<FocusTimer> timer = std::nullopt);
