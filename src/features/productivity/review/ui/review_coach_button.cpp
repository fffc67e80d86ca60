#include "features/productivity/review/ui/review_coach_button.h"

#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/review/ui/review_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QLocale>
#include <QPointer>

ReviewCoachButton::ReviewCoachButton(qreal fontSize, std::function<void()> onPressed, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("review-coach-button"));
    setCursor(Qt::PointingHandCursor);
    setText(CurrentTexts::of(this).reviewLookBackWithCoach());
    setIcon(QIcon(Icons::pixmap(QStringLiteral("round/auto_awesome"), QSizeF(18, 18), Qt::white, 2.0)));
    setIconSize(QSize(18, 18));
    setFont(ThemeLooks::font(fontSize, QFont::Bold));
    setMinimumHeight(52);
    setStyleSheet(QStringLiteral("QPushButton { color: white; background: #6366F1; border: none; border-radius: 14px; padding: 8px 16px; }"));
    connect(this, &QPushButton::clicked, this, [this, onPressed] {
        if (onPressed)
            onPressed();
        else
            openThisWeek(this);
    });
}

void ReviewCoachButton::openThisWeek(QWidget *context)
{
    QPointer<QWidget> ctx(context);
    Detached::start([](QPointer<QWidget> ctx) -> QCoro::Task<> {
        PlannerProvider &planner = AppState::get<PlannerProvider>();
        const QString code = LocaleProvider::currentLanguageCode();
        co_await planner.ensureLoaded();
        if (!ctx)
            co_return;
        const int first = planner.settingsFor(code, int(QLocale(code).firstDayOfWeek()) % 7).weekStart;
        const QDate week = QDate::fromString(startOfWeek(todayIso(), first), Qt::ISODate);
        if (Navigator *nav = Navigator::of(ctx))
            co_await nav->push(ReviewScreen::route(week));
    }(ctx), QStringLiteral("[Review] "));
}
