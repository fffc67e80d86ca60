// The request and reply types of the fake server, apart from the server itself, so that the
// server model builds without the app and the test main.
#include "support/fake_server.h"

#include <QRegularExpression>

// Names match in any case, as HTTP has it. The first match wins, and a missing header reads as an
// empty string.
QString FakeServer::Request::header(const QString &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QString();
}

bool FakeServer::Request::isMultipart() const
{
    return header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/"));
}

namespace {

struct Part {
    QString name, filename, contentType;
    QByteArray content;
};

// Walks the body from one boundary to the next and cuts out the headers and content between them.
// Without a boundary in the Content-Type the result is empty; a body that breaks off keeps the
// parts completed so far and drops the unfinished one.
QList<Part> parseMultipart(const FakeServer::Request &r)
{
    QList<Part> parts;
    const QString type = r.header(QStringLiteral("Content-Type"));
    // The quotes around the boundary are optional, and the value ends at a quote or a semicolon.
    const QRegularExpression boundaryRe(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto m = boundaryRe.match(type);
    if (!m.hasMatch())
        return parts;
    const QByteArray boundary = "--" + m.captured(1).toUtf8();
    const QByteArray &body = r.body;
    qsizetype pos = body.indexOf(boundary);
    while (pos >= 0) {
        pos += boundary.size();
        // Two dashes right after a boundary mark the end of the body.
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        const QList<QByteArray> headerLines = body.mid(pos, headerEnd - pos).split('\n');
        const qsizetype next = body.indexOf(boundary, headerEnd + 4);
        if (next < 0)
            break;
        Part part;
        // Skips the 4 bytes of the blank line and leaves out the CRLF that belongs to the next
        // boundary. With headerEnd 100 and next 111, the content starts at 104 and is 111 - 104 -
        // 2 = 5 bytes long.
        part.content = body.mid(headerEnd + 4, next - (headerEnd + 4) - 2);
        for (QByteArray line : headerLines) {
            // Splitting at the line feed leaves a carriage return on the line, which this removes.
            line = line.trimmed();
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QStringLiteral("Content-Disposition"), Qt::CaseInsensitive)) {
                // The leading semicolon or space keeps this from matching the end of
                // filename="...".
                const QRegularExpression nameRe(QStringLiteral("[; ]name=\"([^\"]*)\""));
                const QRegularExpression fileRe(QStringLiteral("filename=\"([^\"]*)\""));
                part.name = nameRe.match(text).captured(1);
                part.filename = fileRe.match(text).captured(1);
            } else if (text.startsWith(QStringLiteral("Content-Type"), Qt::CaseInsensitive)) {
                part.contentType = text.section(u':', 1).trimmed();
            }
        }
        parts.append(part);
        pos = next;
    }
    return parts;
}

} // namespace

QList<QPair<QString, QString>> FakeServer::Request::multipartFields() const
{
    QList<QPair<QString, QString>> out;
    // A part counts as a field when its filename is missing or empty, so each part lands either
    // here or in multipartFiles(), never in both.
    for (const Part &p : parseMultipart(*this))
        if (p.filename.isEmpty())
            out.append({p.name, QString::fromUtf8(p.content)});
    return out;
}

QList<FakeServer::Request::File> FakeServer::Request::multipartFiles() const
{
    QList<File> out;
    for (const Part &p : parseMultipart(*this))
        if (!p.filename.isEmpty())
            out.append({p.name, p.filename, p.contentType, p.content});
    return out;
}

FakeServer::Response FakeServer::Response::json(const QJsonObject &object, int status)
{
    Response r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

FakeServer::Response FakeServer::Response::text(const QByteArray &body, int status, const QString &contentType)
{
    Response r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

FakeServer::Response FakeServer::Response::dropped()
{
    Response r;
    r.dropConnection = true;
    return r;
}

void FakeServer::Gate::release()
{
    {
        // The flag changes under the mutex, so a waiter cannot miss the wake-up between testing it
        // and going to sleep.
        std::lock_guard lock(m_mutex);
        m_open = true;
    }
    m_released.notify_all();
}

void FakeServer::Gate::wait()
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so a gate released early lets the caller straight
    // through, and a spurious wake-up goes back to waiting.
    m_released.wait(lock, [this] { return m_open; });
}

FakeServer::Response FakeServer::Response::held(Response reply)
{
    // Each held reply gets a gate of its own, so releasing one does not let another go.
    reply.heldBy = std::make_shared<Gate>();
    return reply;
}
