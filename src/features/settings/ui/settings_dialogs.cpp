/*
 * Provides two modal dialogs, one asking a question with a few answer buttons and one offering a
 * scrolling list of entries. Both follow the same path: the caller builds the dialog, passes it to
 * the static ask() or choose(), and awaits the value the dialog's route closes with. Each button
 * carries its own value and hands it to closeWith(), which closes the route around the dialog.
 * ask() returns that value as it is, while choose() accepts nothing but a string. Both dialogs
 * draw their own rounded ground and report a fixed width with a height worked out from their
 * content.
 */
#include "features/settings/ui/settings_dialogs.h"

#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/transparent_scroll.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kDialogWidth = 360;

// Finds the route from a widget inside it, so the dialogs need not hold a pointer to their route.
// Without a route around the widget the call does nothing.
void closeWith(QWidget *inside, const QVariant &value)
{
    if (Route *route = Route::of(inside))
        route->close(value);
}

// The icon and label belong to `parent` at once, but the returned layout has no owner until the
// caller adds it to its column.
QHBoxLayout *headingRow(const SettingsLook &look, const QString &icon, const QString &title, const QColor &iconColor,
                        QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *mark = new SettingsIcon(icon, 24, parent);
    mark->setColor(iconColor);
    auto *text = settingsLabel(title, parent, QStringLiteral("dialogTitle"));
    text->setWordWrap(true);
    styleLabel(text, look.text, look.font(18, QFont::DemiBold));
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    return row;
}

} // namespace

SettingsMessageDialog::SettingsMessageDialog(const SettingsLook &look, const QString &icon, const QString &title,
                                             const QString &message, const QList<Answer> &answers, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(14);
    column->addLayout(headingRow(look, icon, title, look.accent, this));
    auto *text = settingsLabel(message, this, QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    styleLabel(text, Colors::withOpacity(look.text, 0.85), look.font(15));
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    for (const Answer &answer : answers) {
        QPushButton *button = settingsButton(this, answer.objectName);
        button->setText(answer.text);
        QColor ink = answer.primary ? (look.papercraft ? QColor(Qt::white) : QColor(0xFF00123E)) : look.muted;
        QColor fill = answer.primary ? look.accent : QColor(Qt::transparent);
        // Comes after the primary colours and overrides them, so an answer that is both primary
        // and destructive is drawn as destructive.
        if (answer.destructive) {
            ink = QColor(0xFFE53935);
            fill = Colors::atOpacity(QColor(0xFFEF4444), 0.15);
        }
        styleButton(button, look.font(15, QFont::DemiBold),
                    QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px;"
                                   " padding: 0 16px; min-height: 40px; }")
                                  .arg(SettingsLook::css(ink), SettingsLook::css(fill)));
        // `answer` is a reference into the caller's list, which may be gone by the time of the
        // click, so the lambda keeps a copy.
        const QVariant value = answer.value;
        connect(button, &QPushButton::clicked, this, [this, value] { closeWith(this, value); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
}

// `dismissible` is handed on as the barrier option, so a caller that allows it must be ready for
// an invalid QVariant as well as for the values of its answers.
QCoro::Task<QVariant> SettingsMessageDialog::ask(QWidget *context, SettingsMessageDialog *dialog, bool dismissible, QString name)
{
    DialogOptions options;
    options.barrierDismissible = dismissible;
    options.name = name;
    co_return co_await showAppDialog(context, dialog, options);
}

// The title and message wrap, so their height depends on the width. Asking the layout for its
// height at exactly kDialogWidth gives long texts the lines they need; the plain size hint is used
// only when nothing in the layout wraps.
QSize SettingsMessageDialog::sizeHint() const
{
    return QSize(kDialogWidth, layout()->hasHeightForWidth() ? layout()->heightForWidth(kDialogWidth) : layout()->sizeHint().height());
}

void SettingsMessageDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_look.cardBorder, 1));
    p.setBrush(m_look.dialogFill);
    // The half-pixel inset centres the 1 px border on pixel centres, which keeps it sharp under
    // antialiasing and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

// Builds one button per entry and sets its height from the finished row, which sizeHint() later
// reads back. `current` is compared with each entry's value; when none matches, no row is marked.
// Without a `background` the look's own dialog fill is used.
SettingsChoiceDialog::SettingsChoiceDialog(const SettingsLook &look, const QString &icon, const QString &title,
                                           const QList<Entry> &entries, const QString &current, int maxHeight,
                                           std::optional<QColor> background, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_background(background.value_or(look.dialogFill))
    , m_maxHeight(maxHeight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 18, 8, 10);
    column->setSpacing(10);
    auto *heading = headingRow(look, icon, title, look.accent, this);
    heading->setContentsMargins(14, 0, 14, 0);
    column->addLayout(heading);

    QScrollArea *scroll = transparentScroll(this);
    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const Entry &entry : entries) {
        const bool marked = entry.value == current;
        // The object name doubles as the key that entry() searches by, so values should be unique
        // within a list: with duplicates findChild returns just one of the buttons.
        QPushButton *button = settingsButton(list, QStringLiteral("entry_") + entry.value);
        button->setProperty("marked", marked);
        auto *inner = new QHBoxLayout(button);
        inner->setSizeConstraint(QLayout::SetNoConstraint);
        inner->setContentsMargins(14, 10, 14, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = settingsLabel(entry.label, button, QStringLiteral("entryLabel"));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        // An entry's own font keeps its family and size, but its weight is replaced, so that the
        // marked row stands out in any font.
        QFont nameFont = entry.font.value_or(look.font(16));
        nameFont.setWeight(marked ? QFont::DemiBold : QFont::Normal);
        styleLabel(name, marked ? look.accent : look.text, nameFont);
        texts->addWidget(name);
        if (!entry.description.isEmpty()) {
            auto *line = settingsLabel(entry.description, button, QStringLiteral("entryDescription"));
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
            styleLabel(line, look.muted, look.font(13));
            alignToRow(line, look.rtl);
            texts->addWidget(line);
        }
        inner->addLayout(texts, 1);
        if (marked) {
            auto *check = new SettingsIcon(QStringLiteral("round/check_circle"), 20, button);
            check->setObjectName(QStringLiteral("check"));
            check->setColor(look.accent);
            inner->addWidget(check, 0, Qt::AlignVCenter);
        }
        alignToRow(name, look.rtl);
        // Measured after the labels and the check mark are in the row, so a description or a tall
        // font makes it higher. A hint of 38 is raised to 44, while one of 61 stays 61.
        const int height = std::max(44, inner->sizeHint().height());
        button->setFixedHeight(height);
        // The first arg() call fills %1 and %2 together; the second then fills the lowest marker
        // left, %3, with the height.
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; text-align: left; padding: 0; min-height: %3px; }"
                                             "QPushButton:hover { background: %2; }")
                                  .arg(SettingsLook::css(marked ? Colors::withOpacity(look.accent, 0.12) : QColor(Qt::transparent)),
                                       SettingsLook::css(Colors::withOpacity(look.text, 0.08)))
                                  .arg(height));
        const QString value = entry.value;
        connect(button, &QPushButton::clicked, this, [this, value] { closeWith(this, value); });
        rows->addWidget(button);
    }
    // Takes up the spare room when the list is shorter than the view, so the rows stay together at
    // the top.
    rows->addStretch();
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    column->addWidget(scroll, 1);
}

// Tests the type of the result and not its text, so an entry whose value is an empty string still
// counts as a choice. Any other result, such as an invalid value from a dialog closed without a
// pick, becomes nullopt.
QCoro::Task<std::optional<QString>> SettingsChoiceDialog::choose(QWidget *context, SettingsChoiceDialog *dialog, QString name)
{
    DialogOptions options;
    options.name = name;
    const QVariant value = co_await showAppDialog(context, dialog, options);
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value.toString();
}

QPushButton *SettingsChoiceDialog::entry(const QString &value) const
{
    return findChild<QPushButton *>(QStringLiteral("entry_") + value);
}

// Adds up the rows because they sit inside a scroll area, whose own hint is not a measure of the
// full list. The sum starts at 72, which includes the column's margins of 18 and 10 and its
// spacing of 10, and adds each button's fixed height plus the 2 px between rows. Five rows of 44
// give 72 + 5 * 46 = 302; with a maxHeight of 280 the dialog is 280 high and the list scrolls.
QSize SettingsChoiceDialog::sizeHint() const
{
    int height = 18 + 10 + 10 + 34;
    for (const QPushButton *button : findChildren<QPushButton *>())
        height += button->minimumHeight() + 2;
    return QSize(kDialogWidth, std::min(height, m_maxHeight));
}

void SettingsChoiceDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_look.cardBorder, 1));
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
