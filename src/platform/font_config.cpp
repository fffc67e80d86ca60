#include "platform/font_config.h"

#include "platform/atomic_file.h"
#include "platform/directories.h"
#include "platform/thread_placement.h"

#include <fontconfig/fontconfig.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QSet>

#include <exception>
#include <future>
#include <thread>

namespace {

struct Loading
{
    ~Loading()
    {
        if (thread.joinable())
            thread.join();
    }

    std::shared_future<void> done;
    // Written by the loading thread before `done` is ready, read only after it.
    QSet<QString> joined;
    std::thread thread;
};

Loading &loading()
{
    static Loading state;
    return state;
}

// Lists a folder's names without opening its entries.
class ResourceFolder : public QResource
{
public:
    using QResource::QResource;
    using QResource::children;
};

bool isFace(const QString &name)
{
    return name.endsWith(QLatin1String(".ttf")) || name.endsWith(QLatin1String(".otf"));
}

// A file written from the resource carries the resource's time: a later start knows it is
// current without reading it.
bool current(const QResource &resource, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() != resource.uncompressedSize())
        return false;
    if (resource.lastModified().isValid())
        return info.lastModified() == resource.lastModified();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == resource.uncompressedData();
}

bool writeCurrent(const QString &resourcePath, const QString &path)
{
    const QResource resource(resourcePath);
    if (current(resource, path))
        return true;
    try {
        AtomicFile::write(path, resource.uncompressedData());
    } catch (const std::exception &) {
        return false;
    }
    if (resource.lastModified().isValid()) {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(resource.lastModified(), QFileDevice::FileModificationTime);
    }
    return true;
}

// Writes the folder's faces (and drops files it no longer has) and hands the folder to
// fontconfig, which reads its own cache of it from the second start on.
bool join(const QString &resourceFolder)
{
    const QString dir = FontConfig::folderFor(resourceFolder);
    if (!QDir().mkpath(dir))
        return false;
    QSet<QString> faces;
    for (const QString &name : FontConfig::resourceNames(resourceFolder)) {
        if (!isFace(name))
            continue;
        faces.insert(name);
        if (!writeCurrent(resourceFolder + u'/' + name, dir + u'/' + name))
            return false;
    }
    if (faces.isEmpty())
        return false;
    for (const QString &name : QDir(dir).entryList(QDir::Files)) {
        if (!faces.contains(name))
            QFile::remove(dir + u'/' + name);
    }
    return FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8 *>(QFile::encodeName(dir).constData()));
}

} // namespace

namespace FontConfig {

void loadInBackground(const QStringList &resourceFolders)
{
    Loading &state = loading();
    if (state.done.valid())
        return;
    std::packaged_task<void()> load([&state, resourceFolders] {
        FcInit();
        for (const QString &folder : resourceFolders) {
            if (join(folder))
                state.joined.insert(folder);
        }
    });
    state.done = load.get_future().share();
    state.thread = std::thread(std::move(load));
    // Its reading runs beside the application object's start, not in turns with it.
    ThreadPlacement::moveOff(state.thread.native_handle(), ThreadPlacement::currentCpu());
}

void waitLoaded()
{
    if (loading().done.valid())
        loading().done.wait();
}

bool joined(const QString &resourceFolder)
{
    const Loading &state = loading();
    if (!state.done.valid() || state.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    return state.joined.contains(resourceFolder);
}

QStringList resourceNames(const QString &resourceFolder)
{
    return ResourceFolder(resourceFolder).children();
}

QString folderFor(const QString &resourceFolder)
{
    return Directories::cache() + QStringLiteral("/fonts/") + QFileInfo(resourceFolder).fileName();
}

} // namespace FontConfig
