/*
 * Each new key starts a fetch and signals that loading began; the result signals again once the
 * flags are written, unless a newer check has replaced it.
 */
#include "features/progress/analytics_button_state.h"

#include "features/progress/analytics_service.h"
#include "utils/detached.h"

#include <QPointer>

AnalyticsButtonState::AnalyticsButtonState(QObject *parent)
    : QObject(parent)
{
}

void AnalyticsButtonState::setSubjectKey(const QString &subjectKey)
{
    // An empty first key equals the initial m_subjectKey, so m_started is what lets that call
    // through to its check.
    if (m_started && subjectKey == m_subjectKey)
        return;
    m_started = true;
    m_subjectKey = subjectKey;
    check();
}

void AnalyticsButtonState::check()
{
    m_loading = true;
    // For subjects A, B, A the first check holds 1 while the member is 3, so it is dropped
    // although its key matches.
    const int generation = ++m_generation;
    Q_EMIT changed();
    Detached::start(
        [](QPointer<AnalyticsButtonState> self, int generation, QString key) -> QCoro::Task<> {
            bool valid = false;
            try {
                valid = AnalyticsService::hasValidData(co_await AnalyticsService::getThemeAnalytics(key));
            } catch (...) {
                valid = false;
            }
            // Gone, or asked about another subject since.
            if (!self || generation != self->m_generation)
                co_return;
            self->m_hasData = valid;
            self->m_loading = false;
            Q_EMIT self->changed();
        }(QPointer<AnalyticsButtonState>(this), generation, m_subjectKey),
        QStringLiteral("[Analytics] "));
}
