/*
 * Finds the catalogue sentence for an error by testing its text in a fixed order: patterns that
 * capture names and numbers first, then known beginnings, a rate-limit code and two exact
 * sentences. The first hit decides, and a text that hits nothing is returned as it is, trimmed.
 * The exception_ptr form unpacks the exception and hands it to the other form.
 */
#include "services/server_error_localizer.h"

#include "l10n/app_localizations.h"
#include "services/api.h"
#include "utils/ecma_regex.h"

#include <functional>

namespace {

// Gives the bare sentence the tests below expect. "Exception: Request timed out" loses its first
// 11 characters and so equals "Request timed out"; an ApiException supplies its message directly.
QString textOf(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error))
        return api->message.trimmed();
    QString text = QString::fromUtf8(error.what());
    if (text.startsWith(QLatin1String("Exception: ")))
        text.remove(0, 11);
    return text.trimmed();
}

// A pattern and the function that builds the sentence from its captured groups.
struct PatternRule {
    const char16_t *pattern;
    std::function<QString(const AppLocalizations &, const QRegularExpressionMatch &)> result;
};

// For example, "notes.pdf" (in quotes) followed by exceeds the 20 MB upload limit captures
// notes.pdf and 20. A new rule must use group numbers that exist in its own pattern.
const std::vector<PatternRule> &patternRules()
{
    static const std::vector<PatternRule> rules = {
        {u"^\"(.+)\" exceeds the (\\d+) MB .* limit",
         [](const AppLocalizations &l, const QRegularExpressionMatch &m) { return l.noteErrFileTooLarge(m.captured(1), m.captured(2)); }},
        {u"^\"(.+)\" exceeds the (\\d+) minute .* limit",
         [](const AppLocalizations &l, const QRegularExpressionMatch &m) { return l.noteErrMediaTooLong(m.captured(1), m.captured(2)); }},
        {u"^\"(.+)\" has (\\d+) pages\\. Maximum allowed is (\\d+)",
         [](const AppLocalizations &l, const QRegularExpressionMatch &m) {
             return l.noteErrPdfTooManyPages(m.captured(1), m.captured(2), m.captured(3));
         }},
        {u"^\"(.+)\" is too long \\(([\\d,.]+) words\\)\\. Maximum is ([\\d,.]+)",
         [](const AppLocalizations &l, const QRegularExpressionMatch &m) {
             // The counts are passed on as text, so 10,000 keeps the server's separator.
             return l.noteErrTextTooLong(m.captured(1), m.captured(2), m.captured(3));
         }},
        {u"^\"(.+)\" has an unsupported file type",
         [](const AppLocalizations &l, const QRegularExpressionMatch &m) { return l.noteErrUnsupportedType(m.captured(1)); }},
    };
    return rules;
}

// Expressions are compiled once, in the order of patternRules(), so an index means the same rule
// in both lists.
const QRegularExpression &compiled(std::size_t index)
{
    static const std::vector<QRegularExpression> expressions = [] {
        std::vector<QRegularExpression> out;
        for (const PatternRule &rule : patternRules())
            out.push_back(EcmaRegex::compile(rule.pattern));
        return out;
    }();
    return expressions[index];
}

// Names the number of files still allowed when that helps: with 5 files sent and 2 remaining the
// user reads that 2 are left. With 0 remaining, with 5 or more, or with filesSent at its default
// of 0, the general sentence is used.
QString rateLimitText(const AppLocalizations &l, const std::exception &error, int filesSent)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error); api && api->data) {
        const QJsonValue remaining = api->data->value(QStringLiteral("remaining"));
        // A missing or non-numeric value becomes -1 and falls out of the range test below.
        const double value = remaining.toDouble(-1);
        // A fraction is refused: 2.5 cast to an integer is 2, which no longer equals it.
        const bool integral = remaining.isDouble() && value == static_cast<double>(static_cast<qint64>(value));
        if (integral && value > 0 && value < filesSent)
            return l.noteErrFilesLeft(static_cast<int>(value));
    }
    return l.noteErrRateLimit();
}

} // namespace

QString localizeServerError(const AppLocalizations &l, const std::exception &error, int filesSent)
{
    const QString text = textOf(error);
    for (std::size_t i = 0; i < patternRules().size(); ++i) {
        const QRegularExpressionMatch match = compiled(i).match(text);
        if (match.hasMatch())
            return patternRules()[i].result(l, match);
    }
    if (text.startsWith(QLatin1String("Storage quota exceeded")))
        return l.noteErrQuotaExceeded();
    if (text.startsWith(QLatin1String("Note is currently processing")))
        return l.noteErrProcessing();
    if (text.startsWith(QLatin1String("No files provided")) || text.startsWith(QLatin1String("No valid files found")))
        return l.noteErrNoFiles();
    // The code may stand anywhere in the text, unlike the beginnings tested above.
    if (text.contains(QLatin1String("RATE_LIMIT_EXCEEDED")))
        return rateLimitText(l, error, filesSent);
    // These two must match the whole text; a longer sentence that starts the same way keeps its
    // own words.
    if (text == QLatin1String("Request timed out"))
        return l.apiTimeout();
    if (text == QLatin1String("No internet connection"))
        return l.errorNoInternet();
    return text;
}

QString localizeServerError(const AppLocalizations &l, std::exception_ptr error, int filesSent)
{
    try {
        // Rethrowing is the way to reach the exception behind the pointer. A null pointer, or
        // something thrown that is not a std::exception, ends at the general sentence below.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return localizeServerError(l, e, filesSent);
    } catch (...) {
    }
    return l.errorUnexpected();
}
