/*
 * Puts a layer between SQLite and its default VFS that can make writes fail as on a full disk, or
 * refuse to create files. xOpen() sets up a FaultFile with the real file stored behind it, and the
 * file methods reach that one through real(). Calls not hit by a fault are passed on unchanged.
 * install() has to run before a database is opened for its files to come through here; set() then
 * also affects files already open, since the fault is read at each call.
 */
#include "support/fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <mutex>

namespace {

// Atomic, because a test may set it while SQLite is working on another thread.
std::atomic<FaultVfs::Fault> g_fault{FaultVfs::Fault::none};
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// `base` must stay first: SQLite knows only a sqlite3_file pointer, which real() casts back to
// FaultFile. `real` points into the same block of memory.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file *real;
};

// Rounded up to a multiple of 16 so the real file's structure is aligned: a size of 16 stays 16,
// and 24 would become 32.
constexpr size_t kRealOffset = (sizeof(FaultFile) + 15) & ~size_t(15);

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<FaultFile *>(f)->real;
}

int xClose(sqlite3_file *f)
{
    // Nothing is freed, as SQLite owns the memory of both structures.
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 off)
{
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    // Refused before the real file is touched, so its contents stay as they were. Reading,
    // truncating, syncing and locking go on working.
    if (g_fault == FaultVfs::Fault::diskFull)
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The method table declares version 3, so SQLite may call the shared-memory and fetch methods;
// they are passed on unchecked, which needs real files that offer them too.
int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file *f, sqlite3_int64 off, int amount, void **out)
{
    return real(f)->pMethods->xFetch(real(f), off, amount, out);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 off, void *p)
{
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<FaultFile *>(f);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until there is
    // a real file to close.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + kRealOffset);
    // Only a file that does not exist yet is refused; an existing one opens even with the create
    // flag. Temporary files have no name and pass.
    if (g_fault == FaultVfs::Fault::cannotCreate && name && (flags & SQLITE_OPEN_CREATE)) {
        int exists = 0;
        g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists)
            return SQLITE_CANTOPEN;
    }
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // Follows the real file rather than `rc`: if a failed open still left methods there, SQLite
    // has to close it through this layer.
    if (file->real->pMethods)
        file->base.pMethods = &g_methods;
    return rc;
}

int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
void *xDlOpen(sqlite3_vfs *, const char *name)
{
    return g_real->xDlOpen(g_real, name);
}
void xDlError(sqlite3_vfs *, int n, char *out)
{
    g_real->xDlError(g_real, n, out);
}
void (*xDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void xDlClose(sqlite3_vfs *, void *handle)
{
    g_real->xDlClose(g_real, handle);
}
int xRandomness(sqlite3_vfs *, int n, char *out)
{
    return g_real->xRandomness(g_real, n, out);
}
int xSleep(sqlite3_vfs *, int us)
{
    return g_real->xSleep(g_real, us);
}
int xCurrentTime(sqlite3_vfs *, double *out)
{
    return g_real->xCurrentTime(g_real, out);
}
int xGetLastError(sqlite3_vfs *, int n, char *out)
{
    // A VFS may leave this method out.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

namespace FaultVfs {

void install()
{
    static std::once_flag once;
    // Once only: a second run would find this VFS as the default and make it forward to itself
    // without end. For the same reason the real one is looked up before registering.
    std::call_once(once, [] {
        g_real = sqlite3_vfs_find(nullptr);
        g_methods = sqlite3_io_methods{3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                       xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                       xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
        g_vfs = sqlite3_vfs{};
        // Version 2 is what adds xCurrentTimeInt64.
        g_vfs.iVersion = 2;
        // SQLite allocates this much per open file, so it must cover the padded FaultFile and the
        // real structure: an offset of 16 and a real size of 120 give 136.
        g_vfs.szOsFile = static_cast<int>(kRealOffset) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "tavora-fault";
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
        // The 1 makes it the default, so connections that name no VFS use it. SQLite keeps the
        // pointer, hence the static g_vfs.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

void set(Fault fault)
{
    // Takes effect at the next write or open; Fault::none ends it.
    g_fault = fault;
}

} // namespace FaultVfs
