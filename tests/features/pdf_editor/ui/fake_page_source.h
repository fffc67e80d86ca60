/*
 * Stands in for a PDF document so that a test decides when and how a page render ends. render
 * notes the request and waits on a gate of its own; answer fills that gate with a shade or a
 * failure and emits the signal that resumes it. Requests and gates are appended together, so index
 * i means the same render in both lists.
 */
#pragma once

#include "features/pdf_editor/pdf_page_source.h"

#include <QCoroSignal>
#include <QObject>

#include <memory>
#include <vector>

// Kept outside FakePageSource because moc does not support signals in nested classes; the source
// only aliases it.
class FakeRenderGate : public QObject
{
    Q_OBJECT
public:
    int shade = 128;
    bool fail = false;
    bool done = false;
Q_SIGNALS:
    void answered();
};

// A document whose renders wait until the test answers them, in any order; every image it
// hands out counts its release, so a test sees each freed exactly once.
class FakePageSource : public PdfPageSource
{
public:
    // The token is kept for tests to look at; render does not check it, so a cancelled render
    // still waits for its answer.
    struct Request {
        int page = 0;
        QSize fullSize;
        QRect region;
        PdfCancelToken token;
    };
    struct Counts {
        int made = 0;
        int freed = 0;
    };

    explicit FakePageSource(int pages, QSizeF points = QSizeF(300, 400))
        : m_pages(pages)
        , m_points(points)
    {
    }

    int pageCount() const override { return m_pages; }
    QSizeF pageSize(int) const override { return m_points; }

    QCoro::Task<std::optional<QImage>> render(int page, QSize fullSize, QRect region, QColor,
                                              PdfCancelToken token) const override
    {
        auto gate = std::make_shared<Gate>();
        m_requests.push_back(Request{page, fullSize, region, token});
        m_gates.push_back(gate);
        // Copied before the wait, so that nothing after it reads the source object, which may be
        // going away by then.
        std::shared_ptr<Counts> counts = m_counts;
        co_await qCoro(gate.get(), &Gate::answered);
        if (gate->fail)
            throw PdfRenderError("scripted failure");
        const QSize size = region.isEmpty() ? fullSize : region.size();
        co_return image(size, gate->shade, counts);
    }

    const std::vector<Request> &requests() const { return m_requests; }
    // Answers request i with a picture of one shade (or a failure).
    void answer(size_t i, int shade = 128, bool fail = false) const
    {
        std::shared_ptr<Gate> gate = m_gates.at(i);
        if (gate->done)
            return;
        // Set before the signal, so code resumed by it that answers the same index again finds the
        // gate done and returns. The first answer counts.
        gate->done = true;
        gate->shade = shade;
        gate->fail = fail;
        Q_EMIT gate->answered();
    }
    const Counts &counts() const { return *m_counts; }
    // Ends the open renders as failures, not pictures; those already answered keep their result.
    // The size is read on each turn, so renders begun meanwhile are ended too.
    void answerAll() const
    {
        for (size_t i = 0; i < m_gates.size(); ++i)
            answer(i, 0, true);
    }
    // Renders nobody answered end as failures, so no task is left waiting.
    ~FakePageSource() override
    {
        for (size_t i = 0; i < m_gates.size(); ++i)
            answer(i, 0, true);
    }

private:
    using Gate = FakeRenderGate;
    struct Buffer {
        std::vector<uchar> bytes;
        std::shared_ptr<Counts> counts;
    };

    static QImage image(QSize size, int shade, const std::shared_ptr<Counts> &counts)
    {
        // QImage does not own memory passed to it, so the buffer lives until the cleanup function
        // runs, when the last image sharing it goes. It holds the counts itself and can outlive
        // the source. Four bytes a pixel make 480,000 for 300 x 400.
        auto *buffer = new Buffer{std::vector<uchar>(size_t(size.width()) * size_t(size.height()) * 4, uchar(shade)), counts};
        ++counts->made;
        return QImage(
            buffer->bytes.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
            [](void *info) {
                auto *b = static_cast<Buffer *>(info);
                ++b->counts->freed;
                delete b;
            },
            buffer);
    }

    int m_pages;
    QSizeF m_points;
    mutable std::vector<Request> m_requests;
    mutable std::vector<std::shared_ptr<Gate>> m_gates;
    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
};
