/*
 * Sends one generation request to the server and carries its outcome to the presenter.
 * generateFlashcards logs the source, opens the progress dialog and awaits send, which throws
 * before the upload when a check on the device fails. A failed upload and a reply without a yes
 * both end as one text, which is logged and, while the wizard is mounted, shown as a toast. After
 * a good reply the local cards are synced first; then the success dialog gets a callback that
 * closes the dialog and the wizard.
 */
#include "features/ai/flashcard_generation_utils.h"

#include "l10n/app_localizations.h"
#include "services/api.h"
#include "services/box_sync.h"
#include "services/toast.h"
#include "utils/diag.h"
#include "utils/ecma_regex.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>
#include <optional>

namespace {

const QString kTag = QStringLiteral("[AiGeneration] ");

// A check on the device that stopped the request before anything was sent.
class GenerationFailure : public std::exception
{
public:
    // The parameter is already moved from when m_what is built, so the bytes come from the member
    // through this->text. That works because text is declared before m_what and is therefore
    // initialised first.
    explicit GenerationFailure(QString text)
        : text(std::move(text))
        , m_what(this->text.toUtf8())
    {
    }
    const char *what() const noexcept override { return m_what.constData(); }
    QString text;

private:
    QByteArray m_what;
};

// A reply value of any kind as text; absent when missing or null.
std::optional<QString> textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        return d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d)) : QString::number(d);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

// Takes a number or a numeric text: 3 and " 3 " pass, 0, "0" and "many" do not. Any other kind, a
// missing value included, gives false.
bool countAboveZero(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble() > 0;
    bool ok = false;
    const double n = value.toString().trimmed().toDouble(&ok);
    return value.isString() && ok && n > 0;
}

// Only a plain yes counts: "Unsuccessful" and "cards_created: 0" are not one.
bool isSuccessReply(const QJsonObject &reply)
{
    if (reply.value(QStringLiteral("success")).toBool(false))
        return true;
    if (countAboveZero(reply.value(QStringLiteral("cards_created"))) || countAboveZero(reply.value(QStringLiteral("cardsCreated"))))
        return true;
    // The word boundaries let "Cards created successfully" match in any letter case; the pattern
    // is compiled once and kept.
    static const QRegularExpression word = EcmaRegex::compile(u"\\b(?:success|successful|successfully)\\b", u"i");
    const std::optional<QString> message = textOf(reply.value(QStringLiteral("message")));
    return message && word.match(*message).hasMatch();
}

// The extensions the server reads for each kind of source, by their upload content type.
bool fitsType(const QString &path, const QString &contentType)
{
    const QString mime = ApiService::contentTypeFor(path);
    if (contentType == QLatin1String("pdf"))
        return mime == QLatin1String("application/pdf");
    if (contentType == QLatin1String("image"))
        return mime.startsWith(QLatin1String("image/"));
    if (contentType == QLatin1String("audio"))
        return mime.startsWith(QLatin1String("audio/"));
    return false;
}

ApiService::FormFields formFields(const GenerationRequest &r)
{
    ApiService::FormFields fields{
        {QStringLiteral("boxUgid"), r.boxUgid},         {QStringLiteral("boxTitle"), r.boxTitle},
        {QStringLiteral("boxTheme"), r.boxTheme},       {QStringLiteral("fileType"), r.contentType},
        {QStringLiteral("cardCount"), QString::number(r.cardCount)}, {QStringLiteral("type"), r.contentType},
    };
    if (!r.cardLanguage.isEmpty())
        fields.append({QStringLiteral("cardLanguage"), r.cardLanguage});
    if (!r.focus.isEmpty())
        fields.append({QStringLiteral("focus"), r.focus});
    // Text kept from an earlier choice stays out of a pdf, image or audio request.
    if (r.contentType == QLatin1String("text"))
        fields.append({QStringLiteral("textContent"), r.textContent});
    return fields;
}

// The file to send, after the checks on the device; throws the first that fails.
QString checkedSource(const GenerationRequest &r, const AppLocalizations &texts)
{
    // A chosen file wins over the recording when both are set; logContentTypeDetails makes the
    // same choice, so the log names the file checked here.
    const QString path = !r.selectedFile.isEmpty() ? r.selectedFile : r.recordingPath;
    if (path.isEmpty())
        throw GenerationFailure(QStringLiteral("No content provided"));
    const QFileInfo info(path);
    if (!info.isFile())
        throw GenerationFailure(QStringLiteral("Selected file does not exist: ") + path);
    // A file kept from another type would reach the server under the wrong one.
    if (!fitsType(path, r.contentType)) {
        const QString ext = info.suffix().isEmpty() ? info.fileName() : info.suffix().toLower();
        throw GenerationFailure(texts.fileUnsupportedFormat(ext));
    }
    if (r.contentType == QLatin1String("audio")) {
        // Exactly 10 * 1024 * 1024 = 10485760 bytes still passes; one byte more fails.
        if (info.size() > FlashcardGenerationUtils::kMaxAudioBytes)
            throw GenerationFailure(QStringLiteral("Audio file size exceeds 10MB limit"));
        if (info.size() == 0)
            throw GenerationFailure(QStringLiteral("Audio file is empty"));
    }
    return path;
}

// What the learner reads for a failure.
QString shownText(QString text, const QString &contentType, const AppLocalizations &l)
{
    // The message is picked by phrases inside the failure text, so the English wording thrown by
    // checkedSource must stay in step with the phrases here, or the learner sees the raw text.
    // Matching minds letter case and the first hit wins. A text without a known phrase, such as
    // "No content provided", is shown as it is.
    text.remove(QStringLiteral("Exception: "));
    if (text.contains(QLatin1String("Audio file size exceeds")))
        return l.aiAudioTooLarge();
    if (text.contains(QLatin1String("Audio file is empty")))
        return l.aiAudioEmpty();
    // Tested before the network phrases because this failure ends in the file's path:
    // "/home/network/a.pdf" would otherwise read as a network error.
    if (text.contains(QLatin1String("does not exist")))
        return contentType == QLatin1String("audio") ? l.aiAudioNotFound() : l.aiSourceFileNotFound();
    if (text.contains(QLatin1String("network")) || text.contains(QLatin1String("connection")))
        return l.aiNetworkError();
    if (text.contains(QLatin1String("timeout")))
        return l.aiUploadTimeout();
    return text;
}

// Runs before the checks, so a refused request leaves its source in the log too; a missing file is
// logged with 0 bytes.
void logContentTypeDetails(const GenerationRequest &r)
{
    const QString path = !r.selectedFile.isEmpty() ? r.selectedFile : r.recordingPath;
    const QFileInfo info(path);
    Diag::line(kTag + QStringLiteral("type %1, file \"%2\" exists %3, %4 bytes, text %5 chars")
                          .arg(r.contentType, path, info.exists() ? QStringLiteral("yes") : QStringLiteral("no"))
                          .arg(info.exists() ? info.size() : 0)
                          .arg(r.textContent.size()));
}

// The request is held by reference across the upload, so the caller must keep it alive until the
// task ends, as generateFlashcards does with its own copy. A throw from checkedSource reaches the
// caller at its co_await.
QCoro::Task<QJsonObject> send(const GenerationRequest &r, std::shared_ptr<GenerationPresenter> presenter)
{
    std::optional<QString> file;
    if (r.contentType != QLatin1String("text"))
        file = checkedSource(r, presenter->texts());
    ApiService::SendProgress progress = [presenter](qint64 sent, qint64 total) { presenter->showSendProgress(sent, total); };
    co_return co_await ApiService::uploadFileWithFields(file, formFields(r), std::move(progress));
}

} // namespace

namespace FlashcardGenerationUtils {

QCoro::Task<> generateFlashcards(GenerationRequest request, std::shared_ptr<GenerationPresenter> presenter)
{
    logContentTypeDetails(request);
    if (presenter->mounted())
        presenter->showProgress();

    QJsonObject reply;
    std::optional<QString> failure;
    // The handlers only note the text, so success and failure both go on to closeProgress below.
    // GenerationFailure must stand before its base std::exception, or the broader handler would
    // take it.
    try {
        reply = co_await send(request, presenter);
    } catch (const ApiException &e) {
        failure = e.message;
    } catch (const GenerationFailure &e) {
        failure = e.text;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("An unexpected error occurred");
    }
    // Ours to close whether or not the wizard is still there: nobody else can.
    presenter->closeProgress();

    if (!failure && !isSuccessReply(reply)) {
        // The server's message comes first, then its error field, then a general text: a reply
        // holding only "error": "Quota" fails with "Quota".
        failure = textOf(reply.value(QStringLiteral("message")))
                      .value_or(textOf(reply.value(QStringLiteral("error"))).value_or(presenter->texts().aiFailedToGenerate()));
    }
    if (failure) {
        Diag::line(kTag + QStringLiteral("failed for type %1: %2").arg(request.contentType, *failure));
        if (presenter->mounted()) {
            const AppLocalizations &texts = presenter->texts();
            ToastService::show(presenter->context(), texts.fileError(shownText(*failure, request.contentType, texts)),
                               ToastIcon::error);
        }
        co_return;
    }

    co_await _syncCardsToLocalDatabase(request.boxUgid);
    // The wizard may have gone during the sync; then no success dialog opens and onClose is not
    // called.
    if (!presenter->mounted())
        co_return;
    // The callback can run after this coroutine has ended, so it holds a share of the presenter
    // and its own copy of onClose.
    presenter->showSuccess([presenter, onClose = request.onClose] {
        presenter->closeSuccess();
        // Read before closeWizard, since closing can end the mounted state and the toast would
        // then be lost.
        const bool shown = presenter->mounted();
        presenter->closeWizard();
        if (shown)
            ToastService::show(presenter->context(), presenter->texts().aiFlashcardsAdded(), ToastIcon::success);
        if (onClose)
            onClose();
    });
}

QCoro::Task<> _syncCardsToLocalDatabase(QString boxUgid)
{
    // A failure is logged there and leaves the local cards as they were; generation still
    // counts as done.
    co_await BoxSyncService::syncCards(boxUgid);
}

} // namespace FlashcardGenerationUtils
