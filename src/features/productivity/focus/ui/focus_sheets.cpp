/*
 * Shows the focus feature's sheets and dialogs: settings, the timer and label managers, the label
 * editor, the question where unfiled focus time belongs, and the choices asked before a delete. A
 * coroutine puts a content widget on a modal route and waits; the widget's buttons end that route
 * through closeWith, and the value given there becomes the answer, with an invalid variant meaning
 * that nothing was chosen. The data itself stays in the shared FocusProvider, and the managers
 * redraw from its changed signal instead of from dialog results. Widgets can vanish during a wait,
 * so a coroutine that uses its widget afterwards holds it in a QPointer and tests it first. A
 * delete that includes the recorded time clears the time first and goes on only if that succeeded.
 */
#include "features/productivity/focus/ui/focus_sheets.h"

#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_labels.h"
#include "features/productivity/focus/ui/focus_editor.h"
#include "features/productivity/focus/ui/focus_label_picker.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/sheet_frame.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

// Ends the route that holds `content` and hands `result` to whoever awaits it. Without a route
// around the widget nothing happens. The default result is an invalid variant, which the waiting
// code reads as cancelled or skipped.
void closeWith(QWidget *content, const QVariant &result = QVariant())
{
    if (Route *route = Route::of(content))
        route->close(result);
}

// The shared sheet panel with a focus sheet's spacing, title and buttons.
class SheetPanel : public SheetFrame
{
public:
    // A sheet made before it has a parent decides dialog or sheet by `context`'s window.
    SheetPanel(const FocusPalette &palette, QWidget *parent, const QWidget *context = nullptr)
        : SheetFrame({palette.sheetBackground(), palette.sheetBorder(), palette.faint()},
                     DeviceHelper::isTablet(context ? context : parent), Spacing{10, 10, 6}, nullptr)
        , column(content())
        , m_palette(palette)
    {
        // The base was built with a null parent, so the real one is set here. It may still be null
        // for a sheet that goes straight to a route, which is why the window size was taken from
        // `context` in that case.
        setParent(parent);
        focusWrap(this, palette);
        column->setContentsMargins(20, 6, 20, 16);
        column->setSpacing(10);
    }
    QLabel *addTitle(const QString &text)
    {
        auto *title = new QLabel(text, this);
        title->setObjectName(QStringLiteral("title"));
        // Plain text keeps markup characters in a title from being read as rich text; the other
        // labels that show names or messages do the same.
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(m_palette.text().name()));
        column->addWidget(title);
        return title;
    }
    // Adds a full-width choice below what the column already holds. `key` becomes the object name,
    // and `strong` picks the filled brand look with white bold text. Nothing is connected here, so
    // the caller wires the click itself.
    QPushButton *addButton(const QString &key, const QString &text, bool strong = false)
    {
        auto *b = new QPushButton(text, this);
        b->setObjectName(key);
        b->setCursor(Qt::PointingHandCursor);
        // HexArgb writes the colour with its alpha, as in #80FFFFFF for half-transparent white; a
        // plain name() would drop the alpha and make the colour opaque.
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 10px;"
                                        " padding: 9px 14px; font-weight: %4; text-align: left; }")
                             .arg(strong ? QStringLiteral("white") : m_palette.text().name(QColor::HexArgb),
                                  strong ? m_palette.brand().name() : m_palette.field().name(QColor::HexArgb),
                                  m_palette.tileBorder().name(QColor::HexArgb), strong ? QStringLiteral("700") : QStringLiteral("400")));
        column->addWidget(b);
        return b;
    }
    // The base frame's own content layout, public so that sheets can append their widgets; the
    // order of adding is the order on screen. It is set before the constructor body runs, which
    // already changes its margins.
    QVBoxLayout *column;

protected:
    // A copy, so the sheet doesn't depend on how long the caller's palette lives.
    FocusPalette m_palette;
};

// A server clear: its count is success; none is a failure the user is told of.
QCoro::Task<bool> clearStep(QWidget *context, QCoro::Task<std::optional<qint64>> clear)
{
    QPointer<QWidget> view(context);
    // A QCoro task starts running when it is made, so the clear is already under way when it
    // arrives here; this line only waits for its outcome.
    const std::optional<qint64> cleared = co_await std::move(clear);
    // Tests whether there is a count, not its size: a clear that found nothing and returns 0 is
    // still a success, while nullopt is the failure.
    if (cleared)
        co_return true;
    // The wait may have outlasted the page, so the toast appears only over a widget that still
    // exists and is on screen. The false result goes back to the caller either way.
    if (view && view->isVisible())
        ToastService::show(view, CurrentTexts::of(view).reportsClearFailed(), ToastIcon::cloudOff, 3000);
    co_return false;
}

} // namespace

// Shows `content` as a centred dialog on a tablet and as a bottom sheet elsewhere, and returns
// what the route was closed with. `dialogMax` limits the dialog form only. The palette comes by
// reference and is read just once, before the first wait.
QCoro::Task<QVariant> showFocusSheet(QWidget *context, const FocusPalette &palette, QWidget *content, QSize dialogMax)
{
    focusWrap(content, palette);
    content->setFocusPolicy(Qt::StrongFocus);
    QPointer<QWidget> focusTarget(content);
    // Focus is asked for one event loop turn later, since the content is not yet on screen at this
    // point. Using `content` as the timer's context also drops the call if the widget is destroyed
    // before then.
    QTimer::singleShot(0, content, [focusTarget] {
        if (focusTarget)
            focusTarget->setFocus();
    });
    if (DeviceHelper::isTablet(context)) {
        content->setMaximumSize(dialogMax);
        co_return co_await showAppDialog(context, content, DialogOptions{});
    }
    SheetOptions options;
    options.isScrollControlled = true;
    // The panel paints its own rounded background, so the route's sheet behind it stays
    // transparent; a filled one would show at the corners.
    options.backgroundColor = QColor(Qt::transparent);
    co_return co_await showModalBottomSheet(context, content, options);
}

// Asks a yes or no question and returns true only for the confirm button. Cancel closes with
// false, and a dismissal gives an invalid variant, which toBool() also turns into false.
QCoro::Task<bool> showFocusConfirm(QWidget *context, QString action, QString message, FocusPalette palette, QString title)
{
    QPointer<QWidget> asker(context);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("focusConfirm"));
    content->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the background and rounding to this one widget; a bare declaration
    // would be inherited by the labels and buttons inside it.
    content->setStyleSheet(QStringLiteral("#focusConfirm { background: %1; border-radius: 20px; }")
                               .arg(palette.paper ? QStringLiteral("#FAF6F0") : QStringLiteral("#1B2838")));
    content->setMaximumWidth(420);
    focusWrap(content, palette);
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 14);
    auto *head = new QLabel(title, content);
    head->setObjectName(QStringLiteral("title"));
    head->setTextFormat(Qt::PlainText);
    head->setWordWrap(true);
    head->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(palette.text().name()));
    auto *body = new QLabel(message, content);
    body->setObjectName(QStringLiteral("message"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(palette.dim().name(QColor::HexArgb)));
    column->addWidget(head);
    column->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [content](const QString &key, const QString &text, const QColor &color) {
        auto *b = new QPushButton(text, content);
        b->setObjectName(key);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; font-weight: 600; }")
                             .arg(color.name(QColor::HexArgb)));
        return b;
    };
    QPushButton *cancel = button(QStringLiteral("cancel"), t.commonCancel(), palette.dim());
    QPushButton *yes = button(QStringLiteral("confirm"), action, QColor(0xFFEF4444));
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeWith(content, false); });
    QObject::connect(yes, &QPushButton::clicked, content, [content] { closeWith(content, true); });
    DialogOptions options;
    options.name = QStringLiteral("focusConfirm");
    const QVariant answer = co_await showAppDialog(context, content, options);
    // A yes counts only while the asking widget still exists, so a caller that gets true can go on
    // using it without a test of its own.
    co_return answer.toBool() && asker;
}

// Offers two ways to delete, keeping the recorded time or removing it as well. The radio buttons
// live in m_group under the number of their choice, selected() turns the checked number back into
// the enum, and the confirm button closes the route with it. `parent` must be a widget the texts
// can be looked up from.
FocusDeleteChoiceDialog::FocusDeleteChoiceDialog(const QString &name, const QString &title, const FocusPalette &palette,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("focusDeleteChoice"));
    setAttribute(Qt::WA_TranslucentBackground);
    focusWrap(this, palette);
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 14);
    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(palette.text().name()));
    auto *what = new QLabel(this);
    what->setTextFormat(Qt::PlainText);
    what->setWordWrap(true);
    // Room for two lines of the name plus 2 pixels: with a line spacing of 17 that is 36. A longer
    // name wraps but is cut off below the second line, so it can't stretch the dialog.
    what->setMaximumHeight(what->fontMetrics().lineSpacing() * 2 + 2);
    what->setText(name);
    what->setStyleSheet(QStringLiteral("color: %1;").arg(palette.dim().name(QColor::HexArgb)));
    column->addWidget(heading);
    column->addWidget(what);
    const struct {
        FocusDeleteChoice choice;
        const char *key;
        QString text;
    } options[] = {
        {FocusDeleteChoice::keepTime, "focus-delete-keepTime", t.focusDeleteKeepTime()},
        {FocusDeleteChoice::withTime, "focus-delete-withTime", t.focusDeleteWithTime()},
    };
    for (const auto &o : options) {
        auto *radio = new QRadioButton(o.text, this);
        radio->setObjectName(QString::fromLatin1(o.key));
        radio->setCursor(Qt::PointingHandCursor);
        // The enum value serves as the button's id, which lets selected() and restyle() work
        // without a separate table.
        m_group->addButton(radio, int(o.choice));
        column->addWidget(radio);
    }
    // One option must be checked from the start, because checkedId() returns -1 for a group
    // without a checked button and that is no FocusDeleteChoice. Keeping the time is the choice
    // that removes less.
    m_group->button(int(FocusDeleteChoice::keepTime))->setChecked(true);
    // Connected after the first check, so that check triggers nothing and restyle() is called once
    // by hand below. A later switch toggles two buttons, one off and one on, and so restyles
    // twice.
    connect(m_group, &QButtonGroup::idToggled, this, [this] { restyle(); });
    restyle();

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(t.commonCancel(), this);
    cancel->setObjectName(QStringLiteral("focus-delete-cancel"));
    auto *confirm = new QPushButton(t.commonDelete(), this);
    confirm->setObjectName(QStringLiteral("focus-delete-confirm"));
    for (QPushButton *b : {cancel, confirm}) {
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        actions->addWidget(b);
    }
    cancel->setStyleSheet(QStringLiteral("color: %1; padding: 8px 12px;").arg(palette.dim().name(QColor::HexArgb)));
    confirm->setStyleSheet(QStringLiteral("color: #EF4444; font-weight: 700; padding: 8px 12px;"));
    // Cancel passes no value, while confirm passes the number of the choice; showFocusDeleteChoice
    // tells the two apart by whether the variant is valid.
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(this); });
    connect(confirm, &QPushButton::clicked, this, [this] { closeWith(this, int(selected())); });
    column->addLayout(actions);
}

FocusDeleteChoice FocusDeleteChoiceDialog::selected() const
{
    return FocusDeleteChoice(m_group->checkedId());
}

// Rewrites the style of both radio buttons from their checked state: the chosen one turns bold,
// and its mark is red if the time goes too, or the brand colour if it stays.
void FocusDeleteChoiceDialog::restyle()
{
    for (QAbstractButton *b : m_group->buttons()) {
        const bool on = b->isChecked();
        const bool withTime = m_group->id(b) == int(FocusDeleteChoice::withTime);
        const QColor mark = withTime ? QColor(0xEF4444) : m_palette.brand();
        // The checked rule wins over the general indicator rule although it stands first, because
        // its extra state makes it more specific. The mark is 12 pixels wide with a 2 pixel border
        // on each side, 16 in all, so a radius of 8 makes it a circle.
        b->setStyleSheet(QStringLiteral("QRadioButton { color: %1; font-weight: %2; padding: 6px 0; }"
                                        "QRadioButton::indicator:checked { background: %3; border: 2px solid %3; border-radius: 8px; }"
                                        "QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid %4; border-radius: 8px; }")
                             .arg(m_palette.text().name(), on ? QStringLiteral("700") : QStringLiteral("400"), mark.name(),
                                  m_palette.dim().name(QColor::HexArgb)));
    }
}

// Paints the rounded panel by hand. The widget's background is translucent, so what lies outside
// the 20 pixel corners shows the page behind.
void FocusDeleteChoiceDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(path, m_palette.sheetBackground());
}

QCoro::Task<std::optional<FocusDeleteChoice>> showFocusDeleteChoice(QWidget *context, QString name, FocusPalette palette,
                                                                    QString title)
{
    // The context is the parent only while the constructor runs, which looks up the texts through
    // it. The dialog is then detached, so that it is placed by the route and not laid inside the
    // asking widget.
    auto *dialog = new FocusDeleteChoiceDialog(name, title, palette, context);
    dialog->setParent(nullptr);
    const QVariant answer = co_await showAppDialog(context, dialog, DialogOptions{});
    // Validity is tested before the conversion: toInt() gives 0 for an invalid variant too, so a
    // cancelled dialog could otherwise pass for a choice.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return FocusDeleteChoice(answer.toInt());
}

// Asks how to delete the timer and carries it out; true means the delete was carried through,
// false that the user cancelled, the page went away or the clear failed. Palette and timer come by
// value because the coroutine's frame has to keep them across the waits, after the row that
// started it may be gone.
QCoro::Task<bool> deleteFocusTimerAsking(QWidget *context, FocusPalette palette, FocusTimer timer)
{
    QPointer<QWidget> view(context);
    const std::optional<FocusDeleteChoice> choice =
        co_await showFocusDeleteChoice(context, focusTimerTitle(timer), palette, CurrentTexts::of(context).focusDeleteTimer());
    if (!choice || !view)
        co_return false;
    // The time is cleared before the timer is deleted. If the clear fails the timer stays, so the
    // user can try again with both still in place.
    if (*choice == FocusDeleteChoice::withTime) {
        const bool cleared = co_await clearStep(view, focusState().clearScope(timer.timerUgid, std::nullopt));
        if (!cleared)
            co_return false;
    }
    Haptics::mediumImpact();
    co_await focusState().deleteTimer(timer.timerUgid);
    co_return true;
}

// Asks which label a piece of unfiled focus time belongs to. It files nothing itself: it closes
// with the picked label's id, or with no value on skip, and askFocusLabel does the filing.
FocusAskSheet::FocusAskSheet(FocusUnfiled unfiled, const QString &timerName, const FocusPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_unfiled(std::move(unfiled))
{
    setObjectName(QStringLiteral("focusAskSheet"));
    auto *frame = new SheetPanel(palette, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    const AppLocalizations &t = CurrentTexts::of(parent);
    frame->addTitle(t.focusLabelAskTitle());
    // Reads the seconds from the member, because the parameter was moved from in the initialiser
    // list.
    auto *name = new QLabel(timerName + QStringLiteral(" · ") + formatFocusDuration(t, m_unfiled.focusSeconds()), frame);
    name->setObjectName(QStringLiteral("subtitle"));
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(palette.dim().name(QColor::HexArgb)));
    frame->column->addWidget(name);
    m_picker = new FocusLabelPicker(palette, std::nullopt, false, frame);
    frame->column->addWidget(m_picker);
    connect(m_picker, &FocusLabelPicker::picked, this, [this](const QString &id) { closeWith(this, id); });
    auto *skip = new QPushButton(t.commonSkip(), frame);
    skip->setObjectName(QStringLiteral("focus-ask-skip"));
    skip->setFlat(true);
    skip->setCursor(Qt::PointingHandCursor);
    skip->setStyleSheet(QStringLiteral("color: %1; padding: 8px 12px;").arg(palette.dim().name(QColor::HexArgb)));
    connect(skip, &QPushButton::clicked, this, [this] { closeWith(this); });
    frame->column->addWidget(skip, 0, Qt::AlignTrailing);
    frame->column->addStretch();
    // Filed meanwhile (ten minutes passed, or another view answered): nothing is left to ask.
    connect(&focusState(), &FocusProvider::changed, this, [this] {
        // The state can change several times before the close takes place; m_closing lets only the
        // first change that finds the time filed schedule it.
        if (m_closing || focusState().isUnfiled(m_unfiled))
            return;
        m_closing = true;
        // The close waits for a later turn, so the route isn't torn down while the provider is
        // still sending its signal. By then the sheet may be gone or already hidden, hence both
        // tests.
        PostFrame::nextTurn(this, [self = QPointer(this)] {
            if (self && self->isVisible())
                closeWith(self);
        });
    });
}

// Shows the ask sheet and then files the time whatever came of it: under the picked label, or
// under none if the user skipped, dismissed the sheet or the label can't be found.
QCoro::Task<> askFocusLabel(QWidget *context, FocusUnfiled unfiled, QString timerName)
{
    QPointer<QWidget> view(context);
    FocusProvider &focus = focusState();
    const FocusPalette palette = focusPaletteOf();
    QVariant answer;
    try {
        // The sheet gets a copy of `unfiled`, since the original is still needed for the filing
        // below and in the catch block.
        auto *sheet = new FocusAskSheet(unfiled, timerName, palette, context);
        sheet->setParent(nullptr);
        answer = co_await showFocusSheet(context, palette, sheet);
    } catch (...) {
        // Even if the sheet can't be shown the time is filed, without a label, before the error
        // travels on; otherwise it would stay waiting for an answer nobody is being asked for.
        focus.fileUnfiled(unfiled);
        throw;
    }
    // The id is looked up after the sheet has closed, against the current labels. A label deleted
    // in the meantime gives nullopt here, so the time is not filed under an id that no longer
    // exists.
    const std::optional<FocusLabel> label = answer.isValid() ? focus.labelById(answer.toString()) : std::nullopt;
    focus.fileUnfiled(unfiled, label ? std::optional<QString>(label->labelUgid) : std::nullopt);
    if (label && view && view->isVisible())
        ToastService::show(view, CurrentTexts::of(view).focusLabelSaved(label->name), ToastIcon::label, 2000);
}

// A small menu whose entries close the sheet with their own key. The chosen page opens only after
// the sheet has ended, over the original widget, so the two are never stacked.
QCoro::Task<> showFocusSettingsSheet(QWidget *context)
{
    QPointer<QWidget> view(context);
    const FocusPalette palette = focusPaletteOf();
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *sheet = new SheetPanel(palette, nullptr, context);
    sheet->setObjectName(QStringLiteral("focusSettings"));
    sheet->addTitle(t.focusSettingsTitle());
    const struct {
        const char *key;
        QString title, hint;
    } entries[] = {
        {"reports", t.reportsTitle(), t.focusSettingsReportsHint()},
        {"timers", t.focusTimersManage(), t.focusSettingsTimersHint()},
        {"labels", t.focusLabelsEditDelete(), t.focusSettingsLabelsHint()},
    };
    for (const auto &e : entries) {
        // Title and hint share one button, split by a line break, so the whole block can be
        // clicked.
        QPushButton *b = sheet->addButton(QString::fromLatin1(e.key), e.title + u'\n' + e.hint);
        // A separate string for the lambda to copy, because the `entries` array ends with this
        // coroutine while the handler belongs to the sheet.
        const QString key = QString::fromLatin1(e.key);
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, key] { closeWith(sheet, key); });
    }
    sheet->column->addStretch();
    // A dismissed sheet gives an invalid variant and thus an empty string, which matches none of
    // the keys below, so nothing opens.
    const QString chosen = (co_await showFocusSheet(context, palette, sheet)).toString();
    if (!view)
        co_return;
    if (chosen == QLatin1String("reports"))
        NamedRoutes::open(view, QStringLiteral("reports"), {}, kTag);
    else if (chosen == QLatin1String("timers"))
        co_await showFocusTimerManager(view);
    else if (chosen == QLatin1String("labels"))
        co_await showFocusLabelManager(view);
}

namespace {

// A plain list of rows rebuilt from the focus state whenever it changes.
class ManagerSheet : public SheetPanel
{
public:
    using Fill = std::function<void(ManagerSheet *sheet, QVBoxLayout *rows)>;
    // Sets up the title and a scrolling column, then lets `fill` build the rows, now and after
    // every change of the focus state. The first refill() comes last because it needs both m_fill
    // and m_rows, and `fill` already calls back into this sheet for its buttons and texts.
    ManagerSheet(const FocusPalette &palette, const QWidget *context, const QString &title, Fill fill)
        : SheetPanel(palette, nullptr, context)
        , m_fill(std::move(fill))
    {
        addTitle(title);
        auto *body = new QWidget(this);
        body->setAttribute(Qt::WA_TranslucentBackground);
        m_rows = new QVBoxLayout(body);
        m_rows->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the row container take the width of the scroll area; without it the container would
        // keep its own size hint and the rows would not stretch.
        scroll->setWidgetResizable(true);
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        scroll->setWidget(body);
        column->addWidget(scroll, 1);
        connect(&focusState(), &FocusProvider::changed, this, [this] { refill(); });
        refill();
    }
    // Makes an icon button without a parent; it gets one when the row layout holding it is added
    // to the sheet's rows. The pixmap is drawn for the screen's pixel ratio, so the icon stays
    // sharp on dense displays.
    QToolButton *iconButton(const QString &key, const QString &icon, const QString &tip)
    {
        auto *b = new QToolButton;
        b->setObjectName(key);
        b->setAutoRaise(true);
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(20, 20), m_palette.dim(), devicePixelRatioF())));
        return b;
    }
    QLabel *rowText(const QString &text)
    {
        auto *l = new QLabel(text);
        l->setTextFormat(Qt::PlainText);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(m_palette.text().name()));
        return l;
    }
    const FocusPalette &palette() const { return m_palette; }

private:
    // Throws away the old rows and builds new ones from the current state, so nothing has to be
    // matched up between the two. Handlers in a row must therefore hold copies of their data and
    // no pointers to the row's widgets beyond their own lifetime.
    void refill()
    {
        // Later, not now: the row that asked may be the sender of the signal that got here.
        const auto drop = [](QWidget *w) {
            if (w) {
                // deleteLater() leaves the widget alive until control returns to the event loop,
                // so it is hidden at once; otherwise old and new rows would overlap for a moment.
                w->hide();
                w->deleteLater();
            }
        };
        // takeAt() hands over the item but not the widget in it, so both are disposed of
        // separately. A row is itself a layout and is emptied first, one level deep, which fits
        // the flat rows the managers build; a deeper nesting would leave widgets behind. Stretches
        // hold no widget and pass through drop() as null.
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            if (item->layout())
                while (QLayoutItem *inner = item->layout()->takeAt(0)) {
                    drop(inner->widget());
                    delete inner;
                }
            drop(item->widget());
            delete item;
        }
        m_fill(this, m_rows);
        // Takes up the spare height so that short lists sit at the top. It is an ordinary item and
        // goes with the rows at the next refill.
        m_rows->addStretch();
    }
    Fill m_fill;
    QVBoxLayout *m_rows;
};

} // namespace

QCoro::Task<> showFocusTimerManager(QWidget *context)
{
    const FocusPalette palette = focusPaletteOf();
    // The fill function receives the sheet as an argument because it is created, and first run,
    // before the `sheet` variable outside has its value.
    auto *sheet = new ManagerSheet(palette, context, CurrentTexts::of(context).focusTimersManage(), [](ManagerSheet *sheet, QVBoxLayout *rows) {
        for (const FocusTimer &timer : focusState().timers()) {
            auto *row = new QHBoxLayout;
            row->addWidget(sheet->rowText(focusTimerTitle(timer)), 1);
            QToolButton *edit = sheet->iconButton(QStringLiteral("edit-") + timer.timerUgid, QStringLiteral("round/edit"),
                                                  CurrentTexts::of(sheet).focusEditTimer());
            QToolButton *del = sheet->iconButton(QStringLiteral("delete-") + timer.timerUgid, QStringLiteral("round/delete"),
                                                 CurrentTexts::of(sheet).focusDeleteTimer());
            // The handlers copy the timer, since the loop's reference ends with the fill. They
            // open their dialogs over the sheet, which stays on screen meanwhile, and
            // Detached::start runs the coroutine because a click handler can't wait for it.
            QObject::connect(edit, &QToolButton::clicked, sheet, [sheet, timer] { Detached::start(showFocusEditor(sheet, timer), kTag); });
            QObject::connect(del, &QToolButton::clicked, sheet, [sheet, timer] {
                Detached::start(deleteFocusTimerAsking(sheet, sheet->palette(), timer), kTag);
            });
            row->addWidget(edit);
            row->addWidget(del);
            rows->addLayout(row);
        }
    });
    sheet->setObjectName(QStringLiteral("focusTimerManager"));
    co_await showFocusSheet(context, palette, sheet);
}

// Does for a label what deleteFocusTimerAsking does for a timer, with the same order of steps and
// the same meaning of the result. The time to clear is scoped by the second argument here, the
// label, and the first one, the timer, is left empty.
QCoro::Task<bool> deleteFocusLabelAsking(QWidget *context, FocusPalette palette, FocusLabel label)
{
    QPointer<QWidget> view(context);
    const std::optional<FocusDeleteChoice> choice =
        co_await showFocusDeleteChoice(context, label.name, palette, CurrentTexts::of(context).focusLabelDelete());
    if (!choice || !view)
        co_return false;
    // The calls are made outside the awaits: g++ 12 destroys a by-value argument made inside a
    // co_await operand twice.
    const QString id = label.labelUgid;
    if (*choice == FocusDeleteChoice::withTime) {
        QCoro::Task<bool> clearing = clearStep(view, focusState().clearScope(std::nullopt, id));
        const bool cleared = co_await std::move(clearing);
        if (!cleared)
            co_return false;
    }
    Haptics::mediumImpact();
    QCoro::Task<> deleting = focusState().deleteLabel(id);
    co_await std::move(deleting);
    co_return true;
}

// Edits a label's name and colour on a working copy: m_color and the text field change freely, and
// the provider hears of it only through save(). Delete goes through remove(), and cancel closes
// without a value.
FocusLabelEditor::FocusLabelEditor(FocusLabel label, const FocusPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_palette(palette)
    , m_color(m_label.color)
    , m_name(new QLineEdit(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("focusLabelEditor"));
    setAttribute(Qt::WA_TranslucentBackground);
    focusWrap(this, palette);
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 14);
    auto *title = new QLabel(t.focusLabelEdit(), this);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(palette.text().name()));
    column->addWidget(title);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(t.commonName());
    m_name->setMaxLength(120);
    m_name->setText(m_label.name);
    m_name->setMinimumWidth(300);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; border-radius: 12px; padding: 10px; font-size: 15px; }")
                              .arg(palette.text().name(), palette.field().name(QColor::HexArgb)));
    column->addWidget(m_name);
    m_error->setObjectName(QStringLiteral("error"));
    // The message is fixed and only shown or hidden: save() reveals it when a name is refused, and
    // typing hides it again. textEdited fires for the user's typing, not for setText().
    m_error->setText(t.focusLabelExists());
    m_error->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 12px;"));
    m_error->hide();
    column->addWidget(m_error);
    connect(m_name, &QLineEdit::textEdited, m_error, &QWidget::hide);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { Detached::start(save(), kTag); });
    auto *caption = new QLabel(t.focusColorLabel(), this);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(palette.dim().name(QColor::HexArgb)));
    column->addSpacing(10);
    column->addWidget(caption);
    auto *swatches = new QHBoxLayout;
    swatches->setSpacing(8);
    for (const QString &color : focusLabelColors()) {
        auto *b = new QToolButton(this);
        // mid(1) drops the leading character, so #EF4444 gives the name focus-swatch-EF4444. The
        // full colour is kept in the accessible name, from which restyle() reads it back.
        b->setObjectName(QStringLiteral("focus-swatch-") + color.mid(1));
        b->setAccessibleName(color);
        b->setCheckable(true);
        b->setFixedSize(28, 28);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this, color] {
            Haptics::selectionClick();
            // Only the draft colour changes here. A click on the swatch already chosen unchecks it
            // first, and the restyle() that follows checks it again, so a choice can be changed
            // but not taken back.
            m_color = color;
            restyle();
        });
        swatches->addWidget(b);
        m_swatches.append(b);
    }
    swatches->addStretch();
    column->addLayout(swatches);
    auto *actions = new QHBoxLayout;
    auto *del = new QPushButton(QStringLiteral("🗑 ") + t.commonDelete(), this);
    del->setObjectName(QStringLiteral("delete"));
    auto *cancel = new QPushButton(t.commonCancel(), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *save = new QPushButton(t.commonSave(), this);
    save->setObjectName(QStringLiteral("save"));
    for (QPushButton *b : {del, cancel, save}) {
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
    }
    del->setStyleSheet(QStringLiteral("color: #EF4444; padding: 8px 10px;"));
    cancel->setStyleSheet(QStringLiteral("color: %1; padding: 8px 10px;").arg(palette.dim().name(QColor::HexArgb)));
    save->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; padding: 8px 10px;").arg(palette.brand().name()));
    actions->addWidget(del);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(save);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(this); });
    // `this->` is needed because the local button named `save` hides the method of the same name.
    connect(save, &QPushButton::clicked, this, [this] { Detached::start(this->save(), kTag); });
    connect(del, &QPushButton::clicked, this, [this] { Detached::start(remove(), kTag); });
    restyle();
}

// Makes the swatches follow m_color, comparing without regard to case, so #ef4444 matches #EF4444.
// With no colour, or one that isn't among the swatches, none is marked, and save() passes m_color
// on unchanged.
void FocusLabelEditor::restyle()
{
    for (QToolButton *b : std::as_const(m_swatches)) {
        const QString color = b->accessibleName();
        const bool on = m_color && m_color->compare(color, Qt::CaseInsensitive) == 0;
        b->setChecked(on);
        // A radius of 14 is half of the fixed 28 pixels, which makes the swatch round. The border
        // is transparent when off instead of missing, so the fill keeps its size when the mark
        // moves.
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 14px; border: 2px solid %2; }")
                             .arg(color, on ? m_palette.text().name() : QStringLiteral("transparent")));
    }
}

void FocusLabelEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(path, m_palette.sheetBackground());
}

// Sends the draft to the provider and closes with true if it was accepted. On a refusal the editor
// stays open with the input untouched.
QCoro::Task<> FocusLabelEditor::save()
{
    QPointer<FocusLabelEditor> self(this);
    // The text is taken before the wait, so the verdict on a refused name is about what was sent,
    // even if the user has typed on since.
    const QString text = m_name->text();
    const bool saved = co_await focusState().updateLabel(m_label.labelUgid, m_color, text);
    if (!self || !self->isVisible())
        co_return;
    if (saved) {
        closeWith(self, true);
        co_return;
    }
    // A name another label has says so; an empty one only vibrates.
    Haptics::heavyImpact();
    self->m_error->setVisible(sanitizeLabelName(text).has_value());
}

// Asks and deletes over the open editor, then closes the editor too, as its label is gone. If the
// user cancels or the clear fails, the editor stays as it was.
QCoro::Task<> FocusLabelEditor::remove()
{
    QPointer<FocusLabelEditor> self(this);
    const bool deleted = co_await deleteFocusLabelAsking(this, m_palette, m_label);
    if (self && deleted && self->isVisible())
        closeWith(self, true);
}

QCoro::Task<> editFocusLabel(QWidget *context, FocusLabel label)
{
    // The context serves as parent only for the text lookup in the constructor, as with the delete
    // dialog, and is taken away before the route gets the editor.
    auto *editor = new FocusLabelEditor(std::move(label), focusPaletteOf(), context);
    editor->setParent(nullptr);
    co_await showAppDialog(context, editor, DialogOptions{});
}

QCoro::Task<> showFocusLabelManager(QWidget *context)
{
    const FocusPalette palette = focusPaletteOf();
    auto *sheet = new ManagerSheet(palette, context, CurrentTexts::of(context).focusLabelsManage(), [](ManagerSheet *sheet, QVBoxLayout *rows) {
        for (const FocusLabel &label : focusState().labels()) {
            auto *row = new QHBoxLayout;
            // The emoji is optional: a label Work with the emoji 📚 reads "● 📚 Work", one without
            // it "● Work".
            QPushButton *name = new QPushButton(QStringLiteral("● ") + (label.emoji ? *label.emoji + u' ' : QString()) + label.name);
            name->setObjectName(QStringLiteral("focus-manage-") + label.labelUgid);
            name->setFlat(true);
            name->setCursor(Qt::PointingHandCursor);
            name->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; font-size: 15px; padding: 6px 0; }"
                                               "QPushButton::menu-indicator { image: none; }")
                                    .arg(sheet->palette().text().name()));
            row->addWidget(name, 1);
            QToolButton *edit = sheet->iconButton(QStringLiteral("focus-manage-edit-") + label.labelUgid, QStringLiteral("round/edit"),
                                                  CurrentTexts::of(sheet).focusLabelEdit());
            QToolButton *del = sheet->iconButton(QStringLiteral("focus-manage-delete-") + label.labelUgid, QStringLiteral("round/delete"),
                                                 CurrentTexts::of(sheet).focusLabelDelete());
            // The name and the pencil both open the editor. The casts give the two button types a
            // common one, which the braced list needs.
            for (QAbstractButton *opener : {static_cast<QAbstractButton *>(name), static_cast<QAbstractButton *>(edit)})
                QObject::connect(opener, &QAbstractButton::clicked, sheet, [sheet, label] { Detached::start(editFocusLabel(sheet, label), kTag); });
            QObject::connect(del, &QToolButton::clicked, sheet, [sheet, label] {
                Detached::start(deleteFocusLabelAsking(sheet, sheet->palette(), label), kTag);
            });
            row->addWidget(edit);
            row->addWidget(del);
            rows->addLayout(row);
        }
        // The field is one of the rows, below the last label, so each refill makes it anew and
        // empty.
        auto *add = new QLineEdit;
        add->setObjectName(QStringLiteral("newLabel"));
        add->setPlaceholderText(CurrentTexts::of(sheet).focusLabelAdd());
        add->setMaxLength(40);
        QObject::connect(add, &QLineEdit::returnPressed, sheet, [add] {
            const QString name = add->text().trimmed();
            // Blank input is ignored. The name is passed as a parameter because a coroutine copies
            // its parameters into its frame; a captured name would live in the temporary lambda,
            // which is destroyed at the end of this statement while the coroutine may still be
            // waiting.
            if (!name.isEmpty())
                Detached::start([](QString name) -> QCoro::Task<> { co_await focusState().createLabel(name); }(name), kTag);
        });
        rows->addWidget(add);
    });
    sheet->setObjectName(QStringLiteral("focusLabelManager"));
    co_await showFocusSheet(context, palette, sheet);
}
