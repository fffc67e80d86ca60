/*
 * Builds the sheet for creating or editing a focus timer, and the small controls it is made of.
 * The editor holds the draft in its own members: controls write a change there and call rebuild(),
 * which pushes the draft back into the kind, emoji, colour, rounds and goal controls. Minute
 * fields and the name are the exception, as their text is read only when saving. The segment row
 * and the goal stepper report a wish by signal and change their look once the owner hands the
 * value back. Saving checks the visible fields, awaits the provider and closes the route with a
 * result, which showFocusEditor() turns into its return value.
 */
#include "features/productivity/focus/ui/focus_editor.h"

#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "services/toast.h"
#include "toolkit/modal_route.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "widgets/common/sheet_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

// Keeps the alpha channel, so a translucent colour survives the trip into a style sheet: half
// transparent black becomes #80000000.
QString hex(const QColor &c) { return c.name(QColor::HexArgb); }

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// Accepts ASCII digits as well as the Arabic-Indic (U+0660 to U+0669) and extended Arabic-Indic
// (U+06F0 to U+06F9) ones, so minutes can be typed with those keyboards too. Other Unicode digits
// are turned down.
bool isMinuteDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9);
}

QLabel *smallLabel(const QString &text, const FocusPalette &palette, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from guessing that a label holding angle brackets is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(hex(palette.dim())));
    return label;
}

QString roundButtonStyle(const FocusPalette &palette)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: 20px; font-weight: 700; padding: 2px 10px; }"
                          "QPushButton:disabled { color: %2; }")
        .arg(hex(palette.brand()), hex(palette.faint()));
}

} // namespace

// Built once and returned by reference. Entries are strings because an emoji takes more than one
// UTF-16 unit in most cases here; the split relies on exactly one space between neighbours, as a
// double space would give an empty cell.
const QStringList &focusEditorEmoji()
{
    static const QStringList emoji = QString::fromUtf8("🍅 🐝 🦥 🐢 🥕 🦉 🍜 🦔 🐰 🐱 🥭 📚 🧠 💻 ✍️ 🎨 🎧 🏃 🧘 ☕ 🌱 🚀 ⭐ 🔥").split(u' ');
    return emoji;
}

// The order matters: rebuild() pairs entry i with the swatch button i that the editor's
// constructor made from this same list.
const QStringList &focusEditorSwatches()
{
    static const QStringList colors{QStringLiteral("#FF6B57"), QStringLiteral("#FF9F43"), QStringLiteral("#FBBF24"),
                                    QStringLiteral("#34D399"), QStringLiteral("#2DD4BF"), QStringLiteral("#60A5FA"),
                                    QStringLiteral("#A78BFA"), QStringLiteral("#F472B6")};
    return colors;
}

// Makes one checkable button per option, all of equal width. An option with an invalid QVariant
// stands for "no choice" and gets the object name segment-none. The row emits chosen() and leaves
// m_selected alone, so the owner has to answer with setSelected().
FocusSegments::FocusSegments(const FocusPalette &palette, const QList<QPair<QVariant, QString>> &options, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("segments"));
    setStyleSheet(QStringLiteral("#segments { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(hex(palette.field()), hex(palette.tileBorder())));
    for (const auto &[value, label] : options) {
        auto *b = new QPushButton(label, this);
        b->setObjectName(QStringLiteral("segment-") + (value.isValid() ? value.toString() : QStringLiteral("none")));
        b->setCursor(Qt::PointingHandCursor);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1);
        // A copy of its own for the click handler, which runs long after the options list may be
        // gone.
        const QVariant v = value;
        connect(b, &QPushButton::clicked, this, [this, v] {
            // Qt has already unchecked a checkable button when its click on the current segment
            // arrives. Restyling checks it again, and no signal goes out because nothing changed.
            if (v == m_selected) {
                restyle();
                return;
            }
            Haptics::selectionClick();
            Q_EMIT chosen(v);
        });
        m_buttons.append({value, b});
    }
    restyle();
}

// Does not emit chosen(), so an owner can call it from its own chosen() handler without a loop.
void FocusSegments::setSelected(const QVariant &value)
{
    m_selected = value;
    restyle();
}

// Finds the button by value, with an invalid QVariant matching the "no choice" option. Returns
// null for a value that was not among the options.
QPushButton *FocusSegments::segment(const QVariant &value) const
{
    for (const auto &[v, b] : m_buttons)
        if (v == value)
            return b;
    return nullptr;
}

// Sets the checked state and style of every button from m_selected, which is what keeps the choice
// exclusive: there is no button group to do it. A value that matches no option leaves all of them
// unchecked.
void FocusSegments::restyle()
{
    const QColor on = withAlpha(m_palette.brand(), m_palette.paper ? 0.16 : 0.22);
    for (const auto &[v, b] : m_buttons) {
        const bool selected = v == m_selected;
        b->setChecked(selected);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 9px; padding: 7px 4px; font-weight: %3; }")
                             .arg(hex(selected ? m_palette.text() : m_palette.dim()), selected ? hex(on) : QStringLiteral("transparent"),
                                  selected ? QStringLiteral("700") : QStringLiteral("500")));
    }
}

FocusMinuteValidator::FocusMinuteValidator(int min, int max, QObject *parent)
    : QValidator(parent)
    , m_min(min)
    , m_max(max)
{
}

// Invalid makes the line edit refuse the keystroke, so that is kept for non-digits and for more
// than four characters. Text that is merely not a usable number yet, such as an empty field, is
// Intermediate and may stay while the user types; check() reports it on saving. With a maximum of
// 1440, four characters are enough for any value in range, while 14400 is refused at its fifth
// digit.
QValidator::State FocusMinuteValidator::validate(QString &input, int &) const
{
    if (input.size() > 4 || !std::all_of(input.cbegin(), input.cend(), isMinuteDigit))
        return Invalid;
    return parseFocusMinutes(input, m_min, m_max) ? Acceptable : Intermediate;
}

// The object name is the field's key, and the error label is filled here once, since its text
// depends only on the range. It stays hidden until check() fails.
FocusMinuteField::FocusMinuteField(const QString &key, const QString &label, int min, int max, const FocusPalette &palette,
                                   QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_error(new QLabel(this))
    , m_min(min)
    , m_max(max)
{
    setObjectName(key);
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel *caption = smallLabel(label, palette, this);
    // Caps the wrapped caption at two lines, with 2 px to spare, so a long translation cannot push
    // the input far down.
    caption->setMaximumHeight(caption->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(caption);
    m_edit->setObjectName(QStringLiteral("minutes"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setValidator(new FocusMinuteValidator(min, max, m_edit));
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    m_edit->setAccessibleName(label);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1.2px solid transparent; border-radius: 10px; padding: 8px; }"
                                         "QLineEdit:focus { border-color: %3; }")
                              .arg(hex(palette.text()), hex(palette.field()), hex(withAlpha(palette.brand(), 0.6))));
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(m_edit, 1);
    auto *unit = new QLabel(t.focusMinUnit(), this);
    unit->setStyleSheet(QStringLiteral("color: %1;").arg(hex(palette.faint())));
    row->addWidget(unit);
    column->addLayout(row);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setText(t.focusRangeError(min, max));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 11px;"));
    m_error->setMaximumHeight(m_error->fontMetrics().lineSpacing() * 3 + 2);
    m_error->hide();
    column->addWidget(m_error);
    // textEdited fires for the user's typing but not for setText(), so a shown error goes away at
    // the first correction and comes back only with the next check().
    connect(m_edit, &QLineEdit::textEdited, m_error, &QWidget::hide);
}

// Shows or hides the error as a side effect, and an empty field is judged by the same parser as
// the validator. Call it only when the user should see the outcome.
bool FocusMinuteField::check()
{
    const bool good = parseFocusMinutes(m_edit->text(), m_min, m_max).has_value();
    m_error->setVisible(!good);
    return good;
}

// A stepper that tells a click from a long press with two timers: m_hold waits once for the long
// press, m_repeat then ticks until release or until the limit is reached. The value itself belongs
// to the owner, who listens to changed() and calls setValue().
FocusGoalStepper::FocusGoalStepper(const FocusPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_minus(new QPushButton(QStringLiteral("−"), this))
    , m_plus(new QPushButton(QStringLiteral("+"), this))
    , m_text(new QLabel(this))
    , m_hold(Clock::instance().createTimer(this))
    , m_repeat(Clock::instance().createTimer(this))
{
    // A plain QWidget subclass paints a style sheet background only with WA_StyledBackground. The
    // selector uses the object name, so the border stays off the buttons and the label inside;
    // renaming the widget would lose the frame.
    setObjectName(QStringLiteral("goal-hours"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#goal-hours { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(hex(palette.field()), hex(palette.tileBorder())));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    m_minus->setObjectName(QStringLiteral("minus"));
    m_plus->setObjectName(QStringLiteral("plus"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(hex(palette.text())));
    row->addWidget(m_minus);
    row->addWidget(m_text, 1);
    row->addWidget(m_plus);
    m_hold->setSingleShot(true);
    for (auto [button, delta] : {std::pair{m_minus, -1}, std::pair{m_plus, 1}}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(roundButtonStyle(palette));
        const int d = delta;
        connect(button, &QPushButton::pressed, this, [this, d] { press(d); });
        connect(button, &QPushButton::released, this, [this] { release(); });
    }
    connect(m_hold, &ClockTimer::timeout, this, [this] {
        // A long press: one step now, then one every 90 ms.
        m_held = true;
        step(m_delta);
        // The step just made may have reached the limit and called stop(). Without this test the
        // repeat timer would be started again with nothing left to step to.
        if (canStep(m_delta))
            m_repeat->start(kRepeatMs);
    });
    connect(m_repeat, &ClockTimer::timeout, this, [this] { step(m_delta); });
    restyle();
}

// Raises max to at least 1 first, because std::clamp needs its lower bound not to exceed the upper
// one. So setValue(0, 0) gives 1 of 1, and setValue(9, 5) gives 5. Emits nothing, which lets the
// owner call it while handling changed().
void FocusGoalStepper::setValue(int steps, int max)
{
    m_max = std::max(1, max);
    m_value = std::clamp(steps, 1, m_max);
    restyle();
}

// True only once a long press has gone over to repeating, not during the wait before it.
bool FocusGoalStepper::repeating() const
{
    return m_repeat->isActive();
}

QString FocusGoalStepper::text() const
{
    return m_text->text();
}

// Emits the wished value and relies on the owner calling setValue() during the emit. At 3 with
// delta 1 it emits 4, the owner sets 4, and the next tick emits 5. If the owner did not answer,
// every tick would emit 4 again. The limit is tested again afterwards because m_value and m_max
// may have moved in between.
void FocusGoalStepper::step(int delta)
{
    if (!canStep(delta)) {
        stop();
        return;
    }
    Haptics::selectionClick();
    // Steps from the value last given, so the owner's answer moves it on.
    Q_EMIT changed(m_value + delta);
    if (!canStep(delta))
        stop();
}

// Only arms the long-press timer; a short click takes its step in release(). Stepping here as well
// would count each click twice.
void FocusGoalStepper::press(int delta)
{
    if (!canStep(delta))
        return;
    stop();
    m_delta = delta;
    m_held = false;
    m_hold->start(kLongPressMs);
}

// Steps only when the press ended while m_hold was still waiting, which means a short click. Both
// flags are read before stop(), since stop() clears them. The timer test also covers a long press
// that hit the limit: stop() has set m_held back to false by then, but m_hold has already fired,
// so no extra step follows.
void FocusGoalStepper::release()
{
    const bool wasHeld = m_held;
    const bool pressing = m_hold->isActive();
    stop();
    if (!wasHeld && pressing)
        step(m_delta);
}

// Ends a press in any phase and may be called when nothing is running. m_delta is left as it is,
// because release() still needs it for the step of a short click.
void FocusGoalStepper::stop()
{
    m_hold->stop();
    m_repeat->stop();
    m_held = false;
}

// Derives text, button states and accessible description from m_value, so the three cannot drift
// apart. A button at its limit is disabled.
void FocusGoalStepper::restyle()
{
    m_text->setText(focusGoalText(CurrentTexts::of(this), m_value));
    m_minus->setEnabled(canStep(-1));
    m_plus->setEnabled(canStep(1));
    const QString value = m_text->text();
    setAccessibleName(CurrentTexts::of(this).focusGoalLabel());
    setAccessibleDescription(value);
}

// Without a timer the editor creates a new one; with a timer it edits a copy, and the provider
// sees nothing until save(). The argument is moved into m_timer and m_goalDraft then reads
// m_timer, so m_timer has to stay declared ahead of it. The parent must be set, as the texts are
// looked up through it.
FocusEditor::FocusEditor(std::optional<FocusTimer> timer, const FocusPalette &palette, bool dialog, QWidget *parent)
    : QWidget(parent)
    , m_timer(std::move(timer))
    , m_palette(palette)
    , m_goalDraft(m_timer.value_or(FocusTimer{}))
{
    setObjectName(QStringLiteral("focusEditor"));
    const AppLocalizations &t = CurrentTexts::of(parent);
    QStringList names;
    for (const FocusTimer &x : focusState().timers())
        names << x.name;
    // The suggestion is picked with the names in use at hand. It serves as the name field's
    // placeholder, as the name when that field is left blank, and as the first emoji of a new
    // timer.
    m_funName = pickFocusFunName(t.focusFunNames(), t.focusKindPomodoro(), names);
    // Source of the starting values for both cases: the timer being edited, or the defaults of a
    // freshly made one that is never stored.
    const FocusTimer shown = m_timer.value_or(FocusTimer::create({}));
    m_kindValue = shown.kind;
    m_emoji = m_timer ? m_timer->emoji : std::optional<QString>(m_funName.emoji);
    m_color = shown.color;
    m_rounds = shown.roundsBeforeLongBreak;
    m_autoBreaks = shown.autoStartBreaks;
    m_autoFocus = shown.autoStartFocus;

    auto *frame = new SheetFrame({palette.sheetBackground(), palette.sheetBorder(), palette.faint()}, dialog, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    QVBoxLayout *content = frame->content();

    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 0, 10, 0);
    auto *title = new QLabel(m_timer ? t.focusEditTimer() : t.focusNewTimer(), frame);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(hex(palette.text())));
    auto *close = new QToolButton(frame);
    close->setObjectName(QStringLiteral("close"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(t.commonClose());
    close->setAccessibleName(t.commonClose());
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(hex(palette.dim())));
    // The route is looked up on click because the editor is built before it is put into a sheet.
    // Closing with an invalid QVariant is what showFocusEditor() reads as no result.
    connect(close, &QToolButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close(QVariant());
    });
    header->addWidget(title, 1);
    header->addWidget(close);
    content->addLayout(header);

    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #bodyInner { background: transparent; }"));
    auto *inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("bodyInner"));
    auto *body = new QVBoxLayout(inner);
    body->setContentsMargins(18, 6, 18, 6);
    body->setSpacing(8);
    scroll->setWidget(inner);
    content->addWidget(scroll, 1);

    m_kind = new FocusSegments(palette,
                               {{int(FocusKind::pomodoro), t.focusKindPomodoro()},
                                {int(FocusKind::stopwatch), t.focusKindStopwatch()},
                                {int(FocusKind::countdown), t.focusKindCountdown()}},
                               inner);
    m_kind->setObjectName(QStringLiteral("kind"));
    // Only the draft kind changes. Fields of the other kinds are hidden rather than destroyed, so
    // minutes typed there are still present when the user switches back.
    connect(m_kind, &FocusSegments::chosen, this, [this](const QVariant &v) {
        m_kindValue = FocusKind(v.toInt());
        rebuild();
    });
    body->addWidget(m_kind);

    body->addWidget(smallLabel(t.commonName(), palette, inner));
    m_name = new QLineEdit(inner);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMaxLength(120);
    m_name->setPlaceholderText(m_funName.name);
    m_name->setText(m_timer ? m_timer->name : QString());
    m_name->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1.2px solid transparent; border-radius: 10px; padding: 9px; }"
                                         "QLineEdit:focus { border-color: %3; }")
                              .arg(hex(palette.text()), hex(palette.field()), hex(withAlpha(palette.brand(), 0.6))));
    // A name in a right-to-left script reads that way as soon as it holds text.
    connect(m_name, &QLineEdit::textChanged, m_name, [this](const QString &text) {
        const QString trimmed = text.trimmed();
        m_name->setLayoutDirection(trimmed.isEmpty() ? layoutDirection() : (trimmed.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight));
    });
    connect(m_name, &QLineEdit::returnPressed, this, [this] { Detached::start(save(), kTag); });
    body->addWidget(m_name);

    body->addWidget(smallLabel(t.focusEmojiLabel(), palette, inner));
    auto *emojiBox = new QWidget(inner);
    auto *emojiGrid = new QGridLayout(emojiBox);
    emojiGrid->setContentsMargins(0, 0, 0, 0);
    emojiGrid->setSpacing(6);
    // Six cells to a row: the cell with index 7 goes to row 1, column 1. Each handler keeps its
    // own copy of the emoji, and rebuild() unchecks the cell chosen before.
    for (qsizetype i = 0; i < focusEditorEmoji().size(); ++i) {
        auto *cell = new QToolButton(emojiBox);
        const QString e = focusEditorEmoji().at(i);
        cell->setObjectName(QStringLiteral("emoji-%1").arg(i));
        cell->setText(e);
        cell->setAccessibleName(e);
        cell->setCheckable(true);
        cell->setFixedSize(40, 40);
        cell->setCursor(Qt::PointingHandCursor);
        connect(cell, &QToolButton::clicked, this, [this, e] {
            Haptics::selectionClick();
            m_emoji = e;
            rebuild();
        });
        emojiGrid->addWidget(cell, int(i / 6), int(i % 6));
        m_emojiCells.append(cell);
    }
    body->addWidget(emojiBox);

    body->addWidget(smallLabel(t.focusColorLabel(), palette, inner));
    auto *swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(10);
    for (const QString &c : focusEditorSwatches()) {
        auto *swatch = new QToolButton(inner);
        // Drops the leading # from the colour, giving names such as swatch-FF6B57.
        swatch->setObjectName(QStringLiteral("swatch-") + c.mid(1));
        swatch->setAccessibleName(c);
        swatch->setCheckable(true);
        swatch->setFixedSize(32, 32);
        swatch->setCursor(Qt::PointingHandCursor);
        connect(swatch, &QToolButton::clicked, this, [this, c] {
            Haptics::selectionClick();
            // The chosen swatch again: no colour.
            m_color = m_color && m_color->compare(c, Qt::CaseInsensitive) == 0 ? std::nullopt : std::optional<QString>(c);
            rebuild();
        });
        swatchRow->addWidget(swatch);
        m_swatches.append(swatch);
    }
    swatchRow->addStretch();
    body->addLayout(swatchRow);

    m_pomodoroGroup = new QWidget(inner);
    auto *pomodoro = new QVBoxLayout(m_pomodoroGroup);
    pomodoro->setContentsMargins(0, 0, 0, 0);
    auto *minutes = new QHBoxLayout;
    // A countdown keeps its length in focusSeconds too. When the edited timer is not a pomodoro,
    // that number would be misleading as a focus phase, so the field starts at 1500 s, shown as 25
    // minutes.
    const bool wasPomodoro = m_timer && m_timer->kind == FocusKind::pomodoro;
    minutes->addWidget(addField(QStringLiteral("focus-min"), t.focusPhaseFocus(), 1, 1440,
                                wasPomodoro || !m_timer ? shown.focusSeconds : 1500));
    minutes->addWidget(addField(QStringLiteral("short-min"), t.focusPhaseShortBreak(), 0, 120, shown.shortBreakSeconds));
    minutes->addWidget(addField(QStringLiteral("long-min"), t.focusPhaseLongBreak(), 0, 120, shown.longBreakSeconds));
    pomodoro->addLayout(minutes);
    auto *roundsRow = new QHBoxLayout;
    auto *roundsLabel = new QLabel(t.focusRoundsLabel(), m_pomodoroGroup);
    roundsLabel->setStyleSheet(QStringLiteral("color: %1;").arg(hex(palette.text())));
    m_roundsMinus = new QPushButton(QStringLiteral("−"), m_pomodoroGroup);
    m_roundsMinus->setObjectName(QStringLiteral("rounds-minus"));
    m_roundsPlus = new QPushButton(QStringLiteral("+"), m_pomodoroGroup);
    m_roundsPlus->setObjectName(QStringLiteral("rounds-plus"));
    m_roundsValue = new QLabel(m_pomodoroGroup);
    m_roundsValue->setObjectName(QStringLiteral("rounds"));
    m_roundsValue->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(hex(palette.text())));
    for (auto [b, d] : {std::pair{m_roundsMinus, -1}, std::pair{m_roundsPlus, 1}}) {
        b->setStyleSheet(roundButtonStyle(palette));
        b->setCursor(Qt::PointingHandCursor);
        const int delta = d;
        connect(b, &QPushButton::clicked, this, [this, delta] {
            Haptics::selectionClick();
            // Keeps the rounds between 1 and 12; rebuild() disables the matching button at either
            // end using the same bounds.
            m_rounds = std::clamp(m_rounds + delta, 1, 12);
            rebuild();
        });
    }
    roundsRow->addWidget(roundsLabel, 1);
    roundsRow->addWidget(m_roundsMinus);
    roundsRow->addWidget(m_roundsValue);
    roundsRow->addWidget(m_roundsPlus);
    pomodoro->addLayout(roundsRow);
    // The tuple carries a pointer to the member, so one loop body serves both options and the box
    // writes straight into the draft. No rebuild() is needed, as no other control depends on these
    // two values.
    for (auto [key, text, value] : {std::tuple{"autoBreaks", t.focusAutoStartBreaks(), &m_autoBreaks},
                                    std::tuple{"autoFocus", t.focusAutoStartFocus(), &m_autoFocus}}) {
        auto *box = new QCheckBox(text, m_pomodoroGroup);
        box->setObjectName(QString::fromLatin1(key));
        // The opposite of the reading direction, which puts the box at the end of the line and the
        // text at its start.
        box->setLayoutDirection(palette.rtl ? Qt::LeftToRight : Qt::RightToLeft);
        // Set ahead of the connect below, so filling in the stored value causes no haptic click.
        box->setChecked(*value);
        box->setStyleSheet(QStringLiteral("QCheckBox { color: %1; padding: 4px 0; }").arg(hex(palette.text())));
        bool *target = value;
        connect(box, &QCheckBox::toggled, this, [target](bool on) {
            Haptics::selectionClick();
            *target = on;
        });
        pomodoro->addWidget(box);
    }
    body->addWidget(m_pomodoroGroup);

    m_countdownGroup = new QWidget(inner);
    auto *countdown = new QVBoxLayout(m_countdownGroup);
    countdown->setContentsMargins(0, 0, 0, 0);
    // The mirror of the pomodoro case: focusSeconds is a countdown length only if the timer
    // already was a countdown. Otherwise the field starts at 600 s, shown as 10 minutes.
    const bool wasCountdown = m_timer && m_timer->kind == FocusKind::countdown;
    countdown->addWidget(addField(QStringLiteral("countdown-min"), t.focusDurationLabel(), 1, 1440, wasCountdown ? shown.focusSeconds : 600));
    body->addWidget(m_countdownGroup);

    body->addWidget(smallLabel(t.focusGoalLabel(), palette, inner));
    m_goalPeriod = new FocusSegments(palette,
                                     {{QVariant(), t.focusGoalNone()},
                                      {int(FocusGoalPeriod::day), t.focusGoalDay()},
                                      {int(FocusGoalPeriod::week), t.focusGoalWeek()},
                                      {int(FocusGoalPeriod::month), t.focusGoalMonth()}},
                                     inner);
    m_goalPeriod->setObjectName(QStringLiteral("goalPeriod"));
    connect(m_goalPeriod, &FocusSegments::chosen, this, [this](const QVariant &v) {
        // The "none" segment carries an invalid QVariant, which becomes an empty period and makes
        // rebuild() hide the stepper.
        m_goalDraft.setPeriod(v.isValid() ? std::optional<FocusGoalPeriod>(FocusGoalPeriod(v.toInt())) : std::nullopt);
        rebuild();
    });
    body->addWidget(m_goalPeriod);
    m_goal = new FocusGoalStepper(palette, inner);
    // Closes the stepper's loop: the wished steps go into the draft, and rebuild() gives the
    // draft's answer back through setValue() before the emit returns.
    connect(m_goal, &FocusGoalStepper::changed, this, [this](int steps) {
        m_goalDraft.setSteps(steps);
        rebuild();
    });
    body->addWidget(m_goal);
    body->addStretch();

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(18, 6, 18, 12);
    // A new timer has nothing to delete, so m_delete stays without a button and rebuild() has to
    // test it for null.
    if (m_timer) {
        m_delete = new QPushButton(QStringLiteral("🗑 ") + t.commonDelete(), frame);
        m_delete->setObjectName(QStringLiteral("delete"));
        m_delete->setFlat(true);
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setStyleSheet(QStringLiteral("color: #EF4444; font-weight: 600; padding: 8px 10px;"));
        connect(m_delete, &QPushButton::clicked, this, [this] { Detached::start(remove(), kTag); });
        footer->addWidget(m_delete);
    }
    footer->addStretch();
    m_save = new QPushButton(t.commonSave(), frame);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 12px; padding: 10px 22px; font-weight: 700; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(hex(palette.brand()), hex(withAlpha(palette.brand(), 0.5))));
    connect(m_save, &QPushButton::clicked, this, [this] { Detached::start(save(), kTag); });
    footer->addWidget(m_save);
    content->addLayout(footer);

    // Gives every control its first state, so it has to come after all of them exist.
    rebuild();
}

// Registers the field under its key and returns it for the caller's layout, which moves it to its
// new parent. The starting text is remembered too, so that save() can hand it to
// focusFieldSeconds() along with the stored seconds; the rounding below means the text alone
// cannot give a length like 90 s back.
FocusMinuteField *FocusEditor::addField(const QString &key, const QString &label, int min, int max, int seconds)
{
    auto *field = new FocusMinuteField(key, label, min, max, m_palette, this);
    // Whole minutes, rounded up so that a 90 s phase shows 2.
    const QString initial = QString::number((seconds + 59) / 60);
    field->edit()->setText(initial);
    m_fields.insert(key, field);
    m_initialTexts.insert(key, initial);
    return field;
}

// Ctrl+Enter saves from wherever the key press is left unhandled by the focused child. Other keys
// go on to the base class.
void FocusEditor::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers().testFlag(Qt::ControlModifier)) {
        Detached::start(save(), kTag);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Brings the controls in line with the draft. It must run after each change of kind, emoji,
// colour, rounds, goal or m_saving. It leaves the name and the minute fields alone, so text being
// typed is not overwritten.
void FocusEditor::rebuild()
{
    m_kind->setSelected(int(m_kindValue));
    m_pomodoroGroup->setVisible(m_kindValue == FocusKind::pomodoro);
    m_countdownGroup->setVisible(m_kindValue == FocusKind::countdown);
    m_roundsValue->setText(QString::number(m_rounds));
    m_roundsMinus->setEnabled(m_rounds > 1);
    m_roundsPlus->setEnabled(m_rounds < 12);
    const QColor brand = m_palette.brand();
    for (QToolButton *cell : std::as_const(m_emojiCells)) {
        // A stored emoji that is not in the grid checks no cell, yet it stays in m_emoji and is
        // saved unchanged unless the user picks another. The same holds for a stored colour
        // without a swatch.
        const bool on = m_emoji && cell->text() == *m_emoji;
        cell->setChecked(on);
        cell->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1.4px solid %2; border-radius: 10px; font-size: 20px; }")
                                .arg(hex(on ? withAlpha(brand, 0.18) : m_palette.field()), on ? hex(withAlpha(brand, 0.7)) : QStringLiteral("transparent")));
    }
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        const QString c = focusEditorSwatches().at(i);
        const bool on = m_color && m_color->compare(c, Qt::CaseInsensitive) == 0;
        QToolButton *swatch = m_swatches.at(i);
        swatch->setChecked(on);
        swatch->setText(on ? QStringLiteral("✓") : QString());
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; font-weight: 700; border-radius: 16px; border: 2.5px solid %2; }")
                                  .arg(c, on ? hex(m_palette.text()) : QStringLiteral("transparent")));
    }
    const std::optional<FocusGoalPeriod> period = m_goalDraft.period();
    m_goalPeriod->setSelected(period ? QVariant(int(*period)) : QVariant());
    m_goal->setVisible(period.has_value());
    // The upper limit depends on the period, so it is passed along each time; changing from one
    // period to another can change the range of the stepper.
    if (period)
        m_goal->setValue(m_goalDraft.steps(), FocusGoalDraft::maxSteps(*period));
    m_save->setEnabled(!m_saving);
    if (m_delete)
        m_delete->setEnabled(!m_saving);
}

// Reads the draft, validates it and awaits the provider. Invalid minutes or a timer that could not
// be created leave the editor open for another try. On success m_saving stays set, so nothing can
// be sent twice while the sheet closes.
QCoro::Task<> FocusEditor::save()
{
    // Disabling the button is not enough, because Enter in the name field and Ctrl+Enter call
    // save() directly.
    if (m_saving)
        co_return;
    // The sheet can be closed while the provider works, which destroys the editor. After each
    // co_await this pointer has to be tested before any member is touched.
    QPointer<FocusEditor> self(this);
    // Only fields of the chosen kind are checked. An unusable value in a hidden group must not
    // block saving, since the user could not see its error; a stopwatch has no field to check at
    // all.
    QList<FocusMinuteField *> shown;
    if (m_kindValue == FocusKind::pomodoro)
        shown = {m_fields.value(QStringLiteral("focus-min")), m_fields.value(QStringLiteral("short-min")),
                 m_fields.value(QStringLiteral("long-min"))};
    else if (m_kindValue == FocusKind::countdown)
        shown = {m_fields.value(QStringLiteral("countdown-min"))};
    bool good = true;
    // check() stands on the left so that it runs for every field. The other way round, && would
    // skip the fields after the first bad one and their errors would stay hidden.
    for (FocusMinuteField *f : std::as_const(shown))
        good = f->check() && good;
    if (!good) {
        Haptics::heavyImpact();
        co_return;
    }
    // The stored seconds are passed only when they mean the same thing as the field. A countdown
    // turned into a pomodoro passes nullopt for the focus phase, so its old length is not mistaken
    // for one.
    const auto seconds = [this](const QString &key, std::optional<int> stored) {
        FocusMinuteField *f = m_fields.value(key);
        return focusFieldSeconds(f->edit()->text(), m_initialTexts.value(key), stored, f->min(), f->max());
    };
    const QString typed = m_name->text().trimmed();
    // A blank name takes the suggestion seen as the placeholder, also when an existing timer's
    // name was cleared.
    const QString name = typed.isEmpty() ? m_funName.name : typed;
    const std::optional<FocusTimer> &old = m_timer;
    std::optional<int> focusSeconds;
    std::optional<int> shortSeconds;
    std::optional<int> longSeconds;
    switch (m_kindValue) {
    case FocusKind::pomodoro:
        focusSeconds = seconds(QStringLiteral("focus-min"),
                               old && old->kind == FocusKind::pomodoro ? std::optional<int>(old->focusSeconds) : std::nullopt);
        shortSeconds = seconds(QStringLiteral("short-min"), old ? std::optional<int>(old->shortBreakSeconds) : std::nullopt);
        longSeconds = seconds(QStringLiteral("long-min"), old ? std::optional<int>(old->longBreakSeconds) : std::nullopt);
        break;
    case FocusKind::countdown:
        focusSeconds = seconds(QStringLiteral("countdown-min"),
                               old && old->kind == FocusKind::countdown ? std::optional<int>(old->focusSeconds) : std::nullopt);
        break;
    case FocusKind::stopwatch:
        break;
    }
    // Lengths the chosen kind does not use keep their old values: a pomodoro saved as a stopwatch
    // still has its break lengths if it is turned back later. This also guarantees that the three
    // optionals hold a value when the update branch dereferences them.
    if (old) {
        focusSeconds = focusSeconds.value_or(old->focusSeconds);
        shortSeconds = shortSeconds.value_or(old->shortBreakSeconds);
        longSeconds = longSeconds.value_or(old->longBreakSeconds);
    }
    const int goalSeconds = m_goalDraft.goalSeconds();
    const std::optional<FocusGoalPeriod> goalPeriod = m_goalDraft.period();
    // Set before the first co_await, then shown by rebuild(), which disables Save and Delete while
    // the provider works.
    m_saving = true;
    rebuild();
    if (!m_timer) {
        FocusTimerOptions options;
        options.kind = m_kindValue;
        options.color = m_color;
        options.focusSeconds = focusSeconds;
        options.shortBreakSeconds = shortSeconds;
        options.longBreakSeconds = longSeconds;
        options.roundsBeforeLongBreak = m_rounds;
        options.autoStartBreaks = m_autoBreaks;
        options.autoStartFocus = m_autoFocus;
        options.goalSeconds = goalSeconds;
        options.goalPeriod = goalPeriod;
        const std::optional<FocusTimer> made = co_await focusState().createTimer(m_emoji.value_or(QString()), name, options);
        if (!self)
            co_return;
        // The provider made no timer. Clearing the flag enables Save again, with everything the
        // user entered still in place.
        if (!made) {
            self->m_saving = false;
            self->rebuild();
            co_return;
        }
    } else {
        // Starts from the provider's present state of the timer, so that values this editor does
        // not show are not set back to what they were when it opened. If the provider no longer
        // has the timer, the copy held here is used.
        FocusTimer next = focusState().timerById(m_timer->timerUgid).value_or(*m_timer);
        next.name = name;
        next.emoji = m_emoji;
        next.color = m_color;
        next.kind = m_kindValue;
        next.focusSeconds = *focusSeconds;
        next.shortBreakSeconds = *shortSeconds;
        next.longBreakSeconds = *longSeconds;
        next.roundsBeforeLongBreak = m_rounds;
        next.autoStartBreaks = m_autoBreaks;
        next.autoStartFocus = m_autoFocus;
        next.goalSeconds = goalSeconds;
        next.goalPeriod = goalPeriod;
        co_await focusState().updateTimer(next);
        if (!self)
            co_return;
    }
    Haptics::selectionClick();
    if (Route *route = Route::of(self))
        route->close(int(Result::saved));
}

// Does nothing for a new timer or during a save. A false answer leaves the editor open with its
// draft; true closes the route with the deleted result, provided the editor still exists after the
// wait.
QCoro::Task<> FocusEditor::remove()
{
    QPointer<FocusEditor> self(this);
    if (!m_timer || m_saving)
        co_return;
    const bool deleted = co_await deleteFocusTimerAsking(this, m_palette, *m_timer);
    if (self && deleted)
        if (Route *route = Route::of(self))
            route->close(int(Result::deleted));
}

// Yields saved or deleted, or nullopt when the sheet was closed without either or was not opened
// at all. The limit applies to new timers only, so existing ones can be edited even when no more
// can be created.
QCoro::Task<std::optional<FocusEditor::Result>> showFocusEditor(QWidget *context, std::optional<FocusTimer> timer)
{
    FocusProvider &focus = focusState();
    if (!timer && !focus.canCreateTimer()) {
        ToastService::show(context, CurrentTexts::of(context).focusLimitReached(), ToastIcon::timerOff, 3000);
        co_return std::nullopt;
    }
    const FocusPalette palette = focusPaletteOf();
    const bool dialog = DeviceHelper::isTablet(context);
    // The editor needs context as its parent while it is built, because its constructor finds the
    // texts through the parent. It is detached afterwards and handed to the sheet as a widget
    // without a parent.
    auto *editor = new FocusEditor(std::move(timer), palette, dialog, context);
    editor->setParent(nullptr);
    const QVariant answer = co_await showFocusSheet(context, palette, editor, QSize(480, 760));
    // The close button answers with an invalid QVariant, whereas save() and remove() answer with a
    // Result cast to int, which is cast back here.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return FocusEditor::Result(answer.toInt());
}
