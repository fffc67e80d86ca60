#pragma once

#include <QByteArray>
#include <QCoroTask>

#include <memory>

// Where the engine reads a document from and where it writes one to.
class DataSource
{
public:
    virtual ~DataSource() = default;
    virtual qint64 length() const = 0;
    // Up to `count` bytes at `offset`.
    virtual QCoro::Task<QByteArray> readAt(qint64 offset, qint64 count) = 0;
};

class DataSink
{
public:
    virtual ~DataSink() = default;
    virtual QCoro::Task<> write(QByteArray chunk) = 0;
};

// The document's bytes; reads are views into them, clamped to the document.
class MemorySource : public DataSource
{
public:
    explicit MemorySource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 length() const override { return m_bytes.size(); }
    QCoro::Task<QByteArray> readAt(qint64 offset, qint64 count) override;
    // The same clamped view, at once.
    QByteArray view(qint64 offset, qint64 count) const;

private:
    QByteArray m_bytes;
};

// Collects the chunks in arrival order.
class MemorySink : public DataSink
{
public:
    QCoro::Task<> write(QByteArray chunk) override;
    QByteArray takeBytes();

private:
    QByteArray m_bytes;
};

using DataSourcePtr = std::shared_ptr<DataSource>;
using DataSinkPtr = std::shared_ptr<DataSink>;
