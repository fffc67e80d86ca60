/*
 * Turns TeX into drawable formulas in two cached steps. The engine thread converts the TeX to an
 * SVG measured in em, then render() colours and scales it for one font size. The calling thread
 * queues a job and blocks until the engine thread marks it done or the time limit passes. A mutex
 * guards the queue and the engine pointer they share, while the caches have no lock and belong to
 * the calling thread. Errors travel as text through the same path and end up in the formula.
 */
#include "services/math_renderer.h"

#include "platform/modules.h"
#include "services/math_engine.h"
#include "utils/diag.h"
#include "utils/ecma_regex.h"
#include "utils/reset_registry.h"

#include <QCache>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// What MathJax made of one formula, independent of size and colour.
struct Conversion
{
    bool ok = false;
    QString error;
    QByteArray svg; // fill and stroke still "currentColor"
    // Sizes are in em, so one conversion serves every font size: 1000 viewBox units are 1 em.
    qreal widthEm = 0;
    qreal heightEm = 0;
    qreal ascentEm = 0;
};

// Conversions that hang (a runaway macro) are interrupted after this long.
constexpr int kConversionTimeoutMs = 4000;

// The viewBox holds left, top, width and height, with the baseline at y = 0, so the ascent is the
// negated top. For "0 -750 1000 1000" that gives width 1, height 1 and ascent 0.75 em; at 16 px
// the formula is 16 by 16 with 12 px above the baseline.
Conversion parseSvg(const QString &svg)
{
    Conversion c;
    static const QRegularExpression viewBox =
        EcmaRegex::compile(u"<svg\\b[^>]*\\sviewBox=\"(-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+)\"");
    const QRegularExpressionMatch m = viewBox.match(svg);
    if (!m.hasMatch()) {
        c.error = QStringLiteral("unexpected output");
        return c;
    }
    // Nothing in a formula may point outside it: no images, no links, no foreign content.
    static const QRegularExpression outside = EcmaRegex::compile(
        u"<image\\b[^>]*>(?:[\\s\\S]*?</image>)?|<foreignObject\\b[\\s\\S]*?</foreignObject>|"
        u"\\s(?:xlink:)?href\\s*=\\s*(?:\"(?!#)[^\"]*\"|'(?!#)[^']*')",
        u"i");
    // References that start with "#" stay, as they point inside the drawing itself.
    c.svg = EcmaRegex::replaceAll(svg, outside, u"").toUtf8();
    c.widthEm = m.captured(3).toDouble() / 1000.0;
    c.heightEm = m.captured(4).toDouble() / 1000.0;
    c.ascentEm = -m.captured(2).toDouble() / 1000.0;
    // The pattern lets a minus sign through, so a negative size is turned down here; zero passes.
    c.ok = c.widthEm >= 0 && c.heightEm >= 0;
    return c;
}

// The engine's compiler comments on MathJax's minified code ("used before its declaration");
// those lines say nothing about our app, so they are kept out of the log.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// Qt keeps a single category filter, so the one replaced is called first and its choices stand for
// all other categories. installFilter() already calls this function before g_previousFilter is
// assigned, hence the null check.
void quietCompiler(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0)
        category->setEnabled(QtWarningMsg, false);
}

class EngineThread : public QThread
{
public:
    // Held by shared_ptr on both sides: a caller that gives up may leave while the engine thread
    // still writes its reply into the job.
    struct Job
    {
        QString tex;
        bool display = false;
        QString reply;
        bool done = false;
    };

    ~EngineThread() override { stop(); }

    // Waits for the engine's answer ("S" + svg or "E" + message).
    QString convert(const QString &tex, bool display)
    {
        ensureStarted();
        auto job = std::make_shared<Job>();
        job->tex = tex;
        job->display = display;
        std::unique_lock lock(m_mutex);
        m_jobs.push_back(job);
        m_wake.notify_all();
        // The wait is 4 s once MathJax is loaded and 24 s before that. After an interrupt, 2 s
        // more are granted for the engine to come back.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConversionTimeoutMs);
        // Loading MathJax the first time is part of the first wait, so it gets extra time.
        const auto loadAllowance = m_loaded ? std::chrono::milliseconds(0) : std::chrono::milliseconds(20000);
        if (!m_done.wait_until(lock, deadline + loadAllowance, [&] { return job->done; })) {
            // Null until loading has ended, so an interrupt from here cannot hit MathJax while it
            // loads.
            if (m_engine)
                m_engine->setInterrupted(true);
            m_done.wait_for(lock, std::chrono::seconds(2), [&] { return job->done; });
            if (!job->done) {
                // Removes the job only if it is still queued. One already running has left the
                // queue and finishes into its own Job, which nobody reads any more.
                std::erase(m_jobs, job);
                return QStringLiteral("Eformula took too long");
            }
        }
        return job->reply;
    }

    void ensureStarted()
    {
        // Both warmUp() and convert() come through here, and the thread starts and the filter is
        // installed just once.
        std::call_once(m_started, [this] {
            s_running = this;
            g_previousFilter = QLoggingCategory::installFilter(quietCompiler);
            start();
            // The engine thread ends with the application, before statics go.
            if (QCoreApplication::instance())
                qAddPostRoutine([] {
                    // A post routine is a plain function pointer and cannot capture, which is why
                    // s_running is static. The caches go first because they may hold pixmaps,
                    // which need the application.
                    MathRenderer::instance().clearCache();
                    if (s_running)
                        s_running->stop();
                });
        });
    }

    // May run twice, from the post routine and from the destructor; the second wait() returns at
    // once. The lock must be released before wait(), because run() needs it to finish. The
    // interrupt cuts short a conversion in progress, which would otherwise hold up the exit.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            if (m_engine)
                m_engine->setInterrupted(true);
            m_wake.notify_all();
        }
        wait();
    }

    std::atomic<qint64> conversions{0};

protected:
    void run() override
    {
        // Qt's JavaScript engine comes with the module, loaded here on the first formula's way.
        const auto factory = reinterpret_cast<TavoraMathEngineFactory>(
            Modules::resolve(QStringLiteral("tavora_math"), "tavora_math_create_engine"));
        // A local of run(), so the engine is created, used and deleted on this thread. If the
        // module or MathJax is unavailable the loop still runs, and callers get an error at once
        // instead of waiting for the timeout.
        std::unique_ptr<MathEngine> engine(factory ? factory() : nullptr);
        const bool usable = engine && engine->load([](const QString &line) { Diag::line(line); });
        {
            std::lock_guard lock(m_mutex);
            // Published only after load(), together with m_loaded, which ends the extra time for
            // the first wait.
            m_engine = engine.get();
            m_loaded = true;
        }
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    break;
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            QString reply;
            if (!usable) {
                reply = QStringLiteral("Emath renderer unavailable");
            } else {
                reply = engine->convert(job->tex, job->display);
                // Counts each run of the engine, including those that end in a TeX error or an
                // interrupt.
                ++conversions;
                // Without this reset, one interrupted formula would make the following ones fail
                // too.
                if (engine->isInterrupted())
                    engine->setInterrupted(false);
            }
            // The reply and `done` change under the lock the caller waits with, so a caller that
            // sees `done` also sees the full reply.
            std::lock_guard lock(m_mutex);
            job->reply = reply;
            job->done = true;
            m_done.notify_all();
        }
        std::lock_guard lock(m_mutex);
        // Cleared under the lock before the engine is deleted, so stop() or a waiting caller
        // cannot interrupt a deleted object.
        m_engine = nullptr;
    }

private:
    static inline EngineThread *s_running = nullptr;
    std::once_flag m_started;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Job>> m_jobs;
    MathEngine *m_engine = nullptr;
    bool m_loaded = false;
    bool m_stopping = false;
};

// Display formula "x" at 16 px in opaque black gives "x", the separator U+001F, then
// "D16.00#ff000000". Sizes that agree to two decimals share an entry.
QString formulaKey(const QString &tex, bool display, qreal fontPx, const QColor &color)
{
    return tex + QChar(0x1F) + (display ? u'D' : u'T') + QString::number(fontPx, 'f', 2) + color.name(QColor::HexArgb);
}

} // namespace

void MathFormula::paint(QPainter *painter, const QRectF &target) const
{
    if (!ok || !svg)
        return;
    // The SVG was coloured without alpha, so the colour's transparency is applied here, on top of
    // the opacity the painter already has.
    const qreal opacity = painter->opacity();
    painter->setOpacity(opacity * color.alphaF());
    // Under scaling or rotation a stored picture would blur, so the vectors are drawn directly;
    // only plain shifts use the picture.
    if (painter->transform().type() > QTransform::TxTranslate || !painter->device()) {
        svg->render(painter, target);
    } else {
        // The picture is made in device pixels: a 100 by 20 target at ratio 1.5 needs 150 by 30.
        // With the ratio set on the pixmap, drawing into it still uses logical coordinates.
        const qreal dpr = painter->device()->devicePixelRatioF();
        const QSize pixels = (target.size() * dpr).toSize();
        if (m_picture.size() != pixels || m_picture.devicePixelRatio() != dpr) {
            m_picture = QPixmap(pixels);
            m_picture.setDevicePixelRatio(dpr);
            m_picture.fill(Qt::transparent);
            QPainter picture(&m_picture);
            picture.setRenderHint(QPainter::Antialiasing);
            svg->render(&picture, QRectF(QPointF(0, 0), target.size()));
        }
        painter->drawPixmap(target.topLeft(), m_picture);
    }
    painter->setOpacity(opacity);
}

struct MathRenderer::Private
{
    EngineThread engine;
    // Entries have the default cost of 1, so the limits are numbers of formulas. A new size or
    // colour misses in `formulas` but still hits here and spares the engine.
    QCache<QString, Conversion> conversions{4000};
    QCache<QString, std::shared_ptr<const MathFormula>> formulas{2000};

    // The reference points into the cache and holds only until the next insert or clear, so use it
    // at once. Failures are stored like successes, so TeX that does not parse is not sent to the
    // engine again while its entry lasts.
    const Conversion &convert(const QString &tex, bool display)
    {
        const QString key = tex + QChar(0x1F) + (display ? u'D' : u'T');
        if (Conversion *hit = conversions.object(key))
            return *hit;
        const QString reply = engine.convert(tex, display);
        auto *c = new Conversion;
        if (reply.startsWith(u'S'))
            *c = parseSvg(reply.mid(1));
        else
            c->error = reply.mid(1);
        // The cache takes ownership of the conversion; its cost is far below the limit, so the
        // lookup that follows finds it.
        conversions.insert(key, c);
        return *conversions.object(key);
    }
};

MathRenderer::MathRenderer() : d(std::make_unique<Private>()) {}

MathRenderer::~MathRenderer() = default;

MathRenderer &MathRenderer::instance()
{
    static MathRenderer renderer;
    // A static initializer, so the reset hook is registered once however often instance() is
    // called.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("MathRenderer cache"), [] {
            renderer.clearCache();
        });
    return renderer;
}

void MathRenderer::warmUp()
{
    d->engine.ensureStarted();
}

qint64 MathRenderer::engineConversions() const
{
    return d->engine.conversions.load();
}

void MathRenderer::clearCache()
{
    d->conversions.clear();
    d->formulas.clear();
}

std::shared_ptr<const MathFormula> MathRenderer::render(const QString &tex, bool display, qreal fontPx,
                                                        const QColor &color)
{
    const QString key = formulaKey(tex, display, fontPx, color);
    if (auto *hit = d->formulas.object(key))
        return *hit;

    const Conversion &c = d->convert(tex, display);
    auto formula = std::make_shared<MathFormula>();
    formula->color = color;
    if (c.ok) {
        QByteArray svg = c.svg;
        // Done on a copy, as the cached SVG must keep "currentColor" for other colours.
        svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
        auto renderer = std::make_shared<QSvgRenderer>(svg);
        if (renderer->isValid()) {
            formula->ok = true;
            formula->svg = std::move(renderer);
            formula->size = QSizeF(c.widthEm * fontPx, c.heightEm * fontPx);
            formula->ascent = c.ascentEm * fontPx;
        } else {
            formula->error = QStringLiteral("unreadable drawing");
        }
    } else {
        formula->error = c.error;
    }
    auto shared = std::shared_ptr<const MathFormula>(std::move(formula));
    // The cache owns a heap-allocated shared_ptr, not the formula alone: when an entry is evicted,
    // callers that still hold the formula keep it alive.
    d->formulas.insert(key, new std::shared_ptr<const MathFormula>(shared));
    return shared;
}
