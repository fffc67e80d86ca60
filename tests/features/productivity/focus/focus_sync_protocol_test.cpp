/*
 * Checks the pure half of focus sync: building a request from the local caches, reading a reply,
 * merging that reply into the caches, and storing the caches as JSON. Small builders make timers,
 * sessions and labels with numbered ids, so most expectations are plain lists of ids. Values go
 * straight into functions and the returned value is checked; no server, clock or store takes part.
 * A merge gets the cache, the waiting sessions, the reply and the request that was sent, because
 * what was sent decides which local changes the reply acknowledges.
 */
#include "features/productivity/focus/focus_sync_protocol.h"

#include "support/qt_printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Pads the number to four digits, so tid(7) is "timer-0007". Ids written out by hand in the tests,
// such as "timer-0001" in the JSON reply, have to match this form.
QString tid(int i)
{
    return QStringLiteral("timer-%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The default stamp of 100 is what the merge cases count from: a local copy moved to 101 counts as
// edited after the send. With the default sortOrder timers tie, so their order comes from the list
// they stand in.
FocusTimer timer(int i, qint64 stamp = 100, int sortOrder = 1024)
{
    FocusTimer t = FocusTimer::create({.timerUgid = tid(i), .name = QStringLiteral("T%1").arg(i), .sortOrder = sortOrder,
                                       .clientUpdatedAtMs = stamp});
    return t;
}

// The start is derived as one second before the end, so the default gives 4000 to 5000. An end of
// 0 gives a start of -1000, which is why the test of a session without an end sets its start
// itself.
FocusSession session(int i, const QString &timerUgid, qint64 end = 5000)
{
    FocusSession s;
    s.sessionUgid = QStringLiteral("session-%1").arg(i, 4, 10, QLatin1Char('0'));
    s.timerUgid = timerUgid;
    s.startedAtMs = end - 1000;
    s.endedAtMs = end;
    // Month and day must be zero-padded: a session dated "2026-3-02" is left out of the request.
    s.localDate = QStringLiteral("2026-03-02");
    return s;
}

FocusLabel label(int i, qint64 stamp = 100)
{
    FocusLabel l;
    l.labelUgid = QStringLiteral("label-%1").arg(i, 4, 10, QLatin1Char('0'));
    l.name = QStringLiteral("L%1").arg(i);
    l.clientUpdatedAtMs = stamp;
    return l;
}

// Keeps the order of the list, so comparing with the result checks order and duplicates as well as
// membership.
QStringList idsOf(const QList<FocusTimer> &timers)
{
    QStringList out;
    for (const FocusTimer &t : timers)
        out << t.timerUgid;
    return out;
}

QStringList idsOf(const QList<FocusSession> &sessions)
{
    QStringList out;
    for (const FocusSession &s : sessions)
        out << s.sessionUgid;
    return out;
}

QStringList idsOf(const QList<FocusLabel> &labels)
{
    QStringList out;
    for (const FocusLabel &l : labels)
        out << l.labelUgid;
    return out;
}

// Sets the timer list even when it is empty. An empty list says that the server has no timers, so
// clean local ones go; a reply whose list is unset leaves the local timers alone.
FocusSyncResponse reply(const QList<FocusTimer> &timers)
{
    FocusSyncResponse r;
    r.timers = timers;
    return r;
}

} // namespace

// A list with nothing in it adds no key to the body, so the result is a bare {} and not an object
// of empty arrays.
TEST(FocusSyncRequest, NothingToSendIsAnEmptyBodyThatStillGoes)
{
    const FocusSyncRequest r = buildFocusSyncRequest({}, {}, {});
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(r.more);
    EXPECT_EQ(r.toBody(), QJsonObject());
}

// Each part goes one record over its cap: 101 timers for 100, 501 sessions for 500, 61 labels for
// 60 and 101 deletes for 100. The surplus must turn on more, or it would be left behind unnoticed.
TEST(FocusSyncRequest, EachListIsCutAtItsCapAndTheRestWaitsWithMore)
{
    FocusCache cache;
    for (int i = 1; i <= 101; ++i) {
        cache.timers.append(timer(i));
        cache.dirty.insert(tid(i));
    }
    // Session 2 belongs to timer 101, the one upsert that does not fit. Session 3 stands behind it
    // in the list and still goes, so a held-back session does not block those after it.
    const QList<FocusSession> pending{session(1, tid(1)), session(2, tid(101)), session(3, tid(50))};
    const FocusSyncRequest r = buildFocusSyncRequest(cache, pending, {});
    EXPECT_EQ(r.upserts.size(), 100);
    EXPECT_EQ(r.upserts.last().timerUgid, tid(100));
    EXPECT_TRUE(r.more);
    EXPECT_EQ(idsOf(r.sessions), (QStringList{"session-0001", "session-0003"})) << "the held-back timer's session waits";

    // The cache is empty here, so tid(1) is not a timer held back by the upsert cap and its
    // sessions are limited only by their own cap.
    QList<FocusSession> many;
    for (int i = 1; i <= 501; ++i)
        many.append(session(i, tid(1)));
    const FocusSyncRequest sessions = buildFocusSyncRequest({}, many, {});
    EXPECT_EQ(sessions.sessions.size(), 500);
    EXPECT_EQ(sessions.sessions.last().sessionUgid, QStringLiteral("session-0500"));
    EXPECT_TRUE(sessions.more);

    FocusLabelCache labels;
    for (int i = 1; i <= 61; ++i) {
        labels.labels.append(label(i));
        labels.dirty.insert(label(i).labelUgid);
    }
    const FocusSyncRequest labelled = buildFocusSyncRequest({}, {}, labels);
    EXPECT_EQ(labelled.labels.size(), 60);
    EXPECT_TRUE(labelled.more);

    FocusCache deleting;
    for (int i = 1; i <= 101; ++i)
        deleting.deletes.insert(tid(i));
    // Only the number of deletes is checked, not which of the ids has to wait.
    EXPECT_EQ(buildFocusSyncRequest(deleting, {}, {}).deletes.size(), 100);
    EXPECT_TRUE(buildFocusSyncRequest(deleting, {}, {}).more);
}

// A malformed record stays unsendable in every later round. If it counted towards more, the flag
// would stay on although another request could not shrink what is left.
TEST(FocusSyncRequest, MalformedRecordsAreNeverSentAndNeverCountAsMore)
{
    FocusCache cache;
    cache.timers = {timer(1)};
    // The second id is dirty without any timer in the cache, so there is no record to send for it.
    cache.dirty = {tid(1), QStringLiteral("short")};
    cache.deletes = {QStringLiteral("bad id!"), tid(9)};
    FocusSession unpadded = session(1, tid(1));
    unpadded.localDate = QStringLiteral("2026-3-02");
    FocusSession badId = session(2, tid(1));
    badId.sessionUgid = QStringLiteral("s2");
    const FocusSyncRequest r = buildFocusSyncRequest(cache, {unpadded, badId, session(3, tid(1))}, {});
    EXPECT_EQ(idsOf(r.sessions), QStringList{"session-0003"});
    EXPECT_EQ(r.deletes, QStringList{tid(9)});
    EXPECT_FALSE(r.more);
    const QJsonObject body = r.toBody();
    // QJsonObject lists its keys in alphabetical order, whatever order they were inserted in. No
    // label key appears because no label was given.
    EXPECT_EQ(body.keys(), (QStringList{"deletes", "sessions", "upserts"}));
    // The stamps of the upserts as sent, by timer id; comparing them with the cache later shows
    // whether a timer was edited while the request was away.
    EXPECT_EQ(r.sentStamps(), (QHash<QString, qint64>{{tid(1), 100}}));
}

TEST(FocusSyncResponse, RepliesAreReadLenientlyButAWrongShapeIsRefused)
{
    // The reply itself must be an object, and timers and skipped must be lists when present.
    // Labels are treated more mildly: the string "no" further down reads as a reply without
    // labels.
    EXPECT_THROW(FocusSyncResponse::fromData(QJsonValue(QJsonArray())), FocusFormatError);
    EXPECT_THROW(FocusSyncResponse::fromData(QJsonObject{{"timers", "x"}}), FocusFormatError);
    EXPECT_THROW(FocusSyncResponse::fromData(QJsonObject{{"skipped", QJsonObject()}}), FocusFormatError);

    // Bad entries are dropped one by one and the rest is kept. Of the timers, the number 5 and the
    // empty id go; of the skipped entries, the one without an id and the number 3 go, while a
    // missing reason becomes an empty string. The time 1234.6 is rounded to 1235, and -1 counts as
    // no clear at all.
    const FocusSyncResponse r = FocusSyncResponse::fromData(QJsonDocument::fromJson(R"({
        "timers": [{"timer_ugid": "timer-0001"}, 5, {"timer_ugid": ""}],
        "labels": "no",
        "skipped": [{"timer_ugid": "timer-0002"}, {"reason": "limit"}, 3, {"timer_ugid": "timer-0003", "reason": "limit"}],
        "server_now_ms": 1234.6, "sessions_cleared_before_ms": -1,
        "session_scope_clears": [{"scope": "label", "cleared_before_ms": 5}, {"scope": "timer", "cleared_before_ms": 5},
                                 {"scope": "label", "scope_ugid": "label-0001", "cleared_before_ms": 0}],
        "limit_reached": 1})").object());
    ASSERT_TRUE(r.timers);
    EXPECT_EQ(idsOf(*r.timers), QStringList{"timer-0001"});
    EXPECT_EQ(r.labels, std::nullopt);
    EXPECT_EQ(r.skipped, (QHash<QString, QString>{{"timer-0002", ""}, {"timer-0003", "limit"}}));
    EXPECT_EQ(r.serverNowMs, 1235);
    EXPECT_EQ(r.sessionsClearedBeforeMs, std::nullopt);
    ASSERT_TRUE(r.sessionScopeClears);
    ASSERT_EQ(r.sessionScopeClears->size(), 1) << "a timer scope needs its id; a time must be above 0";
    EXPECT_FALSE(r.sessionScopeClears->at(0).scopeUgid);
    EXPECT_FALSE(r.limitReached) << "only exactly true";

    // A missing list is nullopt and not an empty list; the merge depends on the difference.
    EXPECT_EQ(FocusSyncResponse::fromData(QJsonObject()).timers, std::nullopt);
}

// One row per rule of the merge: what the local cache had, whether the request carried it,
// what the reply says, and what stands afterwards.
TEST(FocusMerge, EveryRuleOfTheTimerMerge)
{
    // The fields up to skippedReason set the scene, and the last four are the expected outcome.
    // changedSince edits cache.timers[0], so a row that uses it must also set local.
    struct Case {
        const char *rule;
        bool local;
        bool dirty;
        bool sent;
        bool changedSince; // the local stamp moved on after the send
        bool inReply;
        bool deletedHere;
        // nullptr means that the reply does not name the timer among the skipped ones.
        const char *skippedReason;
        bool kept;       // a timer of that id is in the result
        bool keptLocal;  // and it is the local version
        bool staysDirty;
        bool limit;
    };
    // The rows that differ by one flag show what decides. Sent and unchanged takes the server's
    // version and clears dirty; the same with changedSince keeps the local one and stays dirty. A
    // missing timer that was sent survives a refusal only when the reason is "limit"; with
    // "invalid" it goes.
    const Case cases[] = {
        {"deleted here, listed by the server", false, false, false, false, true, true, nullptr, false, false, false, false},
        {"new from the server", false, false, false, false, true, false, nullptr, true, false, false, false},
        {"clean, server's version", true, false, false, false, true, false, nullptr, true, false, false, false},
        {"dirty, not sent", true, true, false, false, true, false, nullptr, true, true, true, false},
        {"dirty, sent, unchanged: acknowledged", true, true, true, false, true, false, nullptr, true, false, false, false},
        {"dirty, sent, edited again", true, true, true, true, true, false, nullptr, true, true, true, false},
        {"missing, dirty, not sent", true, true, false, false, false, false, nullptr, true, true, true, false},
        {"missing, sent, edited again", true, true, true, true, false, false, nullptr, true, true, true, false},
        {"missing, refused for the limit", true, true, true, false, false, false, "limit", true, true, true, true},
        {"missing, refused for another reason", true, true, true, false, false, false, "invalid", false, false, false, false},
        {"missing and clean: deleted elsewhere", true, false, false, false, false, false, nullptr, false, false, false, false},
    };
    for (const Case &c : cases) {
        FocusCache cache;
        FocusTimer mine = timer(1, 100);
        mine.name = QStringLiteral("local");
        if (c.local)
            cache.timers.append(mine);
        if (c.dirty)
            cache.dirty.insert(tid(1));
        if (c.deletedHere)
            cache.deletes.insert(tid(1));
        // The request keeps the copy with stamp 100, so moving the cache to 101 afterwards is what
        // makes the edit newer than the send.
        FocusSyncRequest sent;
        if (c.sent)
            sent.upserts.append(mine);
        if (c.changedSince) {
            cache.timers[0].clientUpdatedAtMs = 101;
            cache.timers[0].name = QStringLiteral("local again");
        }
        // The server's copy carries stamp 100 as well, so the outcome rests on the dirty and sent
        // state and not on a newer stamp in the reply.
        FocusTimer server = timer(1, 100);
        server.name = QStringLiteral("server");
        FocusSyncResponse r = reply(c.inReply ? QList<FocusTimer>{server} : QList<FocusTimer>{});
        if (c.skippedReason)
            r.skipped.insert(tid(1), QString::fromLatin1(c.skippedReason));

        const FocusMergeResult m = mergeFocusSyncResponse(cache, {}, r, sent);
        const FocusTimer *got = m.cache.find(tid(1));
        EXPECT_EQ(got != nullptr, c.kept) << c.rule;
        // Guards the pointer: a timer that is wrongly missing has already failed the check above
        // and must not be dereferenced.
        if (got && c.kept) {
            // Comparing against "server" covers both local names, "local" and "local again".
            EXPECT_EQ(got->name != QStringLiteral("server"), c.keptLocal) << c.rule;
        }
        EXPECT_EQ(m.cache.dirty.contains(tid(1)), c.staysDirty) << c.rule;
        EXPECT_EQ(m.limitReached, c.limit) << c.rule;
    }
}

// Timer 7's delete was sent and is finished, although the reply still lists the timer. Timer 8's
// delete was not in the request and goes on waiting, as does session 2.
TEST(FocusMerge, SentDeletesAndSentSessionsAreDoneWhateverTheReplySays)
{
    FocusCache cache;
    cache.deletes = {tid(7), tid(8)};
    FocusSyncRequest sent;
    sent.deletes = {tid(7)};
    sent.sessions = {session(1, tid(1))};
    const QList<FocusSession> pending{session(1, tid(1)), session(2, tid(1))};
    const FocusMergeResult m = mergeFocusSyncResponse(cache, pending, reply({timer(7)}), sent);
    EXPECT_EQ(m.cache.find(tid(7)), nullptr) << "not brought back by the reply that answered its delete";
    EXPECT_EQ(m.cache.deletes.ids(), QStringList{tid(8)});
    EXPECT_EQ(idsOf(m.sessions), QStringList{"session-0002"});

    // The flag of the reply is enough by itself, without a skipped timer.
    FocusSyncResponse limited = reply({});
    limited.limitReached = true;
    EXPECT_TRUE(mergeFocusSyncResponse({}, {}, limited, {}).limitReached);
}

// Timers and their dirty marks need a list to be judged by, so they stay. Sent deletes and
// sessions need none: they are finished by the reply having come.
TEST(FocusMerge, AReplyWithoutTimersChangesNoTimer)
{
    FocusCache cache;
    cache.timers = {timer(1), timer(2)};
    cache.dirty = {tid(2)};
    cache.deletes = {tid(3)};
    FocusSyncRequest sent;
    sent.upserts = {timer(2)};
    sent.deletes = {tid(3)};
    sent.sessions = {session(1, tid(1))};
    const FocusMergeResult m = mergeFocusSyncResponse(cache, {session(1, tid(1))}, FocusSyncResponse::fromData(QJsonObject()), sent);
    EXPECT_EQ(idsOf(m.cache.timers), (QStringList{tid(1), tid(2)}));
    EXPECT_EQ(m.cache.dirty, cache.dirty) << "not acknowledged by a reply that says nothing of timers";
    EXPECT_TRUE(m.cache.deletes.isEmpty());
    EXPECT_TRUE(m.sessions.isEmpty());
}

// Needs a stable sort with the reply's timers placed before the kept local ones. At order 10 the
// reply's timer 4 precedes local timer 9; at order 20 timer 3 precedes timer 2, as in the reply.
TEST(FocusMerge, TimersAreOrderedBySortOrderKeepingReplyOrderOnTies)
{
    FocusCache cache;
    cache.timers = {timer(9, 100, 10)};
    cache.dirty = {tid(9)};
    const FocusMergeResult m =
        mergeFocusSyncResponse(cache, {}, reply({timer(3, 1, 20), timer(1, 1, 5), timer(2, 1, 20), timer(4, 1, 10)}), {});
    EXPECT_EQ(idsOf(m.cache.timers), (QStringList{tid(1), tid(4), tid(9), tid(3), tid(2)}));
}

TEST(FocusMerge, AHistoryClearDropsSessionsEndedAtOrBeforeIt)
{
    FocusSession noEnd = session(3, tid(1), 0);
    noEnd.startedAtMs = 4000;
    noEnd.endedAtMs = 0;
    const QList<FocusSession> sessions{session(1, tid(1), 5000), session(2, tid(1), 5001), noEnd};
    // A clear time of 0 means no clear, so even the session whose end is 0 stays.
    EXPECT_EQ(idsOf(dropClearedFocusSessions(sessions, 0)), idsOf(sessions));
    // The limit is inclusive: an end of 5000 goes and 5001 stays. The session without an end goes
    // too, since its start of 4000 is used instead.
    EXPECT_EQ(idsOf(dropClearedFocusSessions(sessions, 5000)), QStringList{"session-0002"});
    EXPECT_EQ(idsOf(dropClearedFocusSessions(sessions, 3999)), idsOf(sessions)) << "judged by its start without an end";

    FocusSyncResponse cleared = reply({});
    cleared.sessionsClearedBeforeMs = 5000;
    EXPECT_EQ(idsOf(mergeFocusSyncResponse({}, sessions, cleared, {}).sessions), QStringList{"session-0002"});
}

// Each clear is set at 5. Session 3 ends at 6 and therefore survives all of them, whatever their
// scope.
TEST(FocusMerge, ScopeClearsCoverTheirTimerTheirLabelOrTheUnlabelled)
{
    FocusSession labelled = session(1, tid(1), 5);
    labelled.labelUgid = QStringLiteral("label-0001");
    const FocusSession plain = session(2, tid(1), 5);
    const FocusSession later = session(3, tid(1), 6);
    const FocusSession otherTimer = session(4, tid(2), 5);
    const QList<FocusSession> all{labelled, plain, later, otherTimer};

    // The flag chooses the scope: true for a timer, false for a label. A label scope without an id
    // stands for sessions that have no label.
    const auto clear = [](bool timer, std::optional<QString> id) { return FocusScopeClear{timer, id, 5}; };
    EXPECT_EQ(idsOf(dropScopeClearedFocusSessions(all, {clear(false, std::nullopt)})),
              (QStringList{"session-0001", "session-0003"})) << "every timer's unlabelled time up to the clear";
    EXPECT_EQ(idsOf(dropScopeClearedFocusSessions(all, {clear(false, QStringLiteral("label-0001"))})),
              (QStringList{"session-0002", "session-0003", "session-0004"}));
    // A timer clear ignores labels: labelled session 1 goes along with plain session 2, and only
    // the later session and the other timer's remain.
    EXPECT_EQ(idsOf(dropScopeClearedFocusSessions(all, {clear(true, tid(1))})), (QStringList{"session-0003", "session-0004"}));
    EXPECT_EQ(idsOf(dropScopeClearedFocusSessions(all, {})), idsOf(all));
    EXPECT_EQ(clear(false, std::nullopt).key(), QStringLiteral("label:"));
}

TEST(FocusMerge, LabelsKeepEveryDirtyLabelAndAReplyWithoutLabelsChangesNothing)
{
    FocusLabelCache cache;
    cache.labels = {label(1), label(2), label(3)};
    cache.dirty = {label(1).labelUgid, label(2).labelUgid};
    cache.deletes = {label(9).labelUgid};
    cache.timerLabels = {{tid(1), label(1).labelUgid}, {tid(2), label(3).labelUgid}};
    FocusSyncRequest sent;
    sent.labels = {label(1)};
    sent.labelDeletes = {label(9).labelUgid};

    // Stricter than the timer merge: without a label list even the delete that was sent stays
    // waiting, and the cache comes back equal in every field.
    EXPECT_EQ(mergeFocusLabels(cache, std::nullopt, sent), cache);

    FocusLabel serverOne = label(1);
    serverOne.name = QStringLiteral("server");
    const FocusLabelCache m = mergeFocusLabels(cache, QList<FocusLabel>{serverOne, label(9), label(4)}, sent);
    // The reply's labels come first in their own order, followed by the dirty ones that it did not
    // list.
    EXPECT_EQ(idsOf(m.labels), (QStringList{"label-0001", "label-0004", "label-0002"}))
        << "the clean missing label 3 goes, the dirty missing label 2 stays, label 9 stays deleted";
    EXPECT_EQ(m.labels.first().name, QStringLiteral("server")) << "sent unchanged: acknowledged";
    EXPECT_EQ(m.dirty.ids(), QStringList{"label-0002"});
    EXPECT_TRUE(m.deletes.isEmpty());
    // Timer 2 pointed to label 3, which is gone, so its assignment goes too and no timer refers to
    // a label that no longer exists.
    EXPECT_EQ(m.timerLabels, (QHash<QString, QString>{{tid(1), label(1).labelUgid}}));
}

TEST(FocusCaches, StoredCachesReadBackAndWrongShapesAreRefused)
{
    FocusCache cache;
    cache.timers = {timer(1), timer(2)};
    cache.dirty = {tid(2)};
    cache.deletes = {tid(5)};
    EXPECT_EQ(FocusCache::fromJson(cache.toJson()), cache);
    EXPECT_EQ(cache.toJson().value("v").toInt(), 1);

    // A store with unusable timer entries and no version still reads back as the same cache: the
    // malformed id and the number 7 are dropped singly. Only a list of the wrong type, such as
    // dirty as a string, makes the whole read throw.
    QJsonObject stored = cache.toJson();
    QJsonArray timers = stored.value("timers").toArray();
    timers.append(QJsonObject{{"timer_ugid", "bad"}});
    timers.append(7);
    stored.insert("timers", timers);
    stored.remove("v");
    EXPECT_EQ(FocusCache::fromJson(stored), cache);
    EXPECT_THROW(FocusCache::fromJson({{"dirty", "x"}}), FocusFormatError);

    FocusLabelCache labels;
    labels.labels = {label(1)};
    labels.timerLabels = {{tid(1), label(1).labelUgid}};
    EXPECT_EQ(FocusLabelCache::fromJson(labels.toJson()), labels);
    // A null label drops the assignment, while the number 3 is turned into the string "3".
    EXPECT_EQ(FocusLabelCache::fromJson({{"timer_labels", QJsonObject{{"a", QJsonValue()}, {"b", 3}}}}).timerLabels,
              (QHash<QString, QString>{{"b", "3"}}));
}
