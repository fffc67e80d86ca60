/*
 * Builds the form as a list of text and file segments and hands them out in order through read(),
 * which keeps its place in m_at and m_offset. Everything has to be added before the first read,
 * because that read appends the closing boundary.
 */
#include "services/form_body.h"

#include "services/api.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace {

QByteArray quoted(const QString &text)
{
    return ApiService::dispositionName(text);
}

// A line break in the value would end the header early and start another one.
QByteArray headerValue(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text.toUtf8();
}

} // namespace

FormBody::FormBody()
{
    // 128 random bits: a file holding the boundary by chance is not a case to plan for.
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    m_boundary = "tavora-" + QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex();
}

FormBody::~FormBody() = default;

// Neighbouring texts share a segment: a field, a file and a field make three segments, not five.
void FormBody::addText(QByteArray text)
{
    if (!m_segments.empty() && !m_segments.back().file)
        m_segments.back().text += text;
    else
        m_segments.push_back(Segment{std::move(text), nullptr, 0});
}

void FormBody::addField(const QString &name, const QString &value)
{
    addText("--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(name) + "\"\r\n\r\n"
            + value.toUtf8() + "\r\n");
}

bool FormBody::addFile(const QString &name, const QString &fileName, const QString &contentType, const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    // A sequential file, such as a pipe, has no size to announce beforehand.
    if (!file->open(QIODevice::ReadOnly) || file->isSequential())
        return false;
    const qint64 fileSize = file->size();
    addText("--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(name) + "\"; filename=\""
            + quoted(fileName) + "\"\r\nContent-Type: " + headerValue(contentType) + "\r\n\r\n");
    m_segments.push_back(Segment{QByteArray(), std::move(file), fileSize});
    addText("\r\n");
    return true;
}

QByteArray FormBody::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray FormBody::closing() const
{
    return "--" + m_boundary + "--\r\n";
}

// Ask before reading starts: a file already sent is released and then counts as 0. The closing
// boundary is added here until read() has made it a segment.
qint64 FormBody::size() const
{
    qint64 total = m_closed ? 0 : closing().size();
    for (const Segment &s : m_segments)
        total += s.length();
    return total;
}

qint64 FormBody::read(char *into, qint64 maxBytes)
{
    if (!m_closed) {
        m_closed = true;
        addText(closing());
    }
    qint64 copied = 0;
    while (copied < maxBytes && m_at < m_segments.size()) {
        Segment &s = m_segments[m_at];
        // With 100 bytes of text, a 50-byte file and maxBytes 120, the first call copies 100 and
        // 20, and the next resumes at offset 20 of the file.
        const qint64 n = std::min(maxBytes - copied, s.length() - m_offset);
        if (s.file) {
            // Exactly the announced length: a file that grew sends what it had, one that shrank fails.
            for (qint64 got = 0; got < n;) {
                const qint64 r = s.file->read(into + copied + got, n - got);
                if (r <= 0)
                    return -1;
                got += r;
            }
        } else {
            std::memcpy(into + copied, s.text.constData() + m_offset, size_t(n));
        }
        copied += n;
        m_offset += n;
        if (m_offset == s.length()) {
            // Each file is closed as soon as its last byte is out.
            s.file.reset();
            ++m_at;
            m_offset = 0;
        }
    }
    return copied;
}
