// The server's English error sentences become the learner's language, with the file name and
// numbers carried over; anything unknown keeps its own text.
#include "services/server_error_localizer.h"

#include "l10n/app_localizations.h"
#include "services/api.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// The caller owns the returned catalogue and has to keep it alive for as long as it passes `*l` to
// the localizer. The code is read as Latin-1, which is enough for plain language codes such as
// "en" and "de".
std::unique_ptr<AppLocalizations> texts(const char *code)
{
    return lookupAppLocalizations(AppLocale(QString::fromLatin1(code)));
}

struct Case {
    const char *name;
    const char *language;
    QString serverText;
    bool apiError; // an ApiException, else a plain error whose text form is the server text
    QString shown;
};

} // namespace

// Every API error here carries status 400, so the sentence alone has to pick the catalogue text.
// Numbers travel as text and are not parsed: "120,500" keeps its comma, and the pages sentence
// hands over both 812 and 500. Wording the catalogue has no place for, such as "for your plan" or
// the "docm" after the unsupported type, is dropped.
TEST(ServerErrorLocalizer, KnownSentencesBecomeTheCatalogueTextWithTheServersValues)
{
    // Two rows mark the border between wrapper and sentence. The plain error's "Exception:" prefix
    // and the blanks around it are stripped before matching, so the anchored quota pattern still
    // fits. "Upload failed:" is not such a prefix, so that text comes back unchanged although it
    // contains a known sentence.
    const Case cases[] = {
        {"file too large", "en", R"("lecture.pdf" exceeds the 50 MB upload limit)", true,
         QString::fromUtf8(R"("lecture.pdf" is larger than the 50 MB limit.)")},
        {"media too long", "en", R"("talk.mp3" exceeds the 90 minute audio limit for your plan)", true,
         QString::fromUtf8(R"("talk.mp3" is longer than the 90-minute limit.)")},
        {"too many pages", "en", R"("book.pdf" has 812 pages. Maximum allowed is 500.)", true,
         QString::fromUtf8(R"("book.pdf" has 812 pages — the maximum is 500.)")},
        {"word counts keep their separators", "en", R"("essay.txt" is too long (120,500 words). Maximum is 100,000 words.)", true,
         QString::fromUtf8(R"("essay.txt" is too long (120,500 words) — the maximum is 100,000 words.)")},
        {"a name with quotes runs to the last quote before the rest", "en",
         R"("my "best" notes.docx" has an unsupported file type: docm)", true,
         QString::fromUtf8(R"("my "best" notes.docx" has an unsupported file type.)")},
        {"quota, from a plain error's text form", "en", "Exception:   Storage quota exceeded (2 GB used) ", false,
         QStringLiteral("Your cloud storage is full.")},
        {"quota in German", "de", "Storage quota exceeded", true, QStringLiteral("Dein Cloud-Speicher ist voll.")},
        {"processing", "en", "Note is currently processing, retry later", true,
         QString::fromUtf8("This note is still processing — please try again in a moment.")},
        {"no files provided", "en", "No files provided", true, QStringLiteral("No valid files were found.")},
        {"no valid files", "en", "No valid files found in request", true, QStringLiteral("No valid files were found.")},
        {"time-out in German", "de", "Request timed out", true, QString::fromUtf8("Zeitüberschreitung der Anfrage")},
        {"offline", "en", "No internet connection", true, QStringLiteral("No internet connection")},
        {"the patterns are anchored at the start", "en", R"(Upload failed: "a.pdf" exceeds the 5 MB limit)", true,
         QStringLiteral(R"(Upload failed: "a.pdf" exceeds the 5 MB limit)")},
        {"the patterns are case-sensitive", "en", "storage quota exceeded", true, QStringLiteral("storage quota exceeded")},
        {"time-out must be the whole text", "en", "Request timed out after 30 s", true,
         QStringLiteral("Request timed out after 30 s")},
        {"unknown text stays, trimmed", "en", "  Deck is locked\n", true, QStringLiteral("Deck is locked")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = texts(c.language);
        // Both branches must read the same text, one from an ApiException's message and the other
        // from what() of a standard exception, which holds the QString as UTF-8.
        const QString shown = c.apiError
                                  ? localizeServerError(*l, ApiException(c.serverText, 400))
                                  : localizeServerError(*l, std::runtime_error(c.serverText.toStdString()));
        EXPECT_EQ(shown, c.shown);
    }
}

// The count is shown only when remaining is a whole number above 0 and below the number of files
// sent. With 5 sent, 2 gives the "2 more files" text, while 0 and 5 both give the general limit
// text.
TEST(ServerErrorLocalizer, RateLimitTellsHowManyFilesAreLeftOnlyWhenFewerThanSent)
{
    struct RateCase {
        const char *name;
        // Having no data at all and having an object without "remaining" are separate cases, and
        // both must end in the general text.
        std::optional<QJsonObject> data;
        int filesSent;
        bool plainError;
        QString shown;
    };
    const QString filesLeft2 = QStringLiteral("That's more files than your limit allows right now. You can add 2 more files.");
    const QString limit = QStringLiteral("You've reached your limit for cards and notes from files. Please try again later.");
    // Values of the wrong kind are not converted: 2.5 is not rounded and the string "2" is not
    // parsed. With 0 files sent, a remaining of 2 is not below the number sent, so the general
    // text is shown there too.
    const RateCase cases[] = {
        {"2 of 5 left", QJsonObject{{"remaining", 2}}, 5, false, filesLeft2},
        {"none left", QJsonObject{{"remaining", 0}}, 5, false, limit},
        {"as many left as sent", QJsonObject{{"remaining", 5}}, 5, false, limit},
        {"no remaining member", QJsonObject{{"limit", 10}}, 5, false, limit},
        {"no data", std::nullopt, 5, false, limit},
        {"a non-integral remaining", QJsonObject{{"remaining", 2.5}}, 5, false, limit},
        {"a text remaining", QJsonObject{{"remaining", "2"}}, 5, false, limit},
        {"files sent left at 0", QJsonObject{{"remaining", 2}}, 0, false, limit},
        {"a plain error", std::nullopt, 5, true, limit},
    };
    const auto l = texts("en");
    for (const RateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The plain error carries neither status 429 nor data, so this message text alone must be
        // enough to recognise the rate limit.
        const QString message = QStringLiteral("Too many requests: RATE_LIMIT_EXCEEDED");
        const QString shown = c.plainError ? localizeServerError(*l, std::runtime_error(message.toStdString()), c.filesSent)
                                           : localizeServerError(*l, ApiException(message, 429, c.data), c.filesSent);
        EXPECT_EQ(shown, c.shown);
    }
}

// What an exception_ptr holds can only be read by rethrowing it, so this overload has to unpack
// the error and still arrive at the same text. The status is 413 here and 400 in the table above,
// with the same result for the quota sentence.
TEST(ServerErrorLocalizer, AFailureCarriedAsAnExceptionPointerIsReadTheSameWay)
{
    const auto l = texts("en");
    const std::exception_ptr error = std::make_exception_ptr(ApiException(QStringLiteral("Storage quota exceeded"), 413));
    EXPECT_EQ(localizeServerError(*l, error), QStringLiteral("Your cloud storage is full."));
}
