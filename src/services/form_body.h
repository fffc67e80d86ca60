#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

// A multipart/form-data body whose files stay on disk: the text parts are held, each file is
// read in pieces while the body goes out, so a large file never sits in memory.
class FormBody
{
public:
    FormBody();
    ~FormBody();
    FormBody(const FormBody &) = delete;
    FormBody &operator=(const FormBody &) = delete;

    void addField(const QString &name, const QString &value);
    // Opens the file now; false when it cannot be read (nothing is added then).
    bool addFile(const QString &name, const QString &fileName, const QString &contentType, const QString &path);

    // The Content-Type header's value, with the boundary.
    QByteArray contentType() const;
    // The whole body's length, the files counted at the size they had when added.
    qint64 size() const;
    // Copies the next at most `maxBytes` of the body into `into`: the bytes copied, 0 at the
    // end, -1 when a file can no longer be read or became shorter than it was.
    qint64 read(char *into, qint64 maxBytes);

private:
    struct Segment {
        QByteArray text;
        std::unique_ptr<QFile> file;
        qint64 fileSize = 0;
        qint64 length() const { return file ? fileSize : text.size(); }
    };
    void addText(QByteArray text);
    QByteArray closing() const;

    QByteArray m_boundary;
    std::vector<Segment> m_segments;
    size_t m_at = 0;
    qint64 m_offset = 0;
    bool m_closed = false;
};
