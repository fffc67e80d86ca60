/*
 * Holds what one card editor edits: the text and image of both sides, kept beside the card as it
 * was stored. Edits, attached pictures and AI results all change these members and then emit
 * changed(). The save works on copies of them, so it can upload images, send the card and write
 * the local row even after the editor is destroyed. The other coroutines hold a QPointer to the
 * editor and stop at the first check that finds it gone. Separate flags for saving, preparing an
 * image and each AI action keep the same work from starting twice. The static functions at the end
 * hold the rules for dropped files, pasted data and server replies.
 */
#include "features/card_editing/card_editor_state.h"

#include "features/card_editing/card_removal.h"
#include "features/card_editing/card_side.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/database.h"
#include "services/image.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[AddEditCards] ");

// An ApiException with message "Refused" and status 429 becomes "Refused 429", which lets
// aiFailureText() find the code by a plain text search.
QString messageOf(const std::exception &e)
{
    // The status joins the message, so a refusal is told by its code whatever its text says.
    if (const auto *api = dynamic_cast<const ApiException *>(&e))
        return api->statusCode ? api->message + QLatin1Char(' ') + QString::number(*api->statusCode) : api->message;
    return QString::fromUtf8(e.what());
}

// Strings come back without JSON quotes, while objects and arrays become compact JSON, so an AI
// answer that is structured still ends up as readable text on the card.
QString valueText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // Numbers and booleans are converted here, so 42 becomes "42"; null and undefined give an
    // empty string.
    return v.toVariant().toString();
}

} // namespace

// Without cardTop the editor is for a new card: both sides stay empty, even if a cardBottom was
// passed.
CardEditorState::CardEditorState(Params params, QObject *toastContext, QObject *parent)
    : QObject(parent)
    , m_params(std::move(params))
    , m_toastContext(toastContext)
{
    if (!m_params.cardTop)
        return;
    // Each side is read alone: a side that is not JSON keeps its text instead of emptying both.
    const CardSide front = CardSide::decode(*m_params.cardTop);
    // An edit whose back is not given decodes an empty string instead of reading an unset
    // optional.
    const CardSide back = CardSide::decode(m_params.cardBottom.value_or(QString()));
    m_front = front.text;
    m_back = back.text;
    m_frontImage.image = front.image;
    m_backImage.image = back.image;
}

// The context is looked up on each call through a QPointer, so a context that has since been
// destroyed is passed on as null and not as a dangling pointer.
const AppLocalizations &CardEditorState::texts() const
{
    return CurrentTexts::of(m_toastContext.data());
}

bool CardEditorState::hasUnsavedChanges() const
{
    // A running save has its own copies and finishes without the editor, so closing now loses
    // nothing.
    if (m_saving)
        return false;
    // Compares with the decoded stored side, not with its raw JSON. A waiting file or waiting
    // bytes count as a change at once; comparing the stored image value also catches a removal,
    // where the card had a value and the editor now has none.
    auto differs = [](const QString &text, const ImageData &image, const std::optional<QString> &stored) {
        const CardSide before = stored ? CardSide::decode(*stored) : CardSide{};
        return text != before.text || !image.file.isEmpty() || !image.previewBytes.isEmpty() || image.image != before.image;
    };
    return differs(m_front, m_frontImage, m_params.cardTop) || differs(m_back, m_backImage, m_params.cardBottom);
}

void CardEditorState::setText(Side side, const QString &text)
{
    QString &target = side == Side::front ? m_front : m_back;
    // Setting the same text again emits nothing, so a field that writes back what it was just
    // given does not set off another round of updates.
    if (target == text)
        return;
    target = text;
    Q_EMIT changed();
}

void CardEditorState::removeImage(Side side)
{
    // Clears the stored value along with any waiting file or bytes, so the next save finds no
    // image for this side. Nothing is sent to the server until then.
    imageRef(side).clear();
    Q_EMIT changed();
}

// Checks both sides, copies everything it needs, uploads the images, sends the card, writes the
// local row, and touches the editor again only if it still exists. The result tells whether the
// server took the card, not whether the local write worked.
QCoro::Task<bool> CardEditorState::save()
{
    // A second press while a save runs is dropped without a toast; letting it through could create
    // the same new card twice.
    if (m_saving)
        co_return false;
    const AppLocalizations &t = texts();
    // A side needs a text or an image, either is enough. The front is checked first, so with both
    // sides empty only the front's message shows.
    if (m_front.isEmpty() && !m_frontImage.has()) {
        ToastService::showError(m_toastContext, t.cardEnterFront());
        co_return false;
    }
    if (m_back.isEmpty() && !m_backImage.has()) {
        ToastService::showError(m_toastContext, t.cardEnterBack());
        co_return false;
    }
    QPointer<CardEditorState> self(this);
    // Once Save is pressed the save runs to its end (uploads, the request, the local row) even
    // when the editor closes meanwhile, so it reads only these copies.
    const bool isNewCard = isNew();
    const QString box = m_params.boxUgid;
    const QString cardUgid = m_params.cardUgid.value_or(QString());
    const QString storedTop = m_params.cardTop.value_or(QString());
    const QString storedBottom = m_params.cardBottom.value_or(QString());
    const QString front = m_front;
    const QString back = m_back;
    const ImageData frontData = m_frontImage;
    const ImageData backData = m_backImage;
    // Set before the first co_await, because control returns to the event loop there and another
    // call could enter.
    m_saving = true;
    Q_EMIT changed();
    bool ok = false;
    bool toastFailure = false;
    QString frontJson;
    QString backJson;
    try {
        // The uploads run one after the other, front first. If either throws, control jumps to the
        // handlers below and no card request is sent, so a card is never stored with a picture
        // missing because its upload failed.
        const std::optional<QString> frontImage = co_await uploadImage(box, frontData);
        const std::optional<QString> backImage = co_await uploadImage(box, backData);
        frontJson = isNewCard ? CardSide::encode(front, frontImage) : CardSide::rewrite(storedTop, front, frontImage);
        backJson = isNewCard ? CardSide::encode(back, backImage) : CardSide::rewrite(storedBottom, back, backImage);
        const QJsonObject body{
            {QStringLiteral("cardTop"), frontJson},
            {QStringLiteral("cardBottom"), backJson},
            {QStringLiteral("boxUgid"), box},
            {QStringLiteral("cardUgid"), cardUgid},
        };
        // Creating and editing share one path and differ only in the method. ApiService::get takes
        // that method as its last argument, so despite its name this call sends a POST or a PUT.
        const QString method = isNewCard ? QStringLiteral("POST") : QStringLiteral("PUT");
        const QString path = QStringLiteral("/v1/card");
        const QJsonObject reply = co_await ApiService::get(path, body, method);
        if (isNewCard) {
            const QString now = QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()).toString(Qt::ISODateWithMs);
            // The row mirrors the new card locally, with the server's id when the reply has one
            // and a temporary id otherwise.
            const QJsonObject row{
                {QStringLiteral("card_ugid"), newCardId(reply, Clock::instance().nowMs())},
                {QStringLiteral("box_ugid"), box},
                {QStringLiteral("card_top"), frontJson},
                {QStringLiteral("card_bottom"), backJson},
                {QStringLiteral("card_position"), 1},
                {QStringLiteral("test_failed_counter"), 0},
                {QStringLiteral("last_seen"), now},
                {QStringLiteral("carry_temp"), 0},
                {QStringLiteral("is_removed"), 0},
                {QStringLiteral("last_update"), now},
            };
            // The server already has the card here, so a failed local insert is only logged.
            // Letting it reach the outer handlers would report a failure, keep the texts in the
            // editor and invite a second POST of the same card.
            try {
                const QList<QJsonObject> rows{row};
                co_await DatabaseService::instance().saveCards(box, rows);
            } catch (const std::exception &e) {
                Diag::line(kTag + QStringLiteral("local insert failed: ") + QString::fromUtf8(e.what()));
            }
        } else {
            // The server holds the change; the next refresh of the list repairs a row left behind.
            try {
                co_await DatabaseService::instance().updateCardContent(cardUgid, frontJson, backJson);
            } catch (const std::exception &e) {
                Diag::line(kTag + QStringLiteral("local update failed after the server took it: ") + QString::fromUtf8(e.what()));
            }
        }
        ok = true;
    } catch (const ApiException &e) {
        // The client has already told of a lost connection or a time-out.
        toastFailure = !e.message.contains(QStringLiteral("internet")) && !e.message.contains(QStringLiteral("timed out"));
        Diag::line(kTag + QStringLiteral("save failed: ") + e.message);
    } catch (const std::exception &e) {
        // Failures other than an ApiException, such as an image that cannot be written to the
        // temporary folder, are always told with a toast.
        toastFailure = true;
        Diag::line(kTag + QStringLiteral("save failed: ") + QString::fromUtf8(e.what()));
    }
    // Since the first co_await only local copies were used. Members may be read or written again
    // only below this block.
    if (!self) {
        // The editor went while the save ran: its outcome is told over whatever shows now.
        const AppLocalizations &now = CurrentTexts::of(nullptr);
        if (ok)
            ToastService::showSuccess(nullptr, isNewCard ? now.cardAddedSuccess() : now.cardUpdatedSuccess());
        else if (toastFailure)
            ToastService::showError(nullptr, isNewCard ? now.cardAddFailed() : now.cardUpdateFailed());
        co_return ok;
    }
    // The texts are fetched again instead of reusing the reference taken before the suspensions.
    const AppLocalizations &after = texts();
    if (ok) {
        ToastService::showSuccess(m_toastContext, isNewCard ? after.cardAddedSuccess() : after.cardUpdatedSuccess());
        if (isNewCard) {
            // The members are cleared directly, not through setText(), so textsReset() has to tell
            // the input fields to load the empty texts. m_params stays as it is, so isNew()
            // remains true and the next save creates another card.
            m_front.clear();
            m_back.clear();
            m_frontImage.clear();
            m_backImage.clear();
            Q_EMIT textsReset();
        } else {
            // What the server now holds is what a later save starts from.
            m_params.cardTop = frontJson;
            m_params.cardBottom = backJson;
            // The delay lets this coroutine reset m_saving and emit changed() before the host is
            // told to close.
            ClockUtil::singleShot(100, this, [this] { Q_EMIT saved(); });
        }
    } else if (toastFailure) {
        ToastService::showError(m_toastContext, isNewCard ? after.cardAddFailed() : after.cardUpdateFailed());
    }
    // Reached after success and failure alike; left set, it would refuse every later save and
    // attachment.
    m_saving = false;
    Q_EMIT changed();
    co_return ok;
}

// Gives the value to store for a side's image, or none when the side has no picture; failures are
// thrown. The parameters are taken by value so that they live in the coroutine's frame across each
// co_await.
QCoro::Task<std::optional<QString>> CardEditorState::uploadImage(QString boxUgid, ImageData data)
{
    // An image already on the server is reused without a request, so an edit of the text alone
    // uploads nothing. This check comes first, so code that gives a side a new picture must also
    // reset the stored value.
    if (data.image)
        co_return data.image;
    const QString path = QStringLiteral("/v1/card/upload-image/") + ApiService::pathSegment(boxUgid);
    QJsonObject reply;
    // A compressed picture carries both a file and its preview bytes; the file wins, and bytes are
    // uploaded only when there is no file.
    if (!data.file.isEmpty()) {
        reply = co_await ApiService::uploadFile(path, data.file);
    } else if (!data.previewBytes.isEmpty()) {
        // A folder of its own inside the app's private temporary folder, gone after the upload.
        QTemporaryDir dir(Directories::temporary() + QStringLiteral("/ai_image_XXXXXX"));
        if (!dir.isValid())
            throw std::runtime_error("cannot make a folder for the image");
        QFile file(dir.filePath(QStringLiteral("ai_generated_image.png")));
        // A short write, for instance on a full disk, counts as a failure too, so no truncated
        // picture is uploaded.
        if (!file.open(QIODevice::WriteOnly) || file.write(data.previewBytes) != data.previewBytes.size())
            throw std::runtime_error("cannot write the image");
        // Closing flushes the buffered bytes to disk before the upload opens the file by its name.
        file.close();
        // The folder object lives in the coroutine's frame, so the file stays in place until the
        // upload has finished.
        reply = co_await ApiService::uploadFile(path, file.fileName());
    } else {
        co_return std::nullopt;
    }
    // Without a stored value the image would be lost on a save that says it succeeded.
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (!message.isString() || message.toString().isEmpty())
        throw std::runtime_error("the upload named no image");
    co_return message.toString();
}

QCoro::Task<bool> CardEditorState::remove()
{
    // A card without an id has nothing to delete.
    if (!m_params.cardUgid)
        co_return false;
    QPointer<CardEditorState> self(this);
    const bool gone = co_await CardRemoval::remove(*m_params.cardUgid);
    // With the editor gone there is no toast and no signal, but the caller still gets the result.
    if (!self)
        co_return gone;
    const AppLocalizations &t = texts();
    if (gone) {
        ToastService::showSuccess(m_toastContext, t.cardRemovedSuccess());
        Q_EMIT saved();
    } else {
        ToastService::showError(m_toastContext, t.cardRemoveFailed());
    }
    co_return gone;
}

// Claims the one preparing mark that both sides share, so it refuses even when the same side is
// already marked.
bool CardEditorState::beginPick(Side side)
{
    if (m_preparing)
        return false;
    m_preparing = side;
    Q_EMIT changed();
    return true;
}

void CardEditorState::endPick()
{
    // compressInto() clears the mark itself; this serves a pick that ends without a file.
    m_preparing.reset();
    Q_EMIT changed();
}

// Does not look at m_preparing, because beginPick() will normally have set it for this very pick.
QCoro::Task<> CardEditorState::pickFile(Side side, QString path)
{
    co_await compressInto(side, path, {});
}

bool CardEditorState::attachBytes(Side side, QByteArray bytes)
{
    if (!canAttach())
        return false;
    // Marked before the work starts, so a second drop or paste is refused from this moment on. The
    // returned true means only that the work was begun; a picture that cannot be compressed is
    // told later by a toast.
    m_preparing = side;
    Detached::start(compressInto(side, std::nullopt, std::move(bytes)), kTag);
    return true;
}

bool CardEditorState::attachFile(Side side, QString path)
{
    if (!canAttach())
        return false;
    m_preparing = side;
    Detached::start(compressInto(side, std::move(path), {}), kTag);
    return true;
}

// Compresses the file when a path is given, otherwise the bytes. The side is changed only after
// that has succeeded, so a failure leaves its earlier image in place.
QCoro::Task<> CardEditorState::compressInto(Side side, std::optional<QString> path, QByteArray bytes)
{
    QPointer<CardEditorState> self(this);
    m_preparing = side;
    Q_EMIT changed();
    try {
        ImageService::Compressed compressed;
        if (path)
            compressed = co_await ImageService::compressImage(*path);
        else
            compressed = co_await ImageService::compressBytes(bytes);
        if (!self)
            co_return;
        ImageData &target = imageRef(side);
        target.file = compressed.file;
        target.previewBytes = compressed.previewBytes;
        // Without this reset uploadImage() would return the old stored value and the new picture
        // would never be sent.
        target.image.reset();
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("image not taken: ") + QString::fromUtf8(e.what()));
        if (self)
            ToastService::showError(m_toastContext, texts().cardImageProcessFailed());
    }
    if (!self)
        co_return;
    // Runs after a failure too; otherwise canAttach() would stay false and the editor would take
    // no more pictures.
    m_preparing.reset();
    Q_EMIT changed();
}

// The question is the front text for both AI actions. Language and mode come from the preferences
// and fall back to "en" and "normal".
QJsonObject CardEditorState::aiBody(bool image) const
{
    Preferences &prefs = Preferences::instance();
    QJsonObject body{
        {QStringLiteral("locale"), prefs.getString(QStringLiteral("ai_language")).value_or(QStringLiteral("en"))},
        {QStringLiteral("theme"), m_params.theme},
        {QStringLiteral("question"), m_front},
        {QStringLiteral("mode"), prefs.getString(QStringLiteral("ai_mode")).value_or(QStringLiteral("normal"))},
    };
    // Both actions post to the same path, so this entry is what marks a request for a picture.
    if (image)
        body.insert(QStringLiteral("type"), QStringLiteral("image"));
    return body;
}

// Asks the AI for an answer to the front and writes it over the whole back text; the back's image
// is left alone.
QCoro::Task<> CardEditorState::generateAnswer()
{
    if (m_aiAnswerBusy)
        co_return;
    if (m_front.isEmpty()) {
        ToastService::showError(m_toastContext, texts().cardEnterFrontFirst());
        co_return;
    }
    QPointer<CardEditorState> self(this);
    // Built before the first co_await, so typing while the request runs does not change the
    // question sent.
    const QJsonObject body = aiBody(false);
    m_aiAnswerBusy = true;
    Q_EMIT changed();
    ToastService::show(m_toastContext, texts().cardGeneratingContent(), ToastIcon::sync);
    std::optional<QString> failure;
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/card/ai"), body, QStringLiteral("POST"));
        if (!self)
            co_return;
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // Only a missing or null value is rejected. Anything else is turned into text, so an
        // object arrives on the back as compact JSON.
        if (data.isNull() || data.isUndefined()) {
            ToastService::showError(m_toastContext, texts().cardInvalidResponse());
        } else {
            m_back = valueText(data);
            Q_EMIT textsReset();
            ToastService::showSuccess(m_toastContext, texts().cardContentGenerated());
        }
    } catch (const std::exception &e) {
        // Only the message is kept here; the toast waits until the editor is known to exist.
        failure = messageOf(e);
    }
    if (!self)
        co_return;
    if (failure)
        ToastService::showError(m_toastContext, aiFailureText(texts(), *failure));
    m_aiAnswerBusy = false;
    Q_EMIT changed();
}

// Has a busy flag of its own, so it can run beside generateAnswer().
QCoro::Task<> CardEditorState::generateImage()
{
    if (m_aiImageBusy)
        co_return;
    if (m_front.isEmpty()) {
        ToastService::showError(m_toastContext, texts().cardEnterFrontFirst());
        co_return;
    }
    QPointer<CardEditorState> self(this);
    const QJsonObject body = aiBody(true);
    m_aiImageBusy = true;
    Q_EMIT changed();
    ToastService::show(m_toastContext, texts().cardGeneratingImage(), ToastIcon::sync);
    bool failed = false;
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/card/ai"), body, QStringLiteral("POST"));
        if (!self)
            co_return;
        const AppLocalizations &t = texts();
        const QJsonValue data = reply.value(QStringLiteral("data"));
        const std::optional<QString> text = aiImageText(reply);
        // Missing data, data without a picture text and text that is no picture each get their own
        // message. A reply of {"data": {"x": 1}} passes this first test, yields no text from
        // aiImageText() and ends in the second.
        if (data.isNull() || data.isUndefined()) {
            ToastService::showError(m_toastContext, t.cardImageGenFailed());
        } else if (!text || text->isEmpty()) {
            ToastService::showError(m_toastContext, t.cardNoImageGenerated());
        } else if (const std::optional<QByteArray> bytes = decodeAiImage(*text); !bytes) {
            ToastService::showError(m_toastContext, t.cardImageProcessFailed());
        } else {
            // The same picture replaces the image of both sides. Clearing first matters because
            // uploadImage() prefers a stored value or a file over the bytes set here. A save then
            // uploads the picture once for each side.
            for (Side side : {Side::front, Side::back}) {
                ImageData &target = imageRef(side);
                target.clear();
                target.previewBytes = *bytes;
            }
            ToastService::showSuccess(m_toastContext, t.cardImageGenerated());
        }
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("AI image failed: ") + messageOf(e));
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        ToastService::showError(m_toastContext, texts().cardImageGenFailed());
    m_aiImageBusy = false;
    Q_EMIT changed();
}

// Judges by the name alone and never opens the file.
bool CardEditorState::isDroppableImagePath(const QString &path)
{
    static const QStringList accepted{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp"),
                                      QStringLiteral("tif"), QStringLiteral("tiff")};
    const QString lower = path.toLower();
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    // "Photo.JPG" gives "jpg" and is accepted. A name without a dot is refused, and so is
    // "/pics.png/readme", whose part after the last dot is "png/readme".
    return dot >= 0 && accepted.contains(lower.mid(dot + 1));
}

CardEditorState::PasteSource CardEditorState::pasteSource(const QMimeData *mime)
{
    if (!mime)
        return {};
    // Addresses settle the matter: only the first is looked at, and if it is no local picture the
    // result is nothing, even when picture bytes are on the clipboard as well.
    if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        if (!urls.isEmpty() && urls.first().isLocalFile() && isDroppableImagePath(urls.first().toLocalFile()))
            return {PasteSource::file, urls.first().toLocalFile(), {}};
        return {};
    }
    if (mime->hasText())
        return {};
    // The formats are tried in this order and the first with any bytes is taken, so PNG wins when
    // several are offered.
    for (const char *format : {"image/png", "image/jpeg", "image/tiff"}) {
        const QByteArray bytes = mime->data(QLatin1String(format));
        if (!bytes.isEmpty())
            return {PasteSource::data, {}, bytes};
    }
    return {};
}

std::optional<QString> CardEditorState::firstDroppable(const QStringList &paths)
{
    // For "notes.txt", "a.png" and "b.png" this gives "a.png"; the rest are ignored.
    for (const QString &path : paths)
        if (isDroppableImagePath(path))
            return path;
    return std::nullopt;
}

QString CardEditorState::newCardId(const QJsonObject &reply, qint64 nowMs)
{
    // If data is missing or not an object, this is an empty object, both lookups fail and the
    // temporary id is used.
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    for (const char *key : {"card_ugid", "cardUgid"}) {
        const QJsonValue v = data.value(QLatin1String(key));
        // An empty value is skipped like a missing one, so the second key still gets its turn. A
        // numeric id such as 42 is kept as "42".
        if (!v.isNull() && !v.isUndefined() && !valueText(v).isEmpty())
            return valueText(v);
    }
    return QStringLiteral("temp_") + QString::number(nowMs);
}

std::optional<QByteArray> CardEditorState::decodeAiImage(const QString &text)
{
    // "data:image/png;base64,QUJD" is cut down to "QUJD". With no comma, lastIndexOf gives -1 and
    // the whole text is kept, which then fails as base64 because of its colon.
    const QString base64 = text.startsWith(QLatin1String("data:image")) ? text.mid(text.lastIndexOf(QLatin1Char(',')) + 1) : text;
    // By default Qt skips characters that are not base64; this option makes them an error.
    // Surrounding white space is trimmed first so that a trailing line break does not cause a
    // refusal.
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    QImage image;
    // The picture is loaded only as a test; the bytes returned are the decoded ones, not a new
    // encoding.
    if (!image.loadFromData(decoded.decoded))
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QString> CardEditorState::aiImageText(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isString())
        return data.toString();
    // A null imageUrl still counts as present and gives an empty text, which generateImage()
    // treats as no picture.
    if (data.isObject() && data.toObject().contains(QStringLiteral("imageUrl")))
        return valueText(data.toObject().value(QStringLiteral("imageUrl")));
    return std::nullopt;
}

// The first match wins, so "Request timed out 500" is told as a timeout and not as a server error.
// The codes are found as plain text, which relies on messageOf() adding the status to the message.
QString CardEditorState::aiFailureText(const AppLocalizations &t, const QString &message)
{
    if (message.contains(QStringLiteral("timeout"), Qt::CaseInsensitive) || message.contains(QStringLiteral("timed out")))
        return t.cardRequestTimeout();
    if (message.contains(QStringLiteral("network")))
        return t.cardNetworkError();
    if (message.contains(QStringLiteral("401")))
        return t.cardAuthFailed();
    if (message.contains(QStringLiteral("429")))
        return t.cardTooManyRequests();
    if (message.contains(QStringLiteral("500")))
        return t.cardServerError();
    return t.cardContentGenFailed();
}
