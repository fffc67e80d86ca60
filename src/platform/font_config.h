#pragma once

#include <QString>
#include <QStringList>

// The system's font configuration (fontconfig on Linux): its files and caches take a while to
// read, and the font database reads them before anything else, so the first text of the first
// frame waits for them. Read on a thread of their own from before the application object on,
// that wait overlaps the application's own start.
namespace FontConfig {

// Once, as early as the process can: before the application object. The fonts of each of
// `resourceFolders` (":/fonts/LexendDeca") join the system's own, so the font database finds
// them as it finds those: they are written once into a folder of the user's cache and read
// from then on through fontconfig's cache of it, instead of being parsed at every start.
void loadInBackground(const QStringList &resourceFolders = {});

// Returns once the configuration is read (at once when loadInBackground was never called).
void waitLoaded();

// Whether the fonts of `resourceFolder` joined the system's ones; false until waitLoaded()
// has returned, and for a folder that could not be written.
bool joined(const QString &resourceFolder);

// Where the fonts of `resourceFolder` are written: <generic cache>/tavora/fonts/<its name>.
QString folderFor(const QString &resourceFolder);

// The names in a resource folder, read from the resource tree alone: opening a file's entry
// reads the start of its bytes, which would bring faces not wanted into memory as well.
QStringList resourceNames(const QString &resourceFolder);

} // namespace FontConfig
