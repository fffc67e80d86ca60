#pragma once

#include <QString>

#include <stdexcept>

// The failures of the PDF engine's calls. The text form is the type's name, ": " and the
// message.
class PdfError : public std::runtime_error
{
public:
    PdfError(const char *typeName, const QString &message)
        : std::runtime_error(QStringLiteral("%1: %2").arg(QLatin1String(typeName), message).toStdString()),
          m_error(message)
    {
    }
    const QString &error() const { return m_error; }
    QString toString() const { return QString::fromStdString(what()); }

private:
    QString m_error;
};

// An error the engine reported.
class PdfEngineError : public PdfError
{
public:
    explicit PdfEngineError(const QString &message) : PdfError("PdfEngineError", message) {}
};

// The call was cancelled.
class PdfCancelled : public PdfError
{
public:
    PdfCancelled() : PdfError("PdfCancelled", QStringLiteral("Operation cancelled")) {}
};

// Bytes that do not follow the wire format: a length past the end, malformed UTF-8.
class PdfWireError : public std::range_error
{
public:
    explicit PdfWireError(const std::string &what) : std::range_error(what) {}
};
