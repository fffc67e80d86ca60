// Reading a file's annotations and text from the server.
#include "features/cloud_files/file_folder_service.h"

#include "platform/app_config.h"
#include "services/api.h"
#include "services/rest_deadlines.h"
#include "services/session.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reply_wait.h"

#include <QJsonArray>
#include <QStringDecoder>

namespace {

const QString kTag = QStringLiteral("[FileFolderService] ");

QString contentPath(const QString &fileUgid, const char *suffix)
{
    return QStringLiteral("/v1/file-folder/files/") + ApiService::pathSegment(FileFolderService::checkedId(fileUgid))
        + QLatin1String(suffix);
}

// The charset parameter of a content type, without quotes; empty when it names none.
QByteArray charsetOf(const QByteArray &contentType)
{
    // The first piece is the media type itself, so the search starts after it: text/plain;
    // charset="utf-8" yields utf-8.
    for (const QByteArray &param : contentType.split(';').mid(1)) {
        const QByteArray p = param.trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0 || p.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = p.mid(eq + 1).trimmed();
        // The length test keeps a lone quote mark from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

std::optional<QString> decodeWith(QStringDecoder decoder, const QByteArray &body)
{
    // An unknown charset name gives an invalid decoder; that and malformed bytes both come back as
    // none, so the caller can try its next choice.
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString FileFolderService::_decodeText(const QByteArray &body, const QByteArray &contentType)
{
    // The order is the named charset, then UTF-8, then Latin-1, which maps each byte to a
    // character and so cannot fail. A body of the single byte 0xE9 is not valid UTF-8 and ends up
    // as é. Stateless makes a sequence cut off at the end an error too.
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty())
        if (std::optional<QString> text = decodeWith(QStringDecoder(charset.constData(), QStringDecoder::Flag::Stateless), body))
            return *text;
    if (std::optional<QString> text = decodeWith(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless), body))
        return *text;
    return QString::fromLatin1(body);
}

QCoro::Task<QList<PdfAnnotation>> FileFolderService::getAnnotations(QString fileUgid)
{
    // Nothing is caught here, so a failed request or a refused id reaches the caller, unlike in
    // getFileContent. A reply without the list gives an empty result.
    const QJsonObject reply = co_await ApiService::get(contentPath(fileUgid, "/annotations"));
    QList<PdfAnnotation> out;
    const QJsonValue list = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("annotations"));
    for (const QJsonValue &item : list.toArray())
        if (item.isObject())
            out.append(PdfAnnotation::fromJson(item.toObject()));
    co_return out;
}

QCoro::Task<std::optional<QString>> FileFolderService::getFileContent(QString fileUgid)
{
    // The id check sits inside the try as well, so a refused id ends as a log line and none.
    try {
        const QString path = contentPath(fileUgid, "/content");
        NetworkBackend::Request request;
        request.url = QUrl(AppConfig::instance().baseUrl() + path);
        request.setHeader("Authorization", "Bearer " + Session::token().value_or(QString()).toUtf8());
        request.setHeader("Cache-Control", "deviceid=" + Session::deviceId().value_or(QString()).toUtf8());
        OwnedReply reply(ApiService::network().send(request));
        ReplyWait::Collected got = co_await ReplyWait::collect(reply.get(), kContentTimeoutMs, RestDeadlines::maxBytesFor(path));
        // Size and deadline are tested even when the status is good, because a body cut short must
        // not pass for the whole text.
        if (got.tooLarge)
            throw std::runtime_error("the content is larger than the app reads");
        const int status = reply->status().value_or(0);
        if (got.deadlineHit)
            throw std::runtime_error("no content within 15 seconds");
        if (status == 0)
            throw std::runtime_error(reply->errorString().toStdString());
        if (status < 200 || status > 299)
            co_return std::nullopt;
        co_return _decodeText(got.body, reply->rawHeader("Content-Type"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error getting file content: ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}
