/*
 * Builds the sheet for the planner's settings and keeps it in step with a `PlannerSheetState` it
 * owns: the calendar choices, the feed and the list of subscribed calendars. The constructor makes
 * the fixed controls once; a control's handler passes the user's input to the state. The state's
 * `changed` signal queues a refresh, which reads the state back and updates the three parts. The
 * feed and the rows are torn down and built anew, but only if what they show differs from the last
 * time. Slow actions are coroutines started through `Detached`, so no handler waits for them. The
 * state and the fixed widgets must exist before the first refresh, which uses them unchecked.
 */
#include "features/productivity/planner/ui/planner_settings_sheet.h"

#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/planner_sheet_state.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "platform/url_opener.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Planner] ");
const QColor kWarning(0xFFF59E0B);
const QColor kDanger(0xFFEF4444);

// The sheet's colours in the look in force.
struct SheetPalette {
    // `current()` fills these by position, so a new or moved colour has to change in both of its
    // lists as well.
    QColor surface, text, dim, border, accent, onAccent, field;

    // Looks up the look at the moment of the call. A palette already taken is a plain copy and
    // does not follow a later change.
    static SheetPalette current()
    {
        if (ThemeLooks::papercraft())
            return {QColor(0xFFFBF6EC), ThemeLooks::brown800, Colors::withOpacity(ThemeLooks::brown800, 0.62),
                    Colors::withOpacity(ThemeLooks::brown, 0.35), ThemeLooks::brown, Qt::white, QColor(0xFFFFFFFF)};
        return {QColor(0xFF0B1A44), Qt::white, Colors::withOpacity(Qt::white, 0.62), Colors::withOpacity(Qt::white, 0.2),
                QColor(0xFF4F7CFF), Qt::white, Colors::withOpacity(Qt::white, 0.07)};
    }
};

// Writes a colour for a style sheet, with alpha as a fraction of three decimals: 0xFF4F7CFF
// becomes rgba(79,124,255,1.000). `arg` without an L marker uses a point as decimal sign whatever
// the user's locale.
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Returns a label without a parent; the layout it is added to brings it under its owner. The
// colour goes through the palette rather than a style sheet.
QLabel *text(const QString &value, const QColor &color, int pixelSize, int weight = QFont::Normal, bool wrap = true)
{
    auto *label = new QLabel(value);
    // QLabel otherwise guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(ThemeLooks::font(pixelSize, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// A bold title over a dimmer hint.
QWidget *sectionTitle(const SheetPalette &palette, const QString &title, const QString &hint)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(text(title, palette.text, 15, QFont::Bold));
    layout->addWidget(text(hint, palette.dim, 13));
    return box;
}

// A compact button: filled in the accent, or outlined with its text in `color`. Without an
// action it is disabled.
QPushButton *smallButton(const SheetPalette &palette, const QString &label, std::function<void()> action,
                         std::optional<QColor> color = std::nullopt, bool filled = false)
{
    auto *button = new QPushButton(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ThemeLooks::font(13, QFont::Medium));
    // Must be read before the action is moved into the connection below, since a moved-from
    // function no longer tells whether there was one.
    button->setEnabled(bool(action));
    // The outlined style alone uses this; a filled button takes `onAccent` for its text and
    // ignores `color`.
    const QColor ink = color.value_or(palette.text);
    button->setStyleSheet(
        filled ? QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;padding:6px 14px;}"
                                "QPushButton:disabled{background:%3;color:%4;}")
                     .arg(css(palette.accent), css(palette.onAccent), css(Colors::withOpacity(palette.accent, 0.4)),
                          css(Colors::withOpacity(palette.onAccent, 0.6)))
               : QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:8px;padding:6px 9px;}"
                                "QPushButton:disabled{color:%3;}")
                     .arg(css(ink), css(palette.border), css(Colors::withOpacity(ink, 0.45))));
    // Connecting an empty function would throw on a click if the button were enabled later. The
    // button is also the connection's context, so the handler goes away with it.
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

QToolButton *iconButton(const SheetPalette &palette, const QString &icon, const QString &tooltip, std::function<void()> action)
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(Icons::pixmap(icon, QSizeF(20, 20), palette.dim, 2.0)));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    // The button shows an icon and no text, so a screen reader depends on this name.
    button->setAccessibleName(tooltip);
    QObject::connect(button, &QToolButton::clicked, button, std::move(action));
    return button;
}

// A drop-down with its arrow drawn in the sheet's text colour on its end side.
class ChoiceBox : public QComboBox
{
public:
    explicit ChoiceBox(QColor arrow)
        : m_arrow(std::move(arrow))
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class draws the frame and the current text first; the arrow then goes on top,
        // in the room that the style sheet of `choice` keeps free with its 26 px end padding.
        QComboBox::paintEvent(event);
        QPainter p(this);
        // Leaves 4 px between arrow and edge on either side: a box 200 px wide puts the 20 px
        // arrow at 176, ending at 196, and right to left it starts at 4.
        const int x = layoutDirection() == Qt::RightToLeft ? 4 : width() - 24;
        Icons::paint(p, QRectF(x, (height() - 20) / 2.0, 20, 20), QStringLiteral("round/keyboard_arrow_down"), m_arrow);
    }

private:
    QColor m_arrow;
};

// A label on the start side, a drop-down on the end side.
QComboBox *choice(const SheetPalette &palette, QVBoxLayout *into, const QString &label, const QString &name, QWidget **row = nullptr)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(label, palette.text, 14, QFont::Normal, false), 1);
    auto *box = new ChoiceBox(palette.dim);
    box->setObjectName(name);
    // The visible label is a separate widget with no link to the box, so the box has to carry its
    // name itself.
    box->setAccessibleName(label);
    box->setFont(ThemeLooks::font(14));
    box->setMinimumWidth(180);
    box->setMaximumWidth(260);
    // Keeps the width from following the longest option; together with the limits of 180 and 260
    // px the boxes stay alike when their options change.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral("QComboBox{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:4px 26px 4px 10px;}"
                                      "QComboBox::drop-down{border:none;width:0px;}"
                                      "QComboBox QAbstractItemView{background:%4;color:%2;selection-background-color:%5;}")
                           .arg(css(palette.field), css(palette.text), css(palette.border), css(palette.surface),
                                css(Colors::withOpacity(palette.accent, 0.35))));
    layout->addWidget(box);
    into->addWidget(line);
    // Gives the caller the whole line, so that label and box can be hidden together, as is done
    // for the Islamic shift.
    if (row)
        *row = line;
    return box;
}

// Sets the options and the current one without calling anybody; a value not among them
// leaves no selection.
void setOptions(QComboBox *box, const QList<PlannerSheetState::Option> &options, const QString &current)
{
    const QSignalBlocker block(box);
    // Unchanged options stay as they are, so an open list is not pulled from under the pointer.
    bool same = box->count() == options.size();
    // `same` starts false when the counts differ, so the loop never reads an index that one of the
    // two sides lacks. It stops at the first difference.
    for (int i = 0; same && i < options.size(); ++i)
        same = box->itemData(i).toString() == options[i].value && box->itemText(i) == options[i].label;
    if (!same) {
        box->clear();
        for (const PlannerSheetState::Option &o : options)
            box->addItem(o.label, o.value);
    }
    // `findData` gives -1 for a value it does not find, and index -1 clears the selection.
    box->setCurrentIndex(box->findData(current));
}

// Empties a layout and those nested in it, while the layout itself stays for reuse. `takeAt` hands
// the item to the caller, which must delete it; the widgets are not owned by their items and are
// dealt with separately.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion waits for the event loop, so that a widget still handling an event is not
            // destroyed under it. Hiding it now keeps the old content from showing beside the new
            // until then.
            w->hide();
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        // For a nested layout the item is the layout itself, so this deletes it, which is why its
        // own content has to be taken out first.
        delete item;
    }
}

// Turns an error code into a text in the user's language, for the add error and for a row's status
// alike. `max` and `language` matter to the limit message alone, which writes the number in local
// digits.
QString errorText(const AppLocalizations &t, const QString &code, int max, const QString &language)
{
    switch (PlannerSheetState::errorTextOf(code)) {
    case PlannerSheetState::ErrorText::invalidUrl: return t.plannerErrorInvalidUrl();
    case PlannerSheetState::ErrorText::blockedAddress: return t.plannerErrorBlockedAddress();
    case PlannerSheetState::ErrorText::unreachable: return t.plannerErrorUnreachable();
    case PlannerSheetState::ErrorText::timeout: return t.plannerErrorTimeout();
    case PlannerSheetState::ErrorText::badStatus: return t.plannerErrorBadStatus();
    case PlannerSheetState::ErrorText::tooLarge: return t.plannerErrorTooLarge();
    case PlannerSheetState::ErrorText::notCalendar: return t.plannerErrorNotCalendar();
    case PlannerSheetState::ErrorText::limit: return t.plannerErrorLimit(localDigits(QString::number(max), language));
    // Leaves the switch for the return below, which also catches a value that no case names.
    // Without a default branch, a compiler that checks enum switches can point out a missing case.
    case PlannerSheetState::ErrorText::generic: break;
    }
    return t.plannerErrorGeneric();
}

// A missing link and a failed opening end the same way, in one log line. The test for a link comes
// first, so an empty optional is never dereferenced.
void openLink(const std::optional<QUrl> &link)
{
    // The address is a capability: only the failure is logged.
    if (!link || !UrlOpener::open(*link))
        qWarning().noquote() << kTag + QStringLiteral("could not open a subscribe link");
}

// The round colour mark of a subscription.
class Swatch : public QToolButton
{
public:
    explicit Swatch(QColor color)
        : m_color(std::move(color))
    {
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(28, 28);
    }
    QColor color() const { return m_color; }

protected:
    // The base class's painting is left out on purpose of the look: no frame or button background
    // appears, just the circle.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // Five pixels in from each edge of the 28 px button leave a circle 18 px across, so the
        // area that takes a tap is larger than the mark.
        p.drawEllipse(QRectF(rect()).adjusted(5, 5, -5, -5));
    }

private:
    QColor m_color;
};

} // namespace

// Shows a dialog on a tablet and a bottom sheet elsewhere, under one route name in both cases. The
// sheet is made without a parent and handed to the route helper. The strings come by value because
// a coroutine keeps its own copies of such parameters, while a reference could outlive its target.
QCoro::Task<> PlannerSettingsSheet::show(QWidget *context, QString languageCode, QString day)
{
    auto *sheet = new PlannerSettingsSheet(std::move(languageCode), std::move(day));
    if (DeviceHelper::isTablet(context)) {
        DialogOptions options;
        options.name = QLatin1String(kRouteName);
        co_await showAppDialog(context, sheet, options);
    } else {
        SheetOptions options;
        options.isScrollControlled = true;
        // The same surface colour that the sheet fills itself with, so that its surroundings do
        // not stand out.
        options.backgroundColor = SheetPalette::current().surface;
        options.name = QLatin1String(kRouteName);
        co_await showModalBottomSheet(context, sheet, options);
    }
}

PlannerSettingsSheet::PlannerSettingsSheet(QString languageCode, QString day, QWidget *parent)
    : QWidget(parent)
    , m_state(nullptr)
    , m_language(languageCode)
{
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    // Qt counts Monday as 1 up to Sunday as 7. The remainder turns Sunday into 0 and leaves the
    // others: Monday stays 1, Saturday stays 6.
    const int localeFirst = int(QLocale(languageCode).firstDayOfWeek()) % 7;
    // The sheet is the state's parent, so the state lives exactly as long as the sheet unless it
    // is deleted earlier. Code that runs after a wait must therefore check that it is still there,
    // as `add()` does.
    m_state = new PlannerSheetState(planner, languageCode, std::move(day), localeFirst, this);
    connect(m_state, &PlannerSheetState::changed, this, &PlannerSettingsSheet::scheduleRefresh);

    const SheetPalette palette = SheetPalette::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    // Holds the name of every icon painted in this file, both variants of the visibility and copy
    // marks included; an icon added below belongs here too.
    Icons::prepare({QStringLiteral("round/close"), QStringLiteral("round/content_copy"), QStringLiteral("round/check"),
                    QStringLiteral("round/refresh"), QStringLiteral("round/visibility"), QStringLiteral("round/visibility_off"),
                    QStringLiteral("round/delete_outline"), QStringLiteral("round/keyboard_arrow_down")});
    setObjectName(QStringLiteral("plannerSettingsSheet"));
    setLayoutDirection(ThemeLooks::direction());
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // The local `palette` hides QWidget's function of that name, hence the explicit `this`.
    QPalette pal = this->palette();
    pal.setColor(QPalette::Window, palette.surface);
    pal.setColor(QPalette::Base, palette.field);
    pal.setColor(QPalette::Text, palette.text);
    pal.setColor(QPalette::ButtonText, palette.text);
    pal.setColor(QPalette::Button, palette.field);
    pal.setColor(QPalette::PlaceholderText, Colors::withOpacity(palette.text, 0.4));
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 14, 12, 12);
    outer->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(text(t.plannerSettings(), palette.text, 18, QFont::Bold, false), 1);
    // The route is looked up at the click, since the sheet is constructed before it is put into
    // one. Without a route the click does nothing.
    QToolButton *close = iconButton(palette, QStringLiteral("round/close"), t.commonClose(), [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    close->setObjectName(QStringLiteral("close"));
    header->addWidget(close);
    outer->addLayout(header);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's own surface under the scrolled part too, whatever the window's palette is.
    scroll->setPalette(pal);
    scroll->viewport()->setPalette(pal);
    scroll->viewport()->setAutoFillBackground(true);
    auto *content = new QWidget;
    content->setPalette(pal);
    content->setAutoFillBackground(true);
    m_body = new QVBoxLayout(content);
    // The 8 px on the right add to the outer layout's 12 and so match its left margin of 20, while
    // the scroll area itself reaches closer to the sheet's edge.
    m_body->setContentsMargins(0, 4, 8, 12);
    m_body->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_main = choice(palette, m_body, t.plannerMainCalendar(), QStringLiteral("mainCalendar"));
    m_second = choice(palette, m_body, t.plannerSecondCalendar(), QStringLiteral("secondCalendar"));
    m_weekStart = choice(palette, m_body, t.plannerWeekStart(), QStringLiteral("weekStart"));
    m_shift = choice(palette, m_body, t.plannerIslamicShift(), QStringLiteral("islamicShift"), &m_shiftRow);
    // These options never change, so they are set here once and `refreshChoices()` merely moves
    // the selection. The label of the first has a real minus sign, but its value keeps the ASCII
    // hyphen, which `toInt()` and the lookup by number need.
    setOptions(m_shift, {{QStringLiteral("-1"), QStringLiteral("\u2212" "1")}, {QStringLiteral("0"), QStringLiteral("0")},
                         {QStringLiteral("1"), QStringLiteral("+1")}},
               QString());
    m_shiftHint = text(t.plannerIslamicShiftHint(), Colors::withOpacity(palette.text, 0.45), 12);
    m_shiftHint->setObjectName(QStringLiteral("islamicShiftHint"));
    m_body->addWidget(m_shiftHint);
    // `activated` comes from the user's choice and not from `setCurrentIndex`, so a refresh that
    // moves the selection cannot feed back into the state. The handler gets the option's value,
    // never its translated label.
    const auto picked = [](QComboBox *box, auto act) {
        connect(box, &QComboBox::activated, box, [box, act](int index) {
            Haptics::selectionClick();
            act(box->itemData(index).toString());
        });
    };
    picked(m_main, [this](const QString &v) { m_state->chooseMain(v); });
    picked(m_second, [this](const QString &v) { m_state->chooseSecond(v); });
    // Option values are strings, so numbers are parsed here and turned back with `QString::number`
    // when `refreshChoices()` looks up the selection. The two forms have to match exactly.
    picked(m_weekStart, [this](const QString &v) { m_state->chooseWeekStart(v.toInt()); });
    picked(m_shift, [this](const QString &v) { m_state->chooseIslamicShift(v.toInt()); });

    m_body->addSpacing(14);
    m_body->addWidget(sectionTitle(palette, t.plannerFeedTitle(), t.plannerFeedHint()));
    m_feed = new QWidget;
    m_feed->setObjectName(QStringLiteral("feed"));
    auto *feedLayout = new QVBoxLayout(m_feed);
    feedLayout->setContentsMargins(0, 0, 0, 0);
    feedLayout->setSpacing(8);
    m_body->addWidget(m_feed);

    m_body->addSpacing(14);
    m_body->addWidget(sectionTitle(palette, t.plannerSubsTitle(), t.plannerSubsHint()));
    auto *addRow = new QHBoxLayout;
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("subscriptionAddress"));
    m_address->setPlaceholderText(QStringLiteral("https://… .ics"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    // An address reads from left to right even when the sheet runs from right to left.
    m_address->setLayoutDirection(Qt::LeftToRight);
    m_address->setFont(ThemeLooks::font(14));
    m_address->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:6px 8px;}")
                                 .arg(css(palette.field), css(palette.text), css(palette.border)));
    connect(m_address, &QLineEdit::textChanged, this, &PlannerSettingsSheet::updateAddButton);
    // Enter reaches `add()` even while the button is disabled, so `add()` makes the button's
    // checks again.
    connect(m_address, &QLineEdit::returnPressed, this, &PlannerSettingsSheet::add);
    addRow->addWidget(m_address, 1);
    m_add = smallButton(palette, t.plannerSubsAdd(), [this] { add(); }, std::nullopt, true);
    m_add->setObjectName(QStringLiteral("subscriptionAdd"));
    // Stands over the button's label while an add runs.
    m_adding = new ArcSpinner(palette.onAccent, 16, 2, 0, m_add);
    m_adding->setObjectName(QStringLiteral("subscriptionAdding"));
    m_adding->hide();
    addRow->addWidget(m_add);
    m_body->addLayout(addRow);
    m_addError = text(QString(), kDanger, 13);
    m_addError->setObjectName(QStringLiteral("subscriptionError"));
    m_body->addWidget(m_addError);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("subscriptions"));
    auto *rowsLayout = new QVBoxLayout(m_rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(4);
    m_body->addWidget(m_rows);
    // Takes up spare height, so the parts stay together at the top when the sheet is taller than
    // they are.
    m_body->addStretch(1);

    // Fills the controls from what the state already holds, then starts it. All widgets exist by
    // now, so changes that follow find everything a refresh touches.
    refresh();
    m_state->start();
}

QSize PlannerSettingsSheet::sizeHint() const
{
    // Tall enough for the whole sheet where the window allows; the route bounds it.
    return QSize(560, 760);
}

void PlannerSettingsSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes the focus itself, so the address field does not begin with it. This works because the
    // constructor gave the sheet a focus policy.
    setFocus(Qt::OtherFocusReason);
}

void PlannerSettingsSheet::scheduleRefresh()
{
    // Joins a burst of changes into one refresh: three signals before the event loop runs again
    // queue a single call. Being queued, it also never rebuilds a button from inside that button's
    // own click handler. Qt drops the call if the sheet is destroyed first.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the refresh, so that a change signalled during it queues another one
        // instead of being lost.
        m_refreshPending = false;
        refresh();
    }, Qt::QueuedConnection);
}

void PlannerSettingsSheet::refresh()
{
    refreshChoices();
    refreshFeed();
    refreshSubscriptions();
}

void PlannerSettingsSheet::refreshChoices()
{
    const PlannerSettings s = m_state->settings();
    setOptions(m_main, m_state->mainOptions(), s.calendar);
    QList<PlannerSheetState::Option> second = m_state->secondOptions();
    // The first option stands for no second calendar and gets its label here. The list must not be
    // empty, since `first()` requires an element.
    second.first().label = CurrentTexts::of(this).plannerNone();
    setOptions(m_second, second, s.shownSecond().value_or(QString()));
    setOptions(m_weekStart, m_state->weekStartOptions(), QString::number(s.weekStart));
    const bool shift = m_state->showsIslamicShift();
    // The hint is a separate widget below the row, so both have to be shown and hidden together.
    m_shiftRow->setVisible(shift);
    m_shiftHint->setVisible(shift);
    {
        const QSignalBlocker block(m_shift);
        // A shift of -1 is looked up as "-1" and selects the first option. A number other than -1,
        // 0 or 1 is not found and leaves the box without a selection.
        m_shift->setCurrentIndex(m_shift->findData(QString::number(s.islamicShift)));
    }
}

void PlannerSettingsSheet::refreshFeed()
{
    const SheetPalette palette = SheetPalette::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    // In the key built from this, the first field is 0 without a feed, 1 for a feed that is off
    // and 2 for one that is on.
    const std::optional<CalendarFeed> &shownFeed = m_state->feed();
    // Drawn again only when what it shows changed: a rebuilt button loses a click in progress.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(shownFeed ? (shownFeed->enabled ? 2 : 1) : 0)
                            .arg(shownFeed && shownFeed->url ? *shownFeed->url : QString())
                            .arg(m_state->feedBusy())
                            .arg(m_state->copied())
                            .arg(m_state->confirmingReset())
                            .arg(m_state->feedError())
                            .arg(shownFeed && shownFeed->webcalUrl ? *shownFeed->webcalUrl : QString());
    // Equal keys leave the widgets alone. Any further state that the drawing below comes to depend
    // on must join the key, or a change in it would leave the old feed on show.
    if (key == m_feedKey)
        return;
    m_feedKey = key;
    // The cast holds because the constructor gave `m_feed` a QVBoxLayout; another layout type
    // there would have to change here too.
    auto *layout = static_cast<QVBoxLayout *>(m_feed->layout());
    clearLayout(layout);
    // Makes a click handler for a named feed action. The name is copied into the handler, and the
    // coroutine is not created until the click.
    const auto run = [this](const QString &action) {
        return [this, action] { Detached::start(m_state->runFeed(action), kTag); };
    };
    const std::optional<CalendarFeed> &feed = m_state->feed();
    // While an action runs, the buttons that would start another get an empty function, which
    // `smallButton` turns into a disabled button. Copying, cancelling and asking for the reset
    // stay available.
    const bool busy = m_state->feedBusy();
    const FeedLinks links = m_state->feedLinks();
    // Three cases: a feed that is off offers its creation, one that is on and has a web link shows
    // the address with its actions, and anything else, such as no feed yet, draws no controls.
    if (feed && !feed->enabled) {
        QPushButton *create = smallButton(palette, t.plannerFeedCreate(), busy ? std::function<void()>() : run(QStringLiteral("enable")),
                                          std::nullopt, true);
        create->setObjectName(QStringLiteral("feedCreate"));
        layout->addWidget(create, 0, Qt::AlignLeading);
    } else if (feed && links.web) {
        // One string serves the label and the copy button, so what is copied is exactly what is
        // shown.
        const QString web = links.web->toString();
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("feedBox"));
        // The selector names the box, so its border and background do not spread to the label and
        // button inside. It depends on the object name set just before.
        box->setStyleSheet(QStringLiteral("#feedBox{background:%1;border:1px solid %2;border-radius:8px;}").arg(css(palette.field), css(palette.border)));
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(10, 4, 4, 4);
        QLabel *address = text(web, palette.text, 13, QFont::Normal, false);
        address->setObjectName(QStringLiteral("feedAddress"));
        address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        address->setLayoutDirection(Qt::LeftToRight);
        address->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        address->setMinimumWidth(40);
        // Ignores the label's wish for width, so a long address cannot widen the sheet. It gets
        // the room beside the copy button, at least 40 px, and is cut off there.
        address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        boxLayout->addWidget(address, 1);
        auto *copy = new QToolButton;
        copy->setObjectName(QStringLiteral("feedCopy"));
        copy->setAutoRaise(true);
        copy->setCursor(Qt::PointingHandCursor);
        copy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        copy->setFont(ThemeLooks::font(13, QFont::Medium));
        const bool copied = m_state->copied();
        copy->setText(copied ? t.plannerFeedCopied() : t.plannerFeedCopy());
        copy->setIcon(QIcon(Icons::pixmap(copied ? QStringLiteral("round/check") : QStringLiteral("round/content_copy"), QSizeF(18, 18),
                                          copied ? QColor(0xFF10B981) : palette.text, 2.0)));
        copy->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;padding:4px 8px;}").arg(css(palette.text)));
        // `copied()` is part of the key, so once it flips, the next refresh redraws the button
        // with the check mark.
        connect(copy, &QToolButton::clicked, this, [this, web] {
            QGuiApplication::clipboard()->setText(web);
            Haptics::selectionClick();
            m_state->markCopied();
        });
        boxLayout->addWidget(copy);
        layout->addWidget(box);

        auto *apps = new QHBoxLayout;
        apps->setSpacing(8);
        const QList<std::tuple<QString, QString, std::optional<QUrl>>> targets{
            {QStringLiteral("feedGoogle"), QStringLiteral("Google Calendar"), links.google},
            {QStringLiteral("feedApple"), QStringLiteral("Apple Calendar"), links.apple},
            {QStringLiteral("feedOutlook"), QStringLiteral("Outlook"), links.outlook},
        };
        // A missing link gives a disabled button rather than none, so the row keeps its three
        // places. The handler copies its link, since `targets` ends with this call.
        for (const auto &[name, label, link] : targets) {
            QPushButton *b = smallButton(palette, label, link ? std::function<void()>([link] { openLink(link); }) : std::function<void()>());
            b->setObjectName(name);
            apps->addWidget(b);
        }
        apps->addStretch(1);
        layout->addLayout(apps);
        QLabel *delay = text(t.plannerFeedDelay(), Colors::withOpacity(palette.text, 0.45), 12);
        layout->addWidget(delay);

        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        // Resetting takes two steps: the first button only asks, and the redraw that follows swaps
        // it for the confirming pair. The warning joins the outer layout before `actions` does,
        // which places it above the buttons.
        if (m_state->confirmingReset()) {
            QLabel *warning = text(t.plannerFeedResetConfirm(), kWarning, 13);
            warning->setObjectName(QStringLiteral("feedResetWarning"));
            layout->addWidget(warning);
            QPushButton *renew = smallButton(palette, t.plannerFeedReset(), busy ? std::function<void()>() : run(QStringLiteral("reset")), kWarning);
            renew->setObjectName(QStringLiteral("feedResetConfirm"));
            QPushButton *cancel = smallButton(palette, t.commonCancel(), [this] { m_state->cancelReset(); });
            cancel->setObjectName(QStringLiteral("feedResetCancel"));
            actions->addWidget(renew);
            actions->addWidget(cancel);
        } else {
            QPushButton *renew = smallButton(palette, t.plannerFeedReset(), [this] { m_state->askReset(); });
            renew->setObjectName(QStringLiteral("feedReset"));
            QPushButton *off = smallButton(palette, t.plannerFeedOff(), busy ? std::function<void()>() : run(QStringLiteral("disable")), kDanger);
            off->setObjectName(QStringLiteral("feedOff"));
            actions->addWidget(renew);
            actions->addWidget(off);
        }
        actions->addStretch(1);
        // The buttons have no parent until now; adding their row to the feed's layout gives them
        // one.
        layout->addLayout(actions);
    }
    // Stands outside the cases above, so a failure shows even when there is no feed to draw.
    if (m_state->feedError()) {
        QLabel *error = text(t.plannerErrorGeneric(), kDanger, 13);
        error->setObjectName(QStringLiteral("feedError"));
        layout->addWidget(error);
    }
}

void PlannerSettingsSheet::refreshSubscriptions()
{
    const SheetPalette palette = SheetPalette::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    // Comes before the early return further down, as does the error text: both can change while
    // the list of calendars stays the same.
    updateAddButton();
    const std::optional<QString> &error = m_state->addError();
    m_addError->setText(error ? errorText(t, *error, m_state->maxCalendars(), m_language) : QString());
    m_addError->setVisible(error.has_value());

    // A list not loaded yet counts as an empty one, so no rows appear in either case.
    const QList<OutsideCalendar> listed = m_state->calendars().value_or(QList<OutsideCalendar>{});
    // `m_rowsShown` is empty before the first call, which therefore always goes on. Later, equal
    // lists keep their rows, and one differing entry rebuilds them all.
    if (m_rowsShown && *m_rowsShown == listed)
        return;
    m_rowsShown = listed;
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    clearLayout(layout);
    for (const OutsideCalendar &c : listed) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("subscription"));
        // Ties the row widget to its subscription, so it can be told from the others, which share
        // its object name.
        row->setProperty("subUgid", c.subUgid);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto *swatch = new Swatch(PlannerSubscriptionColors::swatch(c.color));
        swatch->setObjectName(QStringLiteral("swatch"));
        swatch->setToolTip(t.focusColorLabel());
        swatch->setAccessibleName(t.focusColorLabel());
        // The handler holds its own copy of the calendar, which stays valid when the state
        // replaces its list. Each tap moves on from the colour the row was drawn with; the empty
        // last argument stands for visibility, which is not being changed here.
        connect(swatch, &QToolButton::clicked, this, [this, c] {
            Detached::start(m_state->update(c, PlannerSubscriptionColors::next(c.color), std::nullopt), kTag);
        });
        line->addWidget(swatch);

        auto *texts = new QWidget;
        auto *textsLayout = new QVBoxLayout(texts);
        textsLayout->setContentsMargins(0, 0, 0, 0);
        textsLayout->setSpacing(0);
        const auto line1 = [](const QString &value, const QColor &color, int pixelSize, int weight) {
            auto *label = new ElidedLabel(value);
            label->setFont(ThemeLooks::font(pixelSize, weight));
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, color);
            label->setPalette(pal);
            return label;
        };
        ElidedLabel *name = line1(c.name, palette.text, 14, QFont::Medium);
        name->setObjectName(QStringLiteral("name"));
        QStringList status{c.urlHost};
        // Without a status, or with "ok", the line shows the host alone; otherwise the translated
        // error follows it after a dot.
        if (c.lastStatus && *c.lastStatus != QLatin1String("ok"))
            status << errorText(t, *c.lastStatus, m_state->maxCalendars(), m_language);
        ElidedLabel *statusLine = line1(status.join(QStringLiteral(" · ")), palette.dim, 12, QFont::Normal);
        statusLine->setObjectName(QStringLiteral("status"));
        textsLayout->addWidget(name);
        textsLayout->addWidget(statusLine);
        // Dims the two text lines of a hidden calendar to half. The effect sits on `texts` alone,
        // so the swatch and the buttons keep their full strength.
        if (!c.isEnabled) {
            auto *dim = new QGraphicsOpacityEffect(texts);
            dim->setOpacity(0.5);
            texts->setGraphicsEffect(dim);
        }
        line->addWidget(texts, 1);

        // None of the row's buttons alters the row directly. They start work in the state, and the
        // row changes or goes when a refresh finds a different list.
        QToolButton *again = iconButton(palette, QStringLiteral("round/refresh"), t.plannerSubsRefresh(),
                                        [this, c] { Detached::start(m_state->refresh(c), kTag); });
        again->setObjectName(QStringLiteral("refresh"));
        // The icon shows the present state, while the tooltip names what a tap will do: a visible
        // calendar has the open eye and the text for hiding.
        QToolButton *seen = iconButton(palette, c.isEnabled ? QStringLiteral("round/visibility") : QStringLiteral("round/visibility_off"),
                                       c.isEnabled ? t.plannerSubsHide() : t.plannerSubsShow(),
                                       [this, c] { Detached::start(m_state->update(c, std::nullopt, !c.isEnabled), kTag); });
        seen->setObjectName(QStringLiteral("visibility"));
        QToolButton *remove = iconButton(palette, QStringLiteral("round/delete_outline"), t.plannerSubsRemove(),
                                         [this, c] { Detached::start(m_state->remove(c), kTag); });
        remove->setObjectName(QStringLiteral("remove"));
        line->addWidget(again);
        line->addWidget(seen);
        line->addWidget(remove);
        layout->addWidget(row);
    }
}

void PlannerSettingsSheet::updateAddButton()
{
    const bool adding = m_state->adding();
    // Runs on each edit of the address and on each refresh, so the button follows both. Spaces
    // alone do not count as an address.
    m_add->setEnabled(!adding && !m_address->text().trimmed().isEmpty());
    // The label keeps the button's width; the spinner covers it.
    const QString label = CurrentTexts::of(this).plannerSubsAdd();
    m_add->setText(adding ? QString(label.size(), u' ') : label);
    // The spinner is in no layout, so it is centred by hand from the current sizes: a 16 px
    // spinner in a button 80 px wide starts at 32.
    m_adding->move((m_add->width() - m_adding->width()) / 2, (m_add->height() - m_adding->height()) / 2);
    m_adding->setVisible(adding);
}

void PlannerSettingsSheet::add()
{
    const QString address = m_address->text();
    // Stops an empty address and a second add while one is running, whichever way the call came.
    if (address.trimmed().isEmpty() || m_state->adding())
        return;
    QPointer<QLineEdit> field(m_address);
    // The coroutine takes all it needs as parameters, which are copied into its own frame.
    // Captures would live in the temporary lambda object, which is gone by the time the coroutine
    // resumes after a wait.
    Detached::start(
        [](PlannerSheetState *state, QString address, QPointer<QLineEdit> field) -> QCoro::Task<> {
            // Set before the wait, while `state` is still valid. The sheet can be closed during
            // the add, which destroys the state and the field, and these pointers then read as
            // null.
            QPointer<PlannerSheetState> alive(state);
            // A refused address stays in the field so the user can correct it. Clearing an
            // accepted one triggers `textChanged`, which brings the button up to date.
            const bool taken = co_await state->add(address);
            if (alive && field && taken)
                field->clear();
        }(m_state, address, field),
        kTag);
}
