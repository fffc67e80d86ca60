/*
 * Installs the rooms and then asks ApiService::timeoutMsFor for the timeout of a fixed table of
 * request paths. The rooms bring deadline rules of their own, so installing has to come before the
 * first question. The rows cover plain paths, near misses and paths that match two rules at once.
 */
#include "services/api.h"

#include "app/rooms.h"
#include "utils/app_state.h"

#include <gtest/gtest.h>

// The deadline of every request the app makes, and of paths where two rules meet: the rule
// tried first decides, whichever room added it.
TEST(RestDeadlinesTest, EveryPathKeepsItsDeadline)
{
    Rooms::installAll(StartValues{});
    struct Case {
        const char *path;
        qint64 seconds;
    };
    // Near misses show how exact the match is: /v1/calendar/events gets 30 seconds, while the bare
    // /v1/calendar and the capitalised /v1/Calendar/events fall back to 5. A query string does not
    // disturb it, as the events row with ?from= shows.
    const Case cases[] = {
        {"/v1/file-folder/files/copy", 300},
        {"/v1/note/n1/files/copy", 300},
        {"/v1/aitutor/chat", 30},
        {"/v1/aitutor/pdf-chat/f1", 30},
        {"/v1/card/ai", 30},
        {"/v1/card/ai/file", 30},
        {"/v1/review/week/feedback", 60},
        {"/v1/review/week?weekStart=2026-05-04", 5},
        {"/v1/review/history?limit=4", 5},
        {"/v1/test/finish", 15},
        {"/v1/test/card/c1/know", 20},
        {"/v1/test/start/b1", 15},
        {"/v1/test/study/b1", 15},
        {"/v1/file-folder", 20},
        {"/v1/file-folder/files", 20},
        {"/v1/file-folder/files/f1/content", 20},
        {"/v1/file-folder/playlists/p1", 20},
        {"/v1/user-account/delete", 30},
        {"/v1/text-actions/save", 20},
        {"/v1/text-actions/translate", 135},
        {"/v1/calendar/events?from=2026-05-04", 30},
        {"/v1/calendar/feed", 30},
        {"/v1/calendar/subscriptions/refresh", 30},
        {"/v1/calendar", 5},
        {"/v1/Calendar/events", 5},
        {"/v1/version", 5},
        {"/v1/box/list/all", 5},
        {"/v1/card/list/b1", 5},
        {"/v1/gamification/user/stars", 5},
        {"/v1/timer/label-suggestions", 5},
        {"/v1/authentication/find-status", 5},
        // Two rules in one path: the earlier one wins, whichever room declared it.
        {"/v1/file-folder/files/ai-notes", 30},
        {"/v1/ai/test/card/c1", 30},
        {"/v1/review/week/feedback/ai", 30},
        {"/v1/review/week/feedback/test/finish", 60},
        {"/v1/test/finish/file-folder", 15},
        {"/v1/text-actions/save/files/copy", 300},
        {"/v1/user-account/text-actions/x", 30},
        {"/v1/text-actions/calendar/v1/calendar/", 135},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // The table is in seconds and the service answers in milliseconds, so 135 is compared as
        // 135000. EXPECT lets the remaining rows run after a mismatch, and the trace names the
        // path.
        EXPECT_EQ(ApiService::timeoutMsFor(QString::fromLatin1(c.path)), c.seconds * 1000);
    }
}
