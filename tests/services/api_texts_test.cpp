// The REST client's toasts speak the root screen's language; the exception keeps English.
#include "services/api.h"

#include "l10n/localization_scope.h"
#include "platform/app_config.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/recording_toasts.h"
#include "support/signed_in_server_test.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Response = FakeServer::Response;

// Checks what the REST client tells the user and what it tells the calling code when a request
// fails. Each table row holds a call that must fail, and the loop runs it twice: once with a
// German root scope alive and once after that scope's window is gone. The toast text changes
// between the passes, while the exception message stays English in both. The routes must be
// registered on the fake server before the loop starts the calls.
class ApiTextsTest : public SignedInServerTest
{
protected:
    // Runs the call and answers the exception's message.
    QString fail(QCoro::Task<QJsonObject> task)
    {
        try {
            runTask(std::move(task));
        } catch (const ApiException &e) {
            return e.message;
        }
        // Reached only when nothing was thrown. The empty string returned next also differs from
        // each expected English text, so the caller's comparison fails as well.
        ADD_FAILURE() << "the call succeeded";
        return {};
    }

    RecordingToasts toasts;
};

TEST_F(ApiTextsTest, ToastsFollowTheRootScreensLanguageAndFallBackToEnglishWithoutOne)
{
    // The directory exists but absent.pdf is never created in it, so the upload fails at opening
    // its file and needs no route below.
    QTemporaryDir dir;
    const QString missingFile = dir.filePath(QStringLiteral("absent.pdf"));
    struct Case {
        const char *name;
        std::function<QCoro::Task<QJsonObject>()> call;
        QString english;
        QString german;
    };
    const Case cases[] = {
        {"lost connection", [] { return ApiService::get(QStringLiteral("/v1/drop")); },
         QStringLiteral("No internet connection"), QStringLiteral("Keine Internetverbindung")},
        {"error without message", [] { return ApiService::get(QStringLiteral("/v1/bare")); },
         QStringLiteral("An error occurred"), QStringLiteral("Ein Fehler ist aufgetreten")},
        {"unreadable reply", [] { return ApiService::get(QStringLiteral("/v1/html")); },
         QStringLiteral("Invalid response format"), QStringLiteral("Ungültiges Antwortformat")},
        {"upload that cannot start", [missingFile] { return ApiService::uploadFileWithFields(missingFile, {}); },
         QStringLiteral("File upload failed unexpectedly"),
         QStringLiteral("Hochladen der Datei unerwartet fehlgeschlagen")},
    };
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/drop"), Response::dropped());
    // An empty object with status 400 gives the client an error reply with no message to quote, so
    // it has to use its own general text.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/bare"),
              Response::json(QJsonDocument::fromJson("{}").object(), 400));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/html"), Response::text("<html></html>", 502));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block bounds the window's life: by the second pass there is no root scope
            // left to take a language from.
            QObject window;
            LocalizationScope *scope = new LocalizationScope(&window, AppLocale(QStringLiteral("de")));
            scope->makeRoot();
            // The comparison is with a one-element list, so toasts left from an earlier pass would
            // break it.
            toasts.shown.clear();
            EXPECT_EQ(fail(c.call()), c.english);
            EXPECT_EQ(toasts.texts(), QStringList{c.german});
        }
        toasts.shown.clear();
        EXPECT_EQ(fail(c.call()), c.english);
        EXPECT_EQ(toasts.texts(), QStringList{c.english});
    }
}

} // namespace
