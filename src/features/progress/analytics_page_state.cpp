/*
 * Holds the state behind one analytics page. load() fetches the record once and emits loaded(),
 * after which diagrams() and pairOf() answer from the stored record; until then they see none,
 * just as after a failed fetch. Texts and direction follow the language given at construction, and
 * highlight() works apart from the record.
 */
#include "features/progress/analytics_page_state.h"

#include "features/progress/analytics_service.h"
#include "features/progress/analytics_translations.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

AnalyticsPageState::AnalyticsPageState(QString subjectKey, QString languageCode, bool isTablet, QObject *parent)
    : QObject(parent)
    , m_subjectKey(std::move(subjectKey))
    , m_languageCode(std::move(languageCode))
    , m_isTablet(isTablet)
{
}

bool AnalyticsPageState::isRTL() const
{
    return AnalyticsTranslations::isRTL(m_languageCode);
}

QString AnalyticsPageState::tr(const QString &key) const
{
    return AnalyticsTranslations::get(m_languageCode, key);
}

void AnalyticsPageState::load()
{
    // m_loading cannot serve as this guard, since it is true from construction.
    if (m_started)
        return;
    m_started = true;
    Diag::line(QStringLiteral("[Analytics] 🔍 Analytics langCode: ") + m_languageCode);
    Detached::start(
        [](QPointer<AnalyticsPageState> self, QString key) -> QCoro::Task<> {
            const std::optional<QJsonObject> record = co_await AnalyticsService::getThemeAnalytics(key);
            if (!self)
                co_return;
            self->m_record = record;
            self->m_loading = false;
            Q_EMIT self->loaded();
        }(QPointer<AnalyticsPageState>(this), m_subjectKey),
        QStringLiteral("[Analytics] "));
}

QList<AnalyticsDiagrams::Kind> AnalyticsPageState::diagrams() const
{
    return AnalyticsDiagrams::withData(m_record);
}

QString AnalyticsPageState::pairOf(const QString &key) const
{
    return AnalyticsService::pairOf(m_record, key);
}

AnalyticsPageState::Layout AnalyticsPageState::layoutFor(bool isTablet, QSize window)
{
    // A square window still counts as wide: a tablet at 800 by 800 gets the tablet layout, at 600
    // by 800 the phone one.
    return isTablet && window.width() >= window.height() ? Layout::tablet : Layout::phone;
}

void AnalyticsPageState::highlight(const QString &identifier)
{
    m_highlighted = identifier;
    Q_EMIT highlightChanged();
    // Earlier timers keep running: after taps at 0 and 500 ms the glow ends at 800, and the timer
    // at 1300 finds nothing to clear and stays silent.
    ClockUtil::singleShot(kGlowMs, this, [this] {
        if (m_highlighted.isEmpty())
            return;
        m_highlighted.clear();
        Q_EMIT highlightChanged();
    });
}
