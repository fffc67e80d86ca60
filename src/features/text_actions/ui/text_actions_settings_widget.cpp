/*
 * Builds a settings card from labels and flat buttons, paints its frame by hand and keeps it in
 * step with the settings map fetched from TextActionsService. refresh() turns m_settings into
 * texts and button states, and leaves the rows and length buttons disabled while it is empty.
 * load() and change() are the two writers of m_settings; both take a number from m_request, so
 * only the newest request may fill the card. Clicks start detached coroutines: pick() asks through
 * a dialog, then hands over to change(). reveal() scrolls the card into view and lights its border
 * until a timer runs out.
 */
#include "features/text_actions/ui/text_actions_settings_widget.h"

#include "features/text_actions/text_actions.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/post_frame.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/refresh_ticks.h"
#include "widgets/common/theme_look.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[TextActions] ");

QColor accent()
{
    return ThemeLooks::papercraft() ? QColor(0xFFD2691E) : QColor(0xFF61E4DC);
}

QColor ink()
{
    return ThemeLooks::papercraft() ? ThemeLooks::brown800 : QColor(Qt::white);
}

// The labels let mouse events through because many of them lie inside a QPushButton, which would
// otherwise miss clicks on its own text. Plain text format keeps markup in a deck title from being
// interpreted.
QLabel *label(const QString &name, QWidget *parent, qreal size = 14, int weight = QFont::Normal)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(ThemeLooks::font(size, weight));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The picker: a titled list with the current choice checked; answers the chosen identifier.
QCoro::Task<std::optional<QString>> choose(QWidget *context, QString title, QList<QPair<QString, QString>> choices,
                                           QString current)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("textActionsPicker"));
    box->setMaximumSize(420, 500);
    auto *layout = new QVBoxLayout(box);
    QLabel *heading = label(QStringLiteral("title"), box, 16, QFont::DemiBold);
    heading->setText(title);
    layout->addWidget(heading);
    auto *list = new QListWidget(box);
    list->setObjectName(QStringLiteral("choices"));
    for (const auto &[id, text] : choices) {
        // The check mark goes into the visible text only; the identifier travels separately in
        // Qt::UserRole, so the answer never carries the mark.
        auto *item = new QListWidgetItem(id == current ? QStringLiteral("✓ ") + text : text, list);
        item->setData(Qt::UserRole, id);
    }
    layout->addWidget(list);
    QObject::connect(list, &QListWidget::itemClicked, box, [box](QListWidgetItem *item) {
        if (Route *route = Route::of(box))
            route->close(item->data(Qt::UserRole));
    });
    const QVariant result = co_await showAppDialog(context, box);
    // A dialog closed without a choice yields an invalid QVariant. Testing validity rather than
    // emptiness keeps that apart from a chosen item whose identifier is an empty string.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

} // namespace

TextActionsSettingsWidget::TextActionsSettingsWidget(bool revealTextActions, QWidget *parent)
    : QWidget(parent)
    , m_highlight(Clock::instance().createTimer(this))
{
    setObjectName(QStringLiteral("textActionsSettings"));
    setAttribute(Qt::WA_TranslucentBackground);
    // One shot per reveal: the timeout drops the highlight flag and repaints, which brings the
    // normal border back.
    m_highlight->setSingleShot(true);
    connect(m_highlight, &ClockTimer::timeout, this, [this] {
        m_highlighted = false;
        update();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 8);
    m_title = label(QStringLiteral("title"), this, 13, QFont::DemiBold);
    outer->addWidget(m_title);
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("card"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(8);
    outer->addWidget(card);

    // No system-wide menu here, so the in-app variant; no preview and no help row.
    m_hint = label(QStringLiteral("hint"), card);
    rows->addWidget(m_hint);
    // row() makes each button a child of this widget; adding it to the card's layout below moves
    // it under the card.
    m_target = row(QStringLiteral("targetLang"), QStringLiteral("round/translate"));
    m_explain = row(QStringLiteral("explainLang"), QStringLiteral("round/language"));
    m_deck = row(QStringLiteral("deck"), QStringLiteral("round/inventory_2"));
    m_deckNote = label(QStringLiteral("deckNote"), m_deck, 12);
    m_deck->layout()->addWidget(m_deckNote);
    for (QPushButton *b : {m_target, m_explain, m_deck})
        rows->addWidget(b);
    // The coroutines are static and take a QPointer, so one that is still suspended when the
    // widget is destroyed can notice and stop.
    connect(m_target, &QPushButton::clicked, this, [this] { Detached::start(pick(this, QStringLiteral("targetLang")), kTag); });
    connect(m_explain, &QPushButton::clicked, this, [this] { Detached::start(pick(this, QStringLiteral("explainLang")), kTag); });
    connect(m_deck, &QPushButton::clicked, this, [this] { Detached::start(pick(this, QStringLiteral("boxUgid")), kTag); });

    auto *lengthRow = new QHBoxLayout;
    QLabel *lengthLabel = label(QStringLiteral("lengthLabel"), card);
    lengthLabel->setObjectName(QStringLiteral("lengthLabel"));
    lengthRow->addWidget(lengthLabel, 1);
    m_short = new QPushButton(card);
    m_short->setObjectName(QStringLiteral("short"));
    m_long = new QPushButton(card);
    m_long->setObjectName(QStringLiteral("long"));
    // A checkable button flips as soon as it is clicked, before the setting is stored. The
    // refresh() that follows the stored answer sets both buttons again from the settings.
    for (QPushButton *chip : {m_short, m_long}) {
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        lengthRow->addWidget(chip);
    }
    connect(m_short, &QPushButton::clicked, this, [this] {
        Detached::start(change(this, QVariantMap{{QStringLiteral("explainLength"), QStringLiteral("short")}}), kTag);
    });
    connect(m_long, &QPushButton::clicked, this, [this] {
        Detached::start(change(this, QVariantMap{{QStringLiteral("explainLength"), QStringLiteral("long")}}), kTag);
    });
    rows->addLayout(lengthRow);

    // Linux: a command the user may bind to a shortcut of their own; the app binds none.
    m_linuxHint = label(QStringLiteral("linuxHint"), card, 12);
    rows->addWidget(m_linuxHint);
    auto *commandRow = new QHBoxLayout;
    m_command = label(QStringLiteral("command"), card, 12);
    // Undoes the mouse transparency that label() sets; without this the command could not be
    // selected with the mouse.
    m_command->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_command->setFont(QFont(QStringLiteral("monospace"), 10));
    m_command->setText(kCommand);
    // The command keeps its left-to-right order even when refresh() gives the card a right-to-left
    // layout.
    m_command->setLayoutDirection(Qt::LeftToRight);
    commandRow->addWidget(m_command, 1);
    m_copyCommand = new QPushButton(card);
    m_copyCommand->setObjectName(QStringLiteral("copyCommand"));
    m_copyCommand->setFlat(true);
    connect(m_copyCommand, &QPushButton::clicked, this, [] { QGuiApplication::clipboard()->setText(kCommand); });
    commandRow->addWidget(m_copyCommand);
    rows->addLayout(commandRow);

    // Runs once before any settings have arrived, so the card shows its texts at once with empty
    // values and disabled rows; load() at the end of the constructor fills them in.
    refresh();
    Appearance::follow(this, [this] { refresh(); });
    connect(&TextActionsService::settingsRevision(), &IntNotifier::valueChanged, this,
            [this] { Detached::start(load(this), kTag); });
    connect(&RefreshTicks::dashboard(), &IntNotifier::valueChanged, this, [this] { Detached::start(load(this), kTag); });
    // Two ways lead to reveal(): this signal serves a card that is already on screen, while
    // m_revealOnShow serves one created for the purpose, which has no position to scroll to yet.
    connect(&TextActionsService::revealSettings(), &IntNotifier::valueChanged, this, [this] { reveal(); });
    m_revealOnShow = revealTextActions;
    Detached::start(load(this), kTag);
}

// Builds a button whose content is a layout of labels. refresh() finds them again by the object
// names "label" and "value" and uses the result unchecked, so a rename here must be made there
// too.
QPushButton *TextActionsSettingsWidget::row(const QString &name, const QString &icon)
{
    auto *b = new QPushButton(this);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    auto *line = new QVBoxLayout(b);
    line->setContentsMargins(0, 6, 0, 6);
    auto *top = new QHBoxLayout;
    auto *mark = label(QStringLiteral("icon"), b);
    mark->setPixmap(Icons::pixmap(icon, QSizeF(18, 18), ink(), devicePixelRatioF()));
    top->addWidget(mark);
    top->addWidget(label(QStringLiteral("label"), b), 1);
    QLabel *value = label(QStringLiteral("value"), b);
    value->setWordWrap(false);
    value->setMaximumWidth(200);
    top->addWidget(value);
    line->addLayout(top);
    // QPushButton derives its size hint from its own text and icon, not from labels laid out
    // inside it, so the row needs a height floor.
    b->setMinimumHeight(40);
    return b;
}

void TextActionsSettingsWidget::refresh()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    setLayoutDirection(ThemeLooks::direction());
    // WindowText colours the labels and ButtonText the buttons; child widgets inherit both from
    // this palette.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ink());
    pal.setColor(QPalette::ButtonText, ink());
    setPalette(pal);
    m_title->setText(t.textActionSettingsTitleInApp());
    m_hint->setText(t.textActionHintInApp());
    m_linuxHint->setText(t.textActionLinuxHint());
    m_copyCommand->setText(t.commonCopy());
    // Elides to 200 pixels, the same figure as the maximum width row() gives the value label. The
    // two must change together, or long names are cut without an ellipsis or shortened too early.
    const auto setRow = [](QPushButton *b, const QString &text, const QString &value) {
        b->findChild<QLabel *>(QStringLiteral("label"))->setText(text);
        auto *v = b->findChild<QLabel *>(QStringLiteral("value"));
        v->setText(v->fontMetrics().elidedText(value, Qt::ElideRight, 200));
    };
    // Before the first answer s is an empty map, so the lookups below give empty values, and
    // loaded keeps "not known yet" apart from "known to be empty".
    const bool loaded = m_settings.has_value();
    const QVariantMap s = m_settings.value_or(QVariantMap());
    QString deckTitle;
    const QVariantList boxes = s.value(QStringLiteral("boxes")).toList();
    for (const QVariant &b : boxes)
        if (b.toMap().value(QStringLiteral("id")) == s.value(QStringLiteral("boxUgid")))
            deckTitle = b.toMap().value(QStringLiteral("title")).toString();
    setRow(m_target, t.textActionTargetLanguage(),
           loaded ? TextActionsService::languageName(s.value(QStringLiteral("targetLang")).toString()) : QString());
    setRow(m_explain, t.textActionExplainLanguage(),
           loaded ? TextActionsService::languageName(s.value(QStringLiteral("explainLang")).toString()) : QString());
    setRow(m_deck, t.textActionSaveCardsTo(), loaded && !boxes.isEmpty() ? deckTitle : QString());
    // The note about having no decks waits for loaded; otherwise it would show during every first
    // load, when the list is empty merely because nothing has arrived.
    m_deckNote->setText(boxes.isEmpty() && loaded ? t.textActionNoBoxes() : t.textActionDeckHint());
    m_target->setEnabled(loaded);
    m_explain->setEnabled(loaded);
    m_deck->setEnabled(loaded && !boxes.isEmpty());
    findChild<QLabel *>(QStringLiteral("lengthLabel"))->setText(t.textActionExplainLength());
    m_short->setText(t.textActionShort());
    m_long->setText(t.textActionLong());
    const QString length = s.value(QStringLiteral("explainLength")).toString();
    m_short->setChecked(loaded && length == QLatin1String("short"));
    m_long->setChecked(loaded && length == QLatin1String("long"));
    // The button of the current length is checked and disabled, so a click cannot uncheck it. With
    // "short" stored, Short is checked and off while Long can be clicked; with neither value
    // stored, both can be clicked and none is checked.
    m_short->setEnabled(loaded && length != QLatin1String("short"));
    m_long->setEnabled(loaded && length != QLatin1String("long"));
    // %1 is the accent for border and checked fill, %2 the normal text colour, %3 the text colour
    // on the checked fill.
    const QString chip = QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; color: %2; }"
                                        "QPushButton:checked { background: %1; color: %3; }")
                             .arg(accent().name(), ink().name(), ThemeLooks::papercraft() ? QStringLiteral("white") : QStringLiteral("#10202a"));
    m_short->setStyleSheet(chip);
    m_long->setStyleSheet(chip);
    for (QPushButton *b : {m_target, m_explain, m_deck})
        b->findChild<QLabel *>(QStringLiteral("value"))->setStyleSheet(QStringLiteral("color: %1;").arg(accent().name()));
    update();
}

// Takes a number before suspending and compares it afterwards. If a load holds 4 and a change then
// takes 5, the load's answer finds 5 in m_request and is dropped, so an older reply cannot
// overwrite a newer one.
QCoro::Task<> TextActionsSettingsWidget::load(QPointer<TextActionsSettingsWidget> self)
{
    const int request = ++self->m_request;
    const QVariantMap settings = co_await TextActionsService::settings();
    if (!self || request != self->m_request)
        co_return;
    self->m_settings = settings;
    self->refresh();
}

// Shares the counter with load(), and shows the map the service returns rather than merging the
// changes itself. When a later request overtakes it, only the display of this answer is skipped;
// the update has already been asked for.
QCoro::Task<> TextActionsSettingsWidget::change(QPointer<TextActionsSettingsWidget> self, QVariantMap changes)
{
    const int request = ++self->m_request;
    const QVariantMap settings = co_await TextActionsService::updateSettings(changes);
    if (!self || request != self->m_request)
        co_return;
    self->m_settings = settings;
    self->refresh();
}

QCoro::Task<> TextActionsSettingsWidget::pick(QPointer<TextActionsSettingsWidget> self, QString key)
{
    if (!self->m_settings)
        co_return;
    const AppLocalizations &t = CurrentTexts::of(self);
    // A copy, because m_settings may be replaced by a reload while the dialog is open; the choices
    // and the current value then still belong together.
    const QVariantMap s = *self->m_settings;
    QList<QPair<QString, QString>> choices;
    QString title;
    if (key == QLatin1String("boxUgid")) {
        title = t.textActionSaveCardsTo();
        for (const QVariant &b : s.value(QStringLiteral("boxes")).toList())
            choices.append({b.toMap().value(QStringLiteral("id")).toString(), b.toMap().value(QStringLiteral("title")).toString()});
    } else {
        title = key == QLatin1String("targetLang") ? t.textActionTargetLanguage() : t.textActionExplainLanguage();
        for (const QString &code : TextActionsService::languageCodes())
            choices.append({code, TextActionsService::languageName(code)});
    }
    const QString current = s.value(key).toString();
    const std::optional<QString> chosen = co_await choose(self, title, choices, current);
    // Nothing is written when the widget is gone, the dialog was dismissed or the current entry
    // was picked again. The widget must be tested first, since change() uses it at once.
    if (!self || !chosen || *chosen == current)
        co_return;
    QVariantMap changes;
    changes.insert(key, *chosen);
    co_await change(self, changes);
}

void TextActionsSettingsWidget::reveal()
{
    if (!isVisible())
        return;
    // Walks up to the nearest enclosing scroll area and moves only that one. Without any, the card
    // is highlighted where it stands.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            QScrollBar *bar = scroll->verticalScrollBar();
            // Measured against the scrolled content, not the viewport, so the result does not
            // depend on how far the area is scrolled now.
            const int top = mapTo(scroll->widget(), QPoint(0, 0)).y();
            // Leaves 16 pixels above the card but stays in the bar's range. With a range of 0 to
            // 700, a card at 900 gives 884 and is held to 700; one at 10 gives -6 and is held to
            // 0.
            const int target = std::clamp(top - 16, bar->minimum(), bar->maximum());
            // The scroll bar owns the animation, so it goes with the bar if the screen closes
            // midway; otherwise it deletes itself at the end.
            auto *slide = new QVariantAnimation(bar);
            slide->setStartValue(bar->value());
            slide->setEndValue(target);
            slide->setDuration(350);
            slide->setEasingCurve(QEasingCurve::OutCubic);
            connect(slide, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &v) { bar->setValue(v.toInt()); });
            slide->start(QAbstractAnimation::DeleteWhenStopped);
            break;
        }
    // Stopping first gives a repeated reveal the full highlight time instead of the remainder of
    // the previous one.
    m_highlight->stop();
    m_highlighted = true;
    m_highlight->start(kHighlightMs);
    update();
}

void TextActionsSettingsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_revealOnShow)
        return;
    // Cleared before the reveal is scheduled, so hiding and showing the screen again does not
    // scroll it a second time.
    m_revealOnShow = false;
    // After the screen's first frame: the card itself may lie below the fold, unpainted.
    QPointer<TextActionsSettingsWidget> self(this);
    PostFrame::afterNextPaint(window(), [self] {
        if (self)
            self->reveal();
    });
}

void TextActionsSettingsWidget::paintEvent(QPaintEvent *)
{
    // The card is a plain child without painting of its own here. This widget draws behind it, and
    // as its direct parent can use the card's geometry unconverted.
    QWidget *card = findChild<QWidget *>(QStringLiteral("card"));
    if (!card)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::papercraft();
    QPainterPath path;
    // The inset is half of the 1.5 pixel highlight pen, which keeps the whole stroke inside the
    // card's rectangle.
    path.addRoundedRect(QRectF(card->geometry()).adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    QColor fill = paper ? QColor(0xFFFFF8E7) : QColor(255, 255, 255, 20);
    p.fillPath(path, fill);
    QColor border = accent();
    if (!m_highlighted)
        border = paper ? QColor(0x40795548) : QColor(255, 255, 255, 40);
    p.setPen(QPen(border, m_highlighted ? 1.5 : 1.0));
    p.drawPath(path);
}
