#pragma once

#include "features/productivity/common/sync_errors.h"
#include "features/productivity/focus/focus_records.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct LabelSuggestion {
    QString name;

    bool operator==(const LabelSuggestion &) const = default;
};

// The process-wide holder of the label names the server suggests from the learner's decks and
// notes. A fetch keeps them fresh for two minutes; a failed one leaves the old ones and the
// next load tries again. A reset raises the generation, so a reply still on its way is dropped.
class LabelSuggestions : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kFreshMs = 120000;
    static constexpr int kOffered = 8;

    static LabelSuggestions &instance();

    const QList<LabelSuggestion> &suggestions() const { return m_suggestions; }
    int generation() const { return m_generation; }
    std::optional<qint64> lastFetchMs() const { return m_lastFetchMs; }
    bool isFetching() const { return m_inFlight.has_value(); }

    // Completes once the suggestions are fresh, the fetch failed or none was possible; two
    // loads while a fetch runs share it.
    QCoro::Task<> load();
    // At most eight suggestions containing `query`, none named as one of `labels` is.
    QList<LabelSuggestion> offered(const QList<FocusLabel> &labels, const QString &query) const;

    // Forgets the suggestions, the last fetch and the fetch under way, and notifies.
    void reset();

    // Where the session token and the silent request come from (tests change them).
    void setTokenSource(std::function<QString()> token) { m_token = std::move(token); }
    void setRequest(SyncRequest request) { m_request = std::move(request); }

Q_SIGNALS:
    void changed();

private:
    LabelSuggestions();
    static QCoro::Task<> fetch(Completer<bool> done, int generation);

    QList<LabelSuggestion> m_suggestions;
    std::optional<qint64> m_lastFetchMs;
    std::optional<Completer<bool>> m_inFlight;
    int m_generation = 0;
    std::function<QString()> m_token;
    SyncRequest m_request;
};
