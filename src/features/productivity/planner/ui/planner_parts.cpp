/*
 * Supplies what the planner's views share: theme colours, lookups over the context of one rebuild,
 * the drag payload, and the sheets that pick a day, add tasks or act on a task. A sheet's content
 * is a plain widget that one helper wraps in a dialog or bottom sheet. Choices travel back as the
 * QVariant given to the route's close(), and an invalid one means closed without a choice. The
 * date picker loads its month asynchronously around an anchor day and uses the same rectangles for
 * painting and for clicks.
 */
#include "features/productivity/planner/ui/planner_parts.h"

#include "features/productivity/planner/planner_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/detached.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "widgets/common/sheet_frame.h"
#include "widgets/common/theme_look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

PlannerLook PlannerLook::current()
{
    PlannerLook l;
    l.paper = ThemeLooks::papercraft();
    l.direction = ThemeLooks::direction();
    if (l.paper) {
        // QColor built from a 0xAARRGGBB number ignores the alpha byte and is opaque, so the
        // translucent shades here go through withOpacity instead.
        l.surface = QColor(0xFFFAF6F0);
        l.text = ThemeLooks::brown800;
        l.dim = Colors::withOpacity(ThemeLooks::brown800, 0.7);
        l.faint = Colors::withOpacity(ThemeLooks::brown800, 0.45);
        l.brand = QColor(0xFFB45309);
        l.tile = QColor(0xFFFFFFFF);
        l.tileBorder = Colors::withOpacity(ThemeLooks::brown, 0.22);
        l.field = QColor(0xFFF3EBDD);
        l.amber = QColor(0xFFD97706);
        l.red = QColor(0xFFDC2626);
    } else {
        l.surface = QColor(0xFF1B2838);
        l.text = Qt::white;
        l.dim = Colors::withOpacity(Qt::white, 0.72);
        l.faint = Colors::withOpacity(Qt::white, 0.45);
        l.brand = QColor(0xFF60A5FA);
        l.tile = Colors::withOpacity(Qt::white, 0.06);
        l.tileBorder = Colors::withOpacity(Qt::white, 0.12);
        l.field = Colors::withOpacity(Qt::white, 0.08);
        l.amber = QColor(0xFFFBBF24);
        l.red = QColor(0xFFF87171);
    }
    l.green = QColor(0xFF22C55E);
    return l;
}

QFont PlannerLook::font(qreal pixelSize, int weight) const
{
    QFont f = ThemeLooks::font(int(pixelSize), weight);
    // The base font gets a size cut to a whole number, so the size is set again here, rounded:
    // 13.6 asks for 13 first and ends as 14. The floor of 1 is there because Qt rejects pixel
    // sizes of zero or less.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    return f;
}

std::optional<QString> PlannerCtx::secondLabel(const QString &day) const
{
    if (!settings.shownSecond())
        return std::nullopt;
    // A day missing from the frame's labels gives none rather than an empty string, so a caller
    // can tell that there is nothing to draw.
    const auto found = frame.text.secondLabels.constFind(day);
    if (found == frame.text.secondLabels.constEnd())
        return std::nullopt;
    return *found;
}

bool PlannerCtx::redDay(const QString &day) const
{
    // Depends on the language alone, not on the calendar chosen in the settings: the same day is
    // not red once the language is another one.
    return lang == QLatin1String("fa") && weekdayOf(day) == 5;
}

namespace {

std::optional<QColor> colorOf(const QString &text)
{
    // Text that Qt can't read as a colour gives none, which leaves the fallback to each caller:
    // labelColor passes the none on, calendarColor puts a fixed colour in its place.
    const QColor c = QColor::fromString(text.trimmed());
    if (!c.isValid() || text.trimmed().isEmpty())
        return std::nullopt;
    return c;
}

} // namespace

std::optional<QColor> PlannerCtx::labelColor(const PlannerTask &task) const
{
    // A task can name a label that this context doesn't hold; it is then treated like a task
    // without a label.
    if (!task.labelUgid || !labels.contains(*task.labelUgid))
        return std::nullopt;
    return colorOf(labels.value(*task.labelUgid).color);
}

QColor PlannerCtx::calendarColor(const QString &subUgid) const
{
    // Both misses, an unknown calendar and one whose colour text is unreadable, fall through to
    // the fixed colour below, so a caller always has something to paint with.
    if (const auto found = calendars.constFind(subUgid); found != calendars.constEnd())
        if (const auto c = colorOf(found->color))
            return *c;
    return QColor(0xFF8EA2CC);
}

QString PlannerCtx::number(qint64 n) const
{
    const QString code = lang == QLatin1String("no") ? QStringLiteral("nb") : lang;
    // Formats by locale first, then strips the grouping and swaps the digits: in English 1234
    // becomes "1,234" and then "1234". The same mapped code goes to both steps, so they can't
    // disagree on the language.
    return localDigits(QLocale(code).toString(n).replace(QLocale(code).groupSeparator(), QString()), code);
}

namespace PlannerDrag {

QMimeData *mimeOf(const QString &todoUgid)
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMime), todoUgid.toUtf8());
    return mime;
}

std::optional<QString> todoOf(const QMimeData *mime)
{
    // Null data, a drag of another type and an empty id all come out as none, so a drop target
    // needs a single check.
    if (!mime || !mime->hasFormat(QString::fromLatin1(kMime)))
        return std::nullopt;
    const QString id = QString::fromUtf8(mime->data(QString::fromLatin1(kMime)));
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QPixmap ghost(const PlannerTask &task, const std::optional<QColor> &labelColor, const PlannerLook &look, qreal dpr)
{
    const QFont font = look.font(13);
    const QFontMetricsF metrics(font);
    // Of the 44 px beside the title, 32 lie before the text and 10 after it, with 2 to spare
    // against needless eliding. A title 100 px wide gives a card of 144 and a text box of 102; one
    // of 300 px hits the cap of 240 and is elided to 198.
    const qreal width = qMin<qreal>(240, 44 + metrics.horizontalAdvance(task.title));
    // The size is in device pixels: a card of 144 at a ratio of 2 makes 304 by 88. The 8 extra px
    // leave 4 on both sides of the card, and the height of 44 holds the shadow, which ends at 41.
    // Setting the ratio on the pixmap lets the drawing below stay in logical units.
    QPixmap pixmap(QSize(int(width + 8), 44) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(4, 2, width, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 97));
    p.drawRoundedRect(card.translated(0, 3), 10, 10);
    p.setBrush(look.paper ? QColor(0xFFFAF6F0) : QColor(0xFF1B2838));
    p.setPen(QPen(Colors::withOpacity(look.brand, 0.7), 1));
    p.drawRoundedRect(card, 10, 10);
    p.setPen(QPen(labelColor.value_or(look.faint), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(card.left() + 12, card.center().y() - 6, 12, 12));
    p.setFont(font);
    p.setPen(look.text);
    const QRectF textRect(card.left() + 32, card.top(), card.width() - 42, card.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText(task.title, Qt::ElideRight, textRect.width()));
    return pixmap;
}

} // namespace PlannerDrag

namespace {

SheetFrame::Look frameLook(const PlannerLook &look)
{
    return {look.paper ? QColor(0xFFFBF6EC) : QColor(0xFF0F2036), look.tileBorder, look.faint};
}

Route *plannerSheetRoute(QWidget *context, QWidget *content, const QString &name)
{
    // The device decides the form once, when the sheet is opened: a tablet gets a dialog at most
    // 420 px wide, other devices a bottom sheet. The frame is told which, as it is built before
    // the route.
    const bool dialog = DeviceHelper::isTablet(context);
    auto *frame = new SheetFrame(frameLook(PlannerLook::current()), dialog);
    frame->setObjectName(name);
    frame->setLayoutDirection(ThemeLooks::direction());
    frame->content()->addWidget(content);
    if (dialog) {
        frame->setMaximumWidth(420);
        DialogOptions options;
        options.name = name;
        return new DialogRoute(frame, options);
    }
    SheetOptions options;
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    options.name = name;
    return new BottomSheetRoute(frame, options);
}

QCoro::Task<QVariant> showPlannerSheet(QWidget *context, QWidget *content, const QString &name)
{
    Route *route = plannerSheetRoute(context, content, name);
    Navigator *navigator = Navigator::of(context);
    // Without a navigator nothing takes over the new route, so it is deleted here, and the invalid
    // result reads to callers like a sheet closed without a choice.
    if (!navigator) {
        delete route;
        co_return QVariant();
    }
    co_return co_await navigator->push(route);
}

QPushButton *chip(const QString &text, const PlannerLook &look)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(look.font(13, QFont::DemiBold));
    // HexArgb writes #AARRGGBB, which style sheets understand; the plain name() would drop the
    // alpha and turn the translucent field and border colours solid.
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:12px;padding:7px 14px;}")
                         .arg(look.text.name(QColor::HexArgb), look.field.name(QColor::HexArgb), look.tileBorder.name(QColor::HexArgb)));
    return b;
}

} // namespace

PlannerDatePicker::PlannerDatePicker(PlannerSettings settings, QString languageCode, QString today, std::optional<QString> due,
                                     QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_lang(std::move(languageCode))
    , m_today(std::move(today))
    , m_due(std::move(due))
    , m_look(PlannerLook::current())
{
    setObjectName(QStringLiteral("planner-date-picker"));
    // Opens on the month of the due day, or on today's when the due day is missing or malformed. A
    // malformed one is then dropped, so painting never compares cells with it.
    m_anchor = isValidPlannerDay(m_due) ? *m_due : m_today;
    if (!isValidPlannerDay(m_due))
        m_due.reset();
    // The height must hold the fixed layout: 72 above the grid, six rows of 42, a gap of 10 and
    // chips of 36 make 370. Change cellRect or chipRect and this has to follow.
    setMinimumSize(300, 380);
    setMouseTracking(true);
}

QCoro::Task<> PlannerDatePicker::load()
{
    // The number is taken before the peek so that a month found at once also outdates a build
    // still running. If load 1 is waiting and load 2 is answered by the peek, load 1 wakes, sees 2
    // in m_loads and drops its frame.
    const int load = ++m_loads;
    if (auto peeked = peekPlannerFrame(m_anchor, m_lang, m_settings, m_today, PlannerView::month)) {
        m_frame = std::move(peeked);
        update();
        co_return;
    }
    // The picker can be destroyed while the frame is being built, so the pointer is tested before
    // any member is read after the await. Until the new frame arrives, the old one stays painted
    // and clickable.
    QPointer<PlannerDatePicker> self(this);
    PlannerFrame frame = co_await buildPlannerFrame(m_anchor, m_lang, m_settings, m_today, PlannerView::month);
    // A month asked for later wins over this one.
    if (!self || load != m_loads)
        co_return;
    m_frame = std::move(frame);
    update();
}

QCoro::Task<> PlannerDatePicker::step(int delta)
{
    QPointer<PlannerDatePicker> self(this);
    QString next;
    try {
        // A step that can't be made, by error or by an invalid day, leaves the anchor and the
        // shown month as they were. The anchor moves once the new day is known to be valid, and
        // load() then reads it.
        next = co_await plannerStep(m_anchor, delta, m_settings, m_today, PlannerView::month);
    } catch (const PlannerDayError &) {
        co_return;
    }
    if (!self || !isValidPlannerDay(next))
        co_return;
    m_anchor = next;
    co_await load();
}

QRectF PlannerDatePicker::cellRect(int row, int column) const
{
    const qreal w = (width() - 16) / 7.0;
    // Right to left, column 0 takes the rightmost slot. In a picker 340 wide a cell is about 46.3,
    // so column 0 starts at x 8 left to right and near 286 mirrored. Callers pass logical columns
    // and must not mirror them again.
    const int c = layoutDirection() == Qt::RightToLeft ? 6 - column : column;
    return QRectF(8 + c * w, 72 + row * 42, w, 42);
}

QRectF PlannerDatePicker::chipRect(int index) const
{
    const qreal w = (width() - 24) / 2.0;
    const int i = layoutDirection() == Qt::RightToLeft ? 1 - index : index;
    // The 252 is six rows of 42, whatever the month's number of weeks, so the chips stay put while
    // paging. At a width of 340 both are 158 wide, starting at x 8 and 174.
    return QRectF(8 + i * (w + 8), 72 + 252 + 10, w, 36);
}

void PlannerDatePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Header: chevrons at the sides, the month's title between them.
    p.setPen(m_look.dim);
    p.setFont(m_look.font(20, QFont::Bold));
    p.drawText(QRectF(4, 0, 40, 36), Qt::AlignCenter, rtl ? QStringLiteral("\u203A") : QStringLiteral("\u2039"));
    p.drawText(QRectF(width() - 44, 0, 40, 36), Qt::AlignCenter, rtl ? QStringLiteral("\u2039") : QStringLiteral("\u203A"));
    p.setPen(m_look.text);
    p.setFont(m_look.font(15, QFont::Bold));
    const QRectF title(48, 0, width() - 96, 36);
    if (m_frame)
        p.drawText(title, Qt::AlignCenter, QFontMetricsF(p.font()).elidedText(m_frame->title, Qt::ElideRight, title.width()));
    // Narrow weekday names of today's week, from the settings' first weekday.
    const QStringList week = weekDays(m_today, m_settings.weekStart);
    p.setFont(m_look.font(12, QFont::DemiBold));
    p.setPen(m_look.faint);
    // Borrows the columns of row 0, mirroring included, and lifts them to the band from y 40 to
    // 68. This needs no frame, so the names show while the month is still loading.
    for (int i = 0; i < 7; ++i)
        p.drawText(cellRect(0, i).translated(0, -32).adjusted(0, 0, 0, -14), Qt::AlignCenter,
                   weekdayName(week.value(i), m_lang, QStringLiteral("EEEEE")));
    if (m_frame) {
        for (int r = 0; r < m_frame->weeks.size(); ++r) {
            for (int c = 0; c < 7; ++c) {
                const QString day = m_frame->weeks[r].value(c);
                const QRectF cell = cellRect(r, c).adjusted(3, 3, -3, -3);
                // With no due day the comparison is false for every cell. A cell that is both due
                // and today is painted as due, since that branch comes first.
                const bool due = m_due == day, today = day == m_today;
                QColor ink = m_frame->inMonth(day) ? Colors::withOpacity(m_look.text, 0.85) : Colors::withOpacity(m_look.faint, 0.6);
                int weight = QFont::Normal;
                p.setPen(Qt::NoPen);
                // Pen and brush are reset for each cell, or the text pen of the cell before would
                // outline this one. An ordinary day then draws an invisible rectangle.
                p.setBrush(Qt::NoBrush);
                if (due) {
                    p.setBrush(Colors::withOpacity(m_look.brand, 0.28));
                    ink = m_look.text;
                    weight = QFont::Bold;
                } else if (today) {
                    p.setPen(QPen(Colors::withOpacity(m_look.brand, 0.6), 1.5));
                    ink = m_look.brand;
                    weight = QFont::Bold;
                }
                p.drawRoundedRect(cell, 10, 10);
                p.setPen(ink);
                p.setFont(m_look.font(14, weight));
                p.drawText(cell, Qt::AlignCenter, m_frame->text.label(day));
            }
        }
    }
    // The order is shared with mouseReleaseEvent, which reads chip 0 as today and chip 1 as the
    // day after.
    const QString chips[] = {t.todoToday(), t.todoTomorrow()};
    for (int i = 0; i < 2; ++i) {
        const QRectF r = chipRect(i);
        p.setPen(QPen(m_look.tileBorder, 1));
        p.setBrush(m_look.field);
        p.drawRoundedRect(r, 12, 12);
        p.setPen(m_look.text);
        p.setFont(m_look.font(13, QFont::DemiBold));
        p.drawText(r, Qt::AlignCenter, chips[i]);
    }
}

void PlannerDatePicker::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The whole header strip ends here, so a click on the title does nothing. The outer 48 px at
    // both sides turn the month, and right to left their directions swap: the left side then steps
    // forward.
    if (at.y() < 36) {
        if (at.x() < 48)
            Detached::start(step(rtl ? 1 : -1), QStringLiteral("[Planner] "));
        else if (at.x() > width() - 48)
            Detached::start(step(rtl ? -1 : 1), QStringLiteral("[Planner] "));
        return;
    }
    // The chips are tested before the check for a frame because they depend on today alone; they
    // work while the month is loading or when it failed to load.
    if (chipRect(0).contains(at)) {
        Q_EMIT picked(m_today);
        return;
    }
    if (chipRect(1).contains(at)) {
        Q_EMIT picked(addDays(m_today, 1));
        return;
    }
    if (!m_frame)
        return;
    // Clicks are tested against the full cells, not the rectangles painted 3 px smaller, so the
    // gaps between days still pick a day.
    for (int r = 0; r < m_frame->weeks.size(); ++r)
        for (int c = 0; c < 7; ++c)
            if (cellRect(r, c).contains(at)) {
                Q_EMIT picked(m_frame->weeks[r].value(c));
                return;
            }
}

Route *plannerDatePickerRoute(QWidget *context, std::optional<QString> due)
{
    const QString lang = LocaleProvider::currentLanguageCode();
    // Qt counts weekdays from Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and
    // leaves the others alone.
    const PlannerSettings settings = AppState::get<PlannerProvider>().settingsFor(lang, int(QLocale(lang).firstDayOfWeek()) % 7);
    auto *picker = new PlannerDatePicker(settings, lang, todayIso(), std::move(due));
    // The route doesn't exist yet at this point, so it is looked up when a day is picked. The day
    // string becomes the route's result.
    QObject::connect(picker, &PlannerDatePicker::picked, picker, [picker](const QString &day) {
        if (Route *route = Route::of(picker))
            route->close(day);
    });
    // QCoro tasks run at once up to their first suspension, so a month the peek can answer is in
    // place before the sheet is built.
    Detached::start(picker->load(), QStringLiteral("[Planner] "));
    return plannerSheetRoute(context, picker, QStringLiteral("plannerDatePicker"));
}

QCoro::Task<std::optional<PlannerDateChoice>> showPlannerDatePicker(QWidget *context, std::optional<QString> due)
{
    // Checked before the route is made, so there is nothing to free when there is no navigator.
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    const QVariant result = co_await navigator->push(plannerDatePickerRoute(context, std::move(due)));
    // An empty day counts as no choice too, so a returned choice always carries text.
    if (!result.isValid() || result.toString().isEmpty())
        co_return std::nullopt;
    co_return PlannerDateChoice{result.toString()};
}

PlannerQuickAdd::PlannerQuickAdd(const PlannerCtx &ctx, QString day, const QString &hint, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_day(std::move(day))
{
    setObjectName(QStringLiteral("add-") + m_day);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("planner-quick-add"));
    m_field->setPlaceholderText(hint);
    m_field->setMaxLength(500); // a todo title's limit; a longer paste is cut
    m_field->setFont(ctx.look.font(14));
    m_field->setStyleSheet(QStringLiteral("QLineEdit{color:%1;background:%2;border:1px solid %3;border-radius:12px;padding:8px 12px;}")
                               .arg(ctx.look.text.name(QColor::HexArgb), ctx.look.field.name(QColor::HexArgb),
                                    ctx.look.tileBorder.name(QColor::HexArgb)));
    m_field->installEventFilter(this);
    column->addWidget(m_field);
    auto *line = new QLabel;
    line->setObjectName(QStringLiteral("planner-quick-add-hint"));
    line->setFont(ctx.look.font(11));
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, ctx.look.faint);
    line->setPalette(pal);
    line->hide();
    m_hintLine = line;
    column->addWidget(line);
    connect(m_field, &QLineEdit::returnPressed, this, &PlannerQuickAdd::submit);
    // Runs on every edit, including the clear() in submit and on Escape, which hides the hint
    // again. It reads the labels from m_ctx at that moment, so a context set later counts from the
    // next edit.
    connect(m_field, &QLineEdit::textChanged, this, [this, line] {
        const QString text = m_field->text().trimmed();
        std::optional<QString> name;
        if (!text.isEmpty())
            if (const auto guess = PlannerModel::guessLabel(text, m_ctx.labels.values(), {}))
                name = guess->guessedLabel ? guess->guessedLabel->name : guess->guessedName;
        line->setVisible(name.has_value());
        if (name)
            line->setText(*name + QStringLiteral(" \u00B7 ") + CurrentTexts::of(this).plannerEnterToAdd());
    });
}

std::optional<QString> PlannerQuickAdd::guessedLabel() const
{
    const auto guess = PlannerModel::guessLabel(m_field->text().trimmed(), m_ctx.labels.values(), {});
    // The hint line also shows a guessed name that matches no existing label, but only an existing
    // label has an id to hand on; such a guess adds the task without one.
    if (guess && guess->guessedLabel)
        return guess->guessedLabel->labelUgid;
    return std::nullopt;
}

void PlannerQuickAdd::submit()
{
    const QString title = m_field->text().trimmed();
    if (title.isEmpty())
        return;
    // Must come before clear(), because guessedLabel reads the field's text. The title was copied
    // above for the same reason.
    const std::optional<QString> label = guessedLabel();
    m_field->clear();
    m_field->setFocus();
    Haptics::selectionClick();
    // Called last, with local copies of the title and label, once the field is empty and focused
    // for the next task. The title goes out whole; guessing a label takes nothing from it.
    if (m_ctx.onAdd)
        m_ctx.onAdd(m_day, title, label);
}

bool PlannerQuickAdd::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the line edit and from the widgets around it. The text is
    // cleared before closeAsked, so a listener finds the field already empty.
    if (watched == m_field && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape is the field's: it clears the text and leaves any sheet around it open.
        m_field->clear();
        Q_EMIT closeAsked();
        m_field->clearFocus();
        return true;
    }
    // Qt sends this event before it tries shortcuts. Accepting it makes Escape arrive as an
    // ordinary key press, handled above, instead of setting off a shortcut bound to it.
    if (watched == m_field && event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> showPlannerAddSheet(QWidget *context, PlannerCtx ctx, QString day)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("plannerAddSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(10);
    // Shows the long form of the day if it is ready, else the raw day string until the task below
    // replaces it.
    auto *title = new QLabel(peekPlannerLongDay(day, ctx.today, ctx.settings, ctx.lang).value_or(day));
    title->setObjectName(QStringLiteral("plannerAddSheetTitle"));
    title->setFont(ctx.look.font(15, QFont::Bold));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, ctx.look.text);
    title->setPalette(pal);
    column->addWidget(title);
    if (!peekPlannerLongDay(day, ctx.today, ctx.settings, ctx.lang)) {
        QPointer<QLabel> label(title);
        // The lambda captures nothing and takes its values as parameters, since parameters are
        // copied into the coroutine, while captures would die with the lambda at the end of this
        // block, before the await is over.
        auto fill = [](QPointer<QLabel> label, QString day, PlannerCtx ctx) -> QCoro::Task<> {
            const QString text = co_await plannerLongDay(day, ctx.today, ctx.settings, ctx.lang);
            if (label)
                label->setText(text);
        };
        Detached::start(fill(label, day, ctx), QStringLiteral("[Planner] "));
    }
    auto *add = new PlannerQuickAdd(ctx, day, CurrentTexts::of(context).todoAddTask());
    column->addWidget(add);
    QPointer<QLineEdit> field(add->field());
    // Waits one turn of the event loop, as the sheet is pushed only further down and a field not
    // yet shown can't take the focus properly. The timer is bound to the quick-add widget and
    // lapses if that is destroyed.
    QTimer::singleShot(0, add, [field] {
        if (field)
            field->setFocus();
    });
    content->setMinimumWidth(320);
    co_await showPlannerSheet(context, content, QStringLiteral("plannerAddSheet"));
}

QCoro::Task<std::optional<PlannerEditorResult>> showPlannerTaskSheet(QWidget *context, PlannerTask task,
                                                                    std::function<void(const QString &)> moveTo)
{
    const PlannerLook look = PlannerLook::current();
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("plannerTaskSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(10);
    auto *title = new QLabel(task.title);
    title->setWordWrap(true);
    title->setFont(look.font(16, QFont::Bold));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, look.text);
    title->setPalette(pal);
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    // Runs only while the row is being built, so capturing by reference is fine here. The click
    // handler outlasts the call and therefore copies its result, and it looks up the route on
    // click because that is made later.
    const auto button = [&](const QString &name, const QString &text, const QVariant &result) {
        QPushButton *b = chip(text, look);
        b->setObjectName(name);
        QObject::connect(b, &QPushButton::clicked, content, [content, result] {
            if (Route *route = Route::of(content))
                route->close(result);
        });
        row->addWidget(b);
    };
    // A completed task is offered deletion alone.
    if (!task.isCompleted) {
        button(QStringLiteral("planner-task-done"), t.plannerMarkDone(), int(PlannerEditorResult::completed));
        button(QStringLiteral("planner-task-wont-do"), t.plannerWontDo(), int(PlannerEditorResult::skipped));
        button(QStringLiteral("planner-task-another-day"), t.plannerAnotherDay(), QStringLiteral("another"));
    }
    button(QStringLiteral("planner-task-delete"), t.commonDelete(), int(PlannerEditorResult::deleted));
    column->addLayout(row);
    const QVariant result = co_await showPlannerSheet(context, content, QStringLiteral("plannerTaskSheet"));
    // Most buttons answer with a number and "another" is the one text, so it is tested first;
    // toInt() would turn it into 0 and pass it off as an editor result.
    if (result.toString() == QLatin1String("another")) {
        const std::optional<PlannerDateChoice> choice = co_await showPlannerDatePicker(context, task.dueDate);
        if (choice && moveTo)
            moveTo(choice->day);
        // The move has gone through moveTo, or the picker was closed without a choice; either way
        // there is no result left for the caller to apply.
        co_return std::nullopt;
    }
    if (!result.isValid())
        co_return std::nullopt;
    // Undoes the int casts made at the buttons, so every number given to close() there must be a
    // PlannerEditorResult.
    co_return PlannerEditorResult(result.toInt());
}
