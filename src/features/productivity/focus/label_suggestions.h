#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

struct LabelSuggestion {
    QString name;
    QString source;

    bool operator==(const LabelSuggestion &) const = default;
};

// The process-wide holder of the server's label suggestions. A fetch compares the generation
// after its request, so what arrives after a reset is dropped.
class LabelSuggestions : public QObject
{
    Q_OBJECT
public:
    static LabelSuggestions &instance();

    const QList<LabelSuggestion> &suggestions() const { return m_suggestions; }
    int generation() const { return m_generation; }
    std::optional<qint64> lastFetchMs() const { return m_lastFetchMs; }
    bool isFetching() const { return m_fetching; }

    // What a fetch of `generation` found, when no reset came in between.
    void take(int generation, QList<LabelSuggestion> suggestions, qint64 fetchedAtMs);
    void setFetching(bool fetching) { m_fetching = fetching; }

    // Raises the generation, forgets the suggestions, the last fetch and the fetch under way,
    // and notifies.
    void reset();

Q_SIGNALS:
    void changed();

private:
    LabelSuggestions() = default;

    QList<LabelSuggestion> m_suggestions;
    std::optional<qint64> m_lastFetchMs;
    bool m_fetching = false;
    int m_generation = 0;
};
