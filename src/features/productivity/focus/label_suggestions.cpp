#include "features/productivity/focus/label_suggestions.h"

#include "utils/reset_registry.h"

LabelSuggestions &LabelSuggestions::instance()
{
    static LabelSuggestions holder;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::state, QStringLiteral("LabelSuggestions"), [] {
        holder.m_suggestions.clear();
        holder.m_lastFetchMs.reset();
        holder.m_fetching = false;
        holder.m_generation = 0;
    });
    return holder;
}

void LabelSuggestions::take(int generation, QList<LabelSuggestion> suggestions, qint64 fetchedAtMs)
{
    if (generation != m_generation)
        return;
    m_suggestions = std::move(suggestions);
    m_lastFetchMs = fetchedAtMs;
    m_fetching = false;
    Q_EMIT changed();
}

void LabelSuggestions::reset()
{
    ++m_generation;
    m_suggestions.clear();
    m_lastFetchMs.reset();
    m_fetching = false;
    Q_EMIT changed();
}
