/*
 * Lets the user pick a time of day on two wheels and hands the result to an awaiting caller. The
 * static pick() builds the sheet with the current look and texts, shows it as a modal bottom sheet
 * and suspends until its route closes. The two buttons are what end it from inside: one closes the
 * route with a QTime read from the wheels, the other with no value. That difference in the route's
 * result is how pick() tells a choice from a dismissal, so both ends must agree on the QTime type.
 */
#include "features/settings/ui/reminder_time_sheet.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "toolkit/sheet_drag_handle.h"
#include "utils/colors.h"
#include "widgets/common/wheel_picker.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kItemHeight = 50;

// Row i holds the number i, starting at zero. The sheet relies on this when it passes start.hour()
// straight to a wheel and reads value() back as an hour or a minute.
QStringList numbers(int count, const QString &language)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << ReminderTimeSheet::twoDigits(i, language);
    return items;
}

} // namespace

// Pads to two places with zeros in base 10 first and swaps the digits afterwards, so 7 becomes
// "07" before localDigits sees it. The width is a minimum: 123 would keep its three digits.
QString ReminderTimeSheet::twoDigits(int value, const QString &languageCode)
{
    return localDigits(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')), languageCode);
}

ReminderTimeSheet::ReminderTimeSheet(const SettingsLook &look, const AppLocalizations &t, QTime start, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_hours(new WheelPicker(numbers(24, look.language), kItemHeight, this))
    , m_minutes(new WheelPicker(numbers(60, look.language), kItemHeight, this))
    , m_ok(settingsButton(this, QStringLiteral("ok")))
    , m_notNow(settingsButton(this, QStringLiteral("notNow")))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Times read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 24);
    column->setSpacing(8);
    column->addWidget(new SheetDragHandle(Colors::withOpacity(look.text, 0.3), this));

    auto *bar = new QHBoxLayout;
    m_notNow->setText(t.reengagementDialogNotNow());
    m_ok->setText(t.ok());
    for (QPushButton *b : {m_notNow, m_ok}) {
        b->setCursor(Qt::PointingHandCursor);
        styleButton(b, look.font(15, b == m_ok ? QFont::Bold : QFont::Medium),
                    QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 8px 6px; }")
                        .arg(SettingsLook::css(b == m_ok ? look.accent : look.muted)));
    }
    QLabel *title = settingsLabel(t.appSettingsReminderTime(), this, QStringLiteral("sheetTitle"));
    title->setAlignment(Qt::AlignCenter);
    styleLabel(title, look.text, look.font(17, QFont::DemiBold));
    bar->addWidget(m_notNow);
    bar->addWidget(title, 1);
    bar->addWidget(m_ok);
    column->addLayout(bar);

    QFont normal = look.font(22);
    QFont selected = look.font(28, QFont::Bold);
    auto *wheels = new QHBoxLayout;
    wheels->addStretch();
    for (WheelPicker *wheel : {m_hours, m_minutes}) {
        wheel->setLook(look.text, look.accent, normal, selected);
        // The height is a whole number of rows, so it has to use the same kItemHeight the wheels
        // were built with.
        wheel->setFixedSize(96, kItemHeight * WheelPicker::kVisibleItems);
    }
    m_hours->setObjectName(QStringLiteral("hours"));
    m_minutes->setObjectName(QStringLiteral("minutes"));
    m_hours->setValue(start.hour());
    m_minutes->setValue(start.minute());
    QLabel *colon = settingsLabel(QStringLiteral(":"), this);
    styleLabel(colon, look.text, look.font(28, QFont::Bold));
    wheels->addWidget(m_hours);
    wheels->addWidget(colon);
    wheels->addWidget(m_minutes);
    wheels->addStretch();
    column->addLayout(wheels);

    connect(m_notNow, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // With 24 and 60 rows the wheels give hours 0 to 23 and minutes 0 to 59, which is the
        // range QTime accepts.
        if (Route *route = Route::of(this))
            route->close(QTime(m_hours->value(), m_minutes->value()));
    });
}

QCoro::Task<std::optional<QTime>> ReminderTimeSheet::pick(QWidget *context, QTime start)
{
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    // The sheet paints its own rounded ground in paintEvent; an opaque background here would show
    // behind its corners.
    options.backgroundColor = Qt::transparent;
    options.isScrollControlled = true;
    auto *sheet = new ReminderTimeSheet(SettingsLook::current(), CurrentTexts::of(context), start);
    const QVariant picked = co_await showModalBottomSheet(context, sheet, options);
    if (picked.typeId() != QMetaType::QTime)
        co_return std::nullopt;
    co_return picked.toTime();
}

QSize ReminderTimeSheet::sizeHint() const
{
    return QSize(480, layout()->sizeHint().height());
}

void ReminderTimeSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 24 px below the widget, as far as the corner radius, so the lower curves
    // are clipped away and only the top corners look round. For a height of 300 the path ends at
    // 324 and its lower corners begin at 300, just out of sight.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 24), 24, 24);
    p.fillPath(path, m_look.sheetFill);
}
