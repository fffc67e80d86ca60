#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The syncable focus state and the one exchange with the server: what changed locally goes in
// one request, the server answers with its whole timer and label lists, and pure merges fold
// the answer into the caches as they stand when it arrives (edits made meanwhile survive).

// An unreadable server reply or stored cache.
class FocusFormatError : public std::runtime_error
{
public:
    explicit FocusFormatError(const std::string &what)
        : std::runtime_error(what)
    {
    }
};

// Identifiers in the order they were added, each once.
class FocusIdSet
{
public:
    FocusIdSet() = default;
    FocusIdSet(std::initializer_list<QString> ids);
    explicit FocusIdSet(const QStringList &ids);

    bool contains(const QString &id) const { return m_index.contains(id); }
    void insert(const QString &id);
    void remove(const QString &id);
    const QStringList &ids() const { return m_ids; }
    qsizetype size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    bool operator==(const FocusIdSet &other) const { return m_ids == other.m_ids; }

private:
    QStringList m_ids;
    QSet<QString> m_index;
};

// The timers in display order, those changed here and not yet acknowledged, and those deleted
// here whose delete the server has not yet answered.
struct FocusCache {
    QList<FocusTimer> timers;
    FocusIdSet dirty;
    FocusIdSet deletes;

    QJsonObject toJson() const;
    // Throws FocusFormatError when "timers", "dirty" or "deletes" is there but no list.
    static FocusCache fromJson(const QJsonObject &json);
    const FocusTimer *find(const QString &timerUgid) const;

    bool operator==(const FocusCache &) const = default;
};

struct FocusLabelCache {
    QList<FocusLabel> labels;
    FocusIdSet dirty;
    FocusIdSet deletes;
    // The older store's timer-to-label map; emptied once loaded.
    QHash<QString, QString> timerLabels;

    QJsonObject toJson() const;
    static FocusLabelCache fromJson(const QJsonObject &json);
    const FocusLabel *find(const QString &labelUgid) const;

    bool operator==(const FocusLabelCache &) const = default;
};

// One clear of the sessions of a timer, of a label, or (label scope without an id) of the
// sessions without a label.
struct FocusScopeClear {
    bool scopeIsTimer = false;
    std::optional<QString> scopeUgid;
    qint64 clearedBeforeMs = 0;

    static std::optional<FocusScopeClear> fromJson(const QJsonObject &json);
    bool covers(const FocusSession &session) const;
    // "timer:<id>" or "label:<id>", the id empty for unlabelled sessions.
    QString key() const;

    bool operator==(const FocusScopeClear &) const = default;
};

struct FocusSyncRequest {
    static constexpr int kMaxUpserts = 100;
    static constexpr int kMaxDeletes = 100;
    static constexpr int kMaxSessions = 500;
    static constexpr int kMaxLabels = 60;
    static constexpr int kMaxLabelDeletes = 60;

    QList<FocusTimer> upserts;
    QStringList deletes;
    QList<FocusSession> sessions;
    QList<FocusLabel> labels;
    QStringList labelDeletes;
    bool more = false; // something that could go was left for another request

    QJsonObject toBody() const;
    bool isEmpty() const;
    QHash<QString, qint64> sentStamps() const;
    QHash<QString, qint64> sentLabelStamps() const;
};

struct FocusSyncResponse {
    // None: the reply lists no timers, and the merge then changes none (as with labels).
    std::optional<QList<FocusTimer>> timers;
    std::optional<QList<FocusLabel>> labels; // none: the reply reports no labels
    QHash<QString, QString> skipped;         // refused upserts and why
    std::optional<qint64> serverNowMs;
    std::optional<qint64> sessionsClearedBeforeMs;
    std::optional<QList<FocusScopeClear>> sessionScopeClears;
    bool limitReached = false;

    // Throws FocusFormatError("no data") when `data` is no object, and when "timers" or
    // "skipped" is there but no list.
    static FocusSyncResponse fromData(const QJsonValue &data);
};

struct FocusMergeResult {
    FocusCache cache;
    QList<FocusSession> sessions; // still to send
    bool limitReached = false;
};

FocusSyncRequest buildFocusSyncRequest(const FocusCache &cache, const QList<FocusSession> &pending,
                                       const FocusLabelCache &labels);
FocusMergeResult mergeFocusSyncResponse(const FocusCache &cache, const QList<FocusSession> &pending,
                                        const FocusSyncResponse &response, const FocusSyncRequest &sent);
FocusLabelCache mergeFocusLabels(const FocusLabelCache &cache, const std::optional<QList<FocusLabel>> &labels,
                                 const FocusSyncRequest &sent);

// The end of a session when it has one, else its start.
qint64 focusReferenceMs(const FocusSession &session);
// The sessions after a whole-history clear; the same list when nothing goes.
QList<FocusSession> dropClearedFocusSessions(const QList<FocusSession> &sessions, qint64 clearedBeforeMs);
QList<FocusSession> dropScopeClearedFocusSessions(const QList<FocusSession> &sessions,
                                                  const QList<FocusScopeClear> &clears);
