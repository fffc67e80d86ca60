#include "features/decks/ui/deck_art_cache.h"

#include "features/decks/subjects_data.h"
#include "services/theme_art.h"
#include "services/theme_download.h"
#include "toolkit/appearance.h"
#include "utils/detached.h"
#include "utils/reset_registry.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kTag = QStringLiteral("[DeckArt] ");

QCoro::Task<> load(QPointer<DeckArtCache> cache, QString key, QString theme, QString subject, QSize size, bool cover,
                   std::function<void(const QString &, QImage)> done)
{
    QString packDir;
    if (theme != QLatin1String("default"))
        packDir = co_await ThemeDownloadService::getThemeDirectory(theme);
    if (!cache)
        co_return;
    const QStringList sources = ThemeArt::candidates(theme, SubjectsData::artFileName(subject), packDir);
    auto job = [sources, size, cover] { return ThemeArt::decodeFirst(sources, size, cover).image; };
    QImage image = co_await QtConcurrent::run(std::move(job));
    if (cache)
        done(key, std::move(image));
}

} // namespace

DeckArtCache &DeckArtCache::instance()
{
    static DeckArtCache *cache = [] {
        auto *made = new DeckArtCache;
        // Pictures of the theme that was in force go with it.
        QObject::connect(&Appearance::instance(), &Appearance::changed, made, &DeckArtCache::clear);
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Deck art cache"), [made] { made->clear(); });
        return made;
    }();
    return *cache;
}

QString DeckArtCache::keyOf(const QString &theme, const QString &subject, QSize size, bool cover)
{
    return QStringLiteral("%1|%2|%3x%4|%5").arg(theme, subject).arg(size.width()).arg(size.height()).arg(cover);
}

void DeckArtCache::clear()
{
    m_pictures.clear();
    m_broken.clear();
    m_loads = 0;
    // Loads under way land in a cache that no longer expects them.
    m_loading.clear();
}

DeckArtCache::State DeckArtCache::state(const QString &theme, const QString &subject, QSize size, bool cover) const
{
    if (!SubjectsData::isSubjectKey(subject))
        return State::broken;
    const QString key = keyOf(theme, subject, size, cover);
    if (m_pictures.contains(key))
        return State::picture;
    return m_broken.contains(key) ? State::broken : State::loading;
}

QPixmap DeckArtCache::picture(const QString &theme, const QString &subject, QSize size, bool cover)
{
    // A deck's picture name comes from the server: only a subject key is ever looked up.
    if (!SubjectsData::isSubjectKey(subject) || size.isEmpty())
        return {};
    const QString key = keyOf(theme, subject, size, cover);
    if (const auto found = m_pictures.constFind(key); found != m_pictures.constEnd())
        return *found;
    if (m_broken.contains(key) || m_loading.contains(key))
        return {};
    m_loading.insert(key);
    ++m_loads;
    auto done = [this](const QString &k, QImage image) {
        if (!m_loading.remove(k))
            return;
        if (image.isNull())
            m_broken.insert(k);
        else
            m_pictures.insert(k, QPixmap::fromImage(image));
        Q_EMIT ready();
    };
    Detached::start(load(QPointer<DeckArtCache>(this), key, theme, subject, size, cover, done), kTag);
    return {};
}
