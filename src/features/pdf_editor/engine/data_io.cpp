/*
 * Serves a document from memory as views and gathers written chunks in one buffer.
 */
#include "features/pdf_editor/engine/data_io.h"

#include <algorithm>

QByteArray MemorySource::view(qint64 offset, qint64 count) const
{
    const qint64 size = m_bytes.size();
    const qint64 start = std::clamp<qint64>(offset, 0, size);
    // Comparing with size - start avoids overflow in start + count; 10 bytes with offset 8 and
    // count 5 give 2.
    const qint64 end = std::clamp<qint64>(count > size - start ? size : start + std::max<qint64>(count, 0), start, size);
    // Nothing is copied, so the view must not outlive this source's bytes.
    return QByteArray::fromRawData(m_bytes.constData() + start, end - start);
}

QCoro::Task<QByteArray> MemorySource::readAt(qint64 offset, qint64 count)
{
    co_return view(offset, count);
}

QCoro::Task<> MemorySink::write(QByteArray chunk)
{
    m_bytes += chunk;
    co_return;
}

QByteArray MemorySink::takeBytes()
{
    QByteArray out = std::move(m_bytes);
    m_bytes = QByteArray();
    return out;
}
