#include "features/productivity/planner/ui/planner_screen.h"

#include "features/productivity/planner/planner_frame.h"
#include "features/productivity/planner/planner_model.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_settings_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QLocale>
#include <QPointer>
#include <QPushButton>

PlannerScreen::PlannerScreen(QWidget *parent)
    : StandInPage(QStringLiteral("round/calendar_month"), QString(), false, parent)
{
    m_settings = new QPushButton;
    m_settings->setObjectName(QStringLiteral("planner-settings"));
    m_settings->setCursor(Qt::PointingHandCursor);
    m_settings->setIconSize(QSize(18, 18));
    connect(m_settings, &QPushButton::clicked, this, [this] {
        // The sheet's language and day are the ones this page shows.
        Detached::start(PlannerSettingsSheet::show(this, LocaleProvider::currentLanguageCode(), todayIso()), QStringLiteral("[Planner] "));
    });
    addBelowNote(m_settings);
    auto reread = [this] {
        const AppLocalizations &t = CurrentTexts::of(this);
        setTitle(t.navTodos());
        m_settings->setText(t.plannerSettingsShort());
        m_settings->setAccessibleName(t.plannerSettings());
        m_settings->setToolTip(t.plannerSettings());
        const bool paper = ThemeLooks::papercraft();
        const QColor ink = paper ? ThemeLooks::brown800 : QColor(Qt::white);
        m_settings->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/tune"), QSizeF(18, 18), ink, 2.0)));
        m_settings->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;border-radius:10px;padding:7px 16px;}")
                                      .arg(ink.name(), Colors::withOpacity(ink, 0.35).name(QColor::HexArgb)));
    };
    Appearance::follow(this, reread);
    reread();
    connect(&AppState::get<PlannerProvider>(), &PlannerProvider::changed, this, [this] {
        if (!isVisible())
            return;
        takeRequest();
        Detached::start(loadWeek(), QStringLiteral("[Planner] "));
    });
}

void PlannerScreen::showEvent(QShowEvent *event)
{
    StandInPage::showEvent(event);
    takeRequest();
    Detached::start(loadWeek(), QStringLiteral("[Planner] "));
}

void PlannerScreen::takeRequest()
{
    if (AppState::get<PlannerProvider>().takeListsRequest())
        m_lists = true;
}

QCoro::Task<> PlannerScreen::loadWeek()
{
    const int load = ++m_load;
    QPointer<PlannerScreen> self(this);
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    co_await planner.ensureLoaded();
    if (!self || load != m_load)
        co_return;
    const QString language = LocaleProvider::currentLanguageCode();
    const PlannerSettings settings = planner.settingsFor(language, int(QLocale(language).firstDayOfWeek()) % 7);
    const QString today = todayIso();
    const PlannerFrame frame = co_await buildPlannerFrame(today, language, settings, today, PlannerView::week);
    if (!self || load != m_load)
        co_return;
    const std::optional<PlannerEvents> events = co_await planner.loadEvents(frame.first, frame.last);
    if (!self || load != m_load)
        co_return;
    QStringList lines{frame.title};
    const auto byDay = events ? PlannerModel::eventsByDay(events->events, frame.first, frame.last)
                              : QHash<QString, QList<CalendarEvent>>{};
    for (const QString &day : frame.week) {
        QString line = weekdayName(day, language) + u' ' + frame.text.label(day);
        if (const QString second = frame.text.secondLabels.value(day); !second.isEmpty())
            line += QStringLiteral(" (") + second + u')';
        for (const CalendarEvent &e : byDay.value(day)) {
            const QString time = PlannerModel::eventTime(e, language);
            line += QStringLiteral(" · ") + (time.isEmpty() ? e.title : time + u' ' + e.title);
        }
        lines << line;
    }
    setNote(lines.join(u'\n'));
}
