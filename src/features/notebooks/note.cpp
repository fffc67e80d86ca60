/*
 * Holds the notebooks' state in memory (notes, folders, the selected note with its files, the
 * filters) and keeps it in step with the note and folder services through coroutines. Since the
 * provider may be destroyed or logged out while one of them waits, they remember the generation
 * they began in and compare it before changing state afterwards; resetForLogout raises it. Fetches
 * of a single note also carry a rising serial, so a slow reply cannot replace what a later request
 * brought. Notes whose files are being worked on are polled by one timer each until they are done
 * or failed.
 */
#include "features/notebooks/note.h"

#include "features/notebooks/note_folder_service.h"
#include "features/notebooks/note_service.h"
#include "services/database.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[NoteProvider] ");

// Whether a task begun at `generation` may still change the provider after a wait.
bool still(const QPointer<NoteProvider> &self, const quint64 *generation, quint64 begun)
{
    // The pointer leads into the provider, so it may be read only after `self` has proved the
    // provider alive.
    return self && *generation == begun;
}

} // namespace

NoteProvider::NoteProvider(QObject *parent)
    : QObject(parent)
{
}

NoteProvider::~NoteProvider()
{
    stopAllPolling();
}

// The three filters must all let a note through. Without a folder filter notes of any folder pass,
// and a note without a theme fails any theme filter other than kAll.
QList<Note> NoteProvider::filteredNotes() const
{
    QList<Note> out;
    for (const Note &n : m_notes) {
        if (m_selectedFolderUgid) {
            if (*m_selectedFolderUgid == kUngrouped) {
                // A missing folder and an empty one both count as ungrouped, because taking a note
                // out of its folder here writes an empty string.
                if (n.folderUgid && !n.folderUgid->isEmpty())
                    continue;
            } else if (n.folderUgid != m_selectedFolderUgid) {
                continue;
            }
        }
        if (m_selectedTheme != kAll && n.noteTheme != m_selectedTheme)
            continue;
        if (m_selectedType != kAll && n.guideLength != m_selectedType)
            continue;
        out.append(n);
    }
    return out;
}

// Collected from the whole list rather than the filtered one, so choosing a filter does not shrink
// the choice of themes.
QStringList NoteProvider::availableThemes() const
{
    QStringList out;
    for (const Note &n : m_notes)
        if (n.noteTheme && !n.noteTheme->isEmpty() && !out.contains(*n.noteTheme))
            out << *n.noteTheme;
    // Code-unit order, as the server's keys compare.
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return QStringView(a).compare(b) < 0; });
    return out;
}

QStringList NoteProvider::polledNotes() const
{
    QStringList out = m_pollingTimers.keys();
    // Sorted so that the answer does not depend on the order of the container.
    out.sort();
    return out;
}

// Shows what is stored locally first and then asks the server. Loading ends after the local part,
// so a slow connection does not hold back notes that are already there.
QCoro::Task<> NoteProvider::initialize()
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    m_isLoading = true;
    notify();
    co_await loadLocalNotes();
    if (!still(self, &m_generation, begun))
        co_return;
    co_await loadLocalFolders();
    if (!still(self, &m_generation, begun))
        co_return;
    m_isLoading = false;
    notify();
    co_await fetchNotes();
    if (!still(self, &m_generation, begun))
        co_return;
    co_await loadFolders();
    if (!still(self, &m_generation, begun))
        co_return;
    // Runs after the sync, so the statuses are the freshest at hand; when the sync failed, the
    // local ones decide. The loop walks its own copy of the list.
    const QList<Note> notes = m_notes;
    for (const Note &n : notes)
        if (n.isProcessing())
            startPolling(n.noteUgid);
}

QCoro::Task<> NoteProvider::loadLocalNotes()
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    QList<Note> notes = co_await NoteService::getNotesFromLocal();
    if (!still(self, &m_generation, begun))
        co_return;
    m_notes = std::move(notes);
    notify();
}

QCoro::Task<> NoteProvider::loadLocalFolders()
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    QList<NoteFolder> folders = co_await NoteFolderService::getFoldersFromLocal();
    if (!still(self, &m_generation, begun))
        co_return;
    m_folders = std::move(folders);
    notify();
}

// A failed fetch of the notes is caught inside fetchNotes, so the folders are still loaded after
// it.
QCoro::Task<> NoteProvider::refreshAll()
{
    QPointer<NoteProvider> self(this);
    co_await fetchNotes();
    if (!self)
        co_return;
    co_await loadFolders();
}

QCoro::Task<> NoteProvider::fetchNotes()
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    notify();
    try {
        QList<Note> notes = co_await NoteService::syncNotes();
        if (!still(self, &m_generation, begun))
            co_return;
        m_notes = std::move(notes);
    } catch (...) {
        // Logged before the check: nothing in this line needs the provider, so a failure is
        // recorded even when the provider is gone. The notes already held stay, and listeners are
        // told below either way.
        Diag::line(kTag + QStringLiteral("fetching notes failed: ") + Detached::describe(std::current_exception()));
        if (!still(self, &m_generation, begun))
            co_return;
    }
    notify();
}

QCoro::Task<> NoteProvider::loadFolders()
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    try {
        QList<NoteFolder> folders = co_await NoteFolderService::getFolders();
        if (!still(self, &m_generation, begun))
            co_return;
        m_folders = std::move(folders);
        notify();
    } catch (...) {
        // The folders held so far stay as they are, and without a change there is no notification.
        Diag::line(kTag + QStringLiteral("loading folders failed: ") + Detached::describe(std::current_exception()));
    }
}

void NoteProvider::setFolderFilter(std::optional<QString> folderUgid)
{
    // None lifts the filter and kUngrouped asks for notes outside any folder. The filters are
    // merely stored; filteredNotes applies them when it is called.
    m_selectedFolderUgid = std::move(folderUgid);
    notify();
}

void NoteProvider::setThemeFilter(const QString &theme)
{
    m_selectedTheme = theme;
    notify();
}

void NoteProvider::setTypeFilter(const QString &type)
{
    m_selectedType = type;
    notify();
}

// Overwrites the entry with the same id. A note that is not listed is not added, so a late reply
// cannot bring a deleted note back, and the method itself notifies nobody.
void NoteProvider::replaceInList(const Note &note)
{
    for (Note &n : m_notes)
        if (n.noteUgid == note.noteUgid) {
            n = note;
            return;
        }
}

// Decides whether a reply may be used, by the order of the requests and not of the replies. If a
// poll takes serial 7 and a selection 8, and 8 answers first, 8 is recorded and 7 is refused. A
// note without a record reads as 0, so its first reply is accepted.
bool NoteProvider::takeFetch(const QString &noteUgid, quint64 serial)
{
    if (m_fetchTaken.value(noteUgid) > serial)
        return false;
    m_fetchTaken.insert(noteUgid, serial);
    return true;
}

namespace {

// The stale reply was stored as it came: the newer note goes back over it.
QCoro::Task<> restoreStored(Note newest)
{
    // The note was passed by value, so this can finish after the provider is gone. A failure is
    // only logged, as the copy in memory is still the newer one.
    try {
        co_await DatabaseService::instance().insertNote(std::move(newest));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("keeping the newer note failed: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace

// Fetches the note, then its local files, and shows both together. When the fetch throws, it falls
// back to the note in the list; when the answer is empty, it leaves the selection as it was.
QCoro::Task<> NoteProvider::selectNote(QString noteUgid)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    // Taken before the request goes out, so that serials follow the order of asking.
    const quint64 serial = ++m_fetchSerial;
    try {
        std::optional<Note> note = co_await NoteService::getNote(noteUgid);
        if (!still(self, &m_generation, begun) || !note)
            co_return;
        QList<NoteFile> files = co_await NoteService::getNoteFilesFromLocal(noteUgid);
        if (!still(self, &m_generation, begun))
            co_return;
        // Asked after the second wait, right before the result is used: a poll may have brought
        // something newer while the files were being read.
        const bool newest = takeFetch(noteUgid, serial);
        bool restore = false;
        if (!newest) {
            // A later fetch already brought the note: it stands.
            const auto known = std::find_if(m_notes.cbegin(), m_notes.cend(), [&](const Note &n) { return n.noteUgid == noteUgid; });
            // A refused reply gives way to the listed note. If the note is not in the list there
            // is nothing to put in its place, and the reply is shown after all.
            if (known != m_notes.cend()) {
                note = *known;
                restore = true;
            }
        }
        m_selectedNote = note;
        m_selectedNoteFiles = std::move(files);
        notify();
        if (newest)
            replaceInList(*note);
        // Comes last because it waits; `note` is a local copy, so nothing of the provider is
        // touched after that wait.
        if (restore)
            co_await restoreStored(*note);
        co_return;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("selecting a note failed: ") + Detached::describe(std::current_exception()));
    }
    // The fallback stands outside the handler because C++ does not allow co_await inside a catch
    // block.
    if (!still(self, &m_generation, begun))
        co_return;
    const auto known = std::find_if(m_notes.cbegin(), m_notes.cend(), [&](const Note &n) { return n.noteUgid == noteUgid; });
    if (known == m_notes.cend())
        co_return;
    // Copied before the wait, during which the list may change and leave the iterator dangling.
    const Note note = *known;
    QList<NoteFile> files = co_await NoteService::getNoteFilesFromLocal(noteUgid);
    if (!still(self, &m_generation, begun))
        co_return;
    m_selectedNote = note;
    m_selectedNoteFiles = std::move(files);
    notify();
}

void NoteProvider::clearSelection()
{
    m_selectedNote.reset();
    m_selectedNoteFiles.clear();
    notify();
}

QCoro::Task<std::optional<Note>> NoteProvider::createNote(QString title, QString outputLanguage, QString guideLength,
                                                          QString noteTheme)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    std::optional<Note> note = co_await NoteService::createNote(title, outputLanguage, guideLength, noteTheme);
    // The caller gets the note even if the provider is gone or was reset meanwhile; then just the
    // list is left alone. A new note goes to the front.
    if (note && still(self, &m_generation, begun)) {
        m_notes.prepend(*note);
        notify();
    }
    co_return note;
}

QCoro::Task<bool> NoteProvider::deleteNote(QString noteUgid)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const bool done = co_await NoteService::deleteNote(noteUgid);
    // A logout or destruction during the wait leaves nothing here to update, but the caller still
    // gets the service's answer. The other changes below follow the same pattern.
    if (!still(self, &m_generation, begun))
        co_return done;
    // Removing the timer also disarms a poll that is still waiting: onPollTick drops its reply
    // when the note has no timer.
    stopPolling(noteUgid);
    m_notes.removeIf([&](const Note &n) { return n.noteUgid == noteUgid; });
    if (m_selectedNote && m_selectedNote->noteUgid == noteUgid) {
        m_selectedNote.reset();
        m_selectedNoteFiles.clear();
    }
    notify();
    co_return done;
}

QCoro::Task<bool> NoteProvider::renameNote(QString noteUgid, QString title)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const bool done = co_await NoteService::renameNote(noteUgid, title);
    if (!still(self, &m_generation, begun))
        co_return done;
    for (Note &n : m_notes)
        if (n.noteUgid == noteUgid) {
            n = n.copyWith(title);
            notify();
            break;
        }
    // The selected note is a separate copy, so the new title has to be written to it as well as to
    // the list.
    if (m_selectedNote && m_selectedNote->noteUgid == noteUgid) {
        m_selectedNote = m_selectedNote->copyWith(title);
        notify();
    }
    co_return done;
}

QCoro::Task<bool> NoteProvider::moveNoteToFolder(QString noteUgid, std::optional<QString> folderUgid)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const bool done = co_await NoteFolderService::moveNoteToFolder(noteUgid, folderUgid);
    if (!still(self, &m_generation, begun))
        co_return done;
    for (Note &n : m_notes)
        if (n.noteUgid == noteUgid) {
            // No folder is written as an empty string, which filteredNotes counts as ungrouped.
            n = n.copyWith(std::nullopt, folderUgid.value_or(QString()));
            notify();
            break;
        }
    co_return done;
}

QCoro::Task<bool> NoteProvider::updateGuide(QString noteUgid, QString studyGuideJson)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const bool done = co_await NoteService::updateGuide(noteUgid, studyGuideJson);
    if (!still(self, &m_generation, begun))
        co_return done;
    for (Note &n : m_notes)
        if (n.noteUgid == noteUgid)
            n = n.copyWith(std::nullopt, std::nullopt, studyGuideJson);
    if (m_selectedNote && m_selectedNote->noteUgid == noteUgid)
        m_selectedNote = m_selectedNote->copyWith(std::nullopt, std::nullopt, studyGuideJson);
    // One notification after both copies have changed, so listeners do not see the list and the
    // selection disagree.
    notify();
    co_return done;
}

QCoro::Task<bool> NoteProvider::deleteFile(QString noteUgid, QString fileUgid)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const bool done = co_await NoteService::deleteFile(noteUgid, fileUgid);
    if (!still(self, &m_generation, begun))
        co_return done;
    // File ids are compared across the files of the selected note; if another note is selected by
    // now, nothing matches and the list stays.
    m_selectedNoteFiles.removeIf([&](const NoteFile &f) { return f.fileUgid == fileUgid; });
    notify();
    co_return done;
}

QCoro::Task<std::optional<NoteFolder>> NoteProvider::createFolder(QString folderName, QString folderColor)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    std::optional<NoteFolder> folder = co_await NoteFolderService::createFolder(folderName, folderColor);
    if (folder && still(self, &m_generation, begun)) {
        m_folders.prepend(*folder);
        notify();
    }
    co_return folder;
}

QCoro::Task<bool> NoteProvider::updateFolder(QString folderUgid, QString folderName, QString folderColor)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const bool done = co_await NoteFolderService::updateFolder(folderUgid, folderName, folderColor);
    if (!still(self, &m_generation, begun))
        co_return done;
    for (NoteFolder &f : m_folders)
        if (f.folderUgid == folderUgid) {
            // Replaced in place, so the folder keeps its position in the list.
            f = f.copyWith(folderName, folderColor);
            notify();
            break;
        }
    co_return done;
}

QCoro::Task<bool> NoteProvider::deleteFolder(QString folderUgid)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const bool done = co_await NoteFolderService::deleteFolder(folderUgid);
    if (!still(self, &m_generation, begun))
        co_return done;
    m_folders.removeIf([&](const NoteFolder &f) { return f.folderUgid == folderUgid; });
    // The notes outlive their folder: they stay in the list and become ungrouped.
    for (Note &n : m_notes)
        if (n.folderUgid == folderUgid)
            n = n.copyWith(std::nullopt, QString());
    // A filter left on the deleted folder would match no note, so the view goes back to notes of
    // any folder.
    if (m_selectedFolderUgid == folderUgid)
        m_selectedFolderUgid.reset();
    notify();
    co_return done;
}

QCoro::Task<QList<NoteFile>> NoteProvider::uploadFiles(QString noteUgid, QStringList files)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    QList<NoteFile> out = co_await NoteService::uploadFiles(noteUgid, files);
    // New files change the note's status on the server, so polling begins once the call returns,
    // whatever the list holds. If the call throws, the exception goes to the caller and no polling
    // starts. copyCloudFiles and addYoutube work the same way.
    if (still(self, &m_generation, begun))
        startPolling(noteUgid);
    co_return out;
}

QCoro::Task<QList<NoteFile>> NoteProvider::copyCloudFiles(QString noteUgid, QStringList fileUgids)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    QList<NoteFile> out = co_await NoteService::copyCloudFiles(noteUgid, fileUgids);
    if (still(self, &m_generation, begun))
        startPolling(noteUgid);
    co_return out;
}

QCoro::Task<std::optional<NoteFile>> NoteProvider::addYoutube(QString noteUgid, QString youtubeUrl)
{
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    std::optional<NoteFile> out = co_await NoteService::addYoutube(noteUgid, youtubeUrl);
    if (still(self, &m_generation, begun))
        startPolling(noteUgid);
    co_return out;
}

void NoteProvider::startPolling(const QString &noteUgid)
{
    // At most one timer per note; asking again leaves the running one undisturbed.
    if (m_pollingTimers.contains(noteUgid))
        return;
    ClockTimer *timer = Clock::instance().createTimer(this);
    // The id is captured by value and passed by value into the coroutine, so it outlives both the
    // caller's string and the timer.
    connect(timer, &ClockTimer::timeout, this, [this, noteUgid] { Detached::start(onPollTick(noteUgid), kTag); });
    m_pollingTimers.insert(noteUgid, timer);
    timer->start(kPollMs);
}

void NoteProvider::stopPolling(const QString &noteUgid)
{
    // Taking the entry out first makes onPollTick see the note as no longer polled. Deletion is
    // deferred because this can be reached from the timer's own timeout. An id without a timer
    // does nothing.
    if (ClockTimer *timer = m_pollingTimers.take(noteUgid)) {
        timer->stop();
        timer->deleteLater();
    }
}

void NoteProvider::stopAllPolling()
{
    for (ClockTimer *timer : std::as_const(m_pollingTimers)) {
        timer->stop();
        timer->deleteLater();
    }
    m_pollingTimers.clear();
}

// Fetches the note once and spreads the result to the list and the selection. Polling ends when
// the note is done or failed; a failed fetch changes nothing and leaves the next try to a later
// tick.
QCoro::Task<> NoteProvider::onPollTick(QString noteUgid)
{
    // One fetch per note at a time: a slow reply from an earlier tick would otherwise land
    // after a newer one and bring back an old status.
    if (m_fetching.contains(noteUgid))
        co_return;
    QPointer<NoteProvider> self(this);
    const quint64 begun = m_generation;
    const quint64 serial = ++m_fetchSerial;
    m_fetching.insert(noteUgid);
    std::optional<Note> note;
    try {
        // Silent: offline, a toast every five seconds would say nothing new.
        note = co_await NoteService::getNote(noteUgid, true);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("poll failed: ") + Detached::describe(std::current_exception()));
    }
    if (!self)
        co_return;
    // Must come before the returns below: after a failed fetch the id would otherwise stay marked,
    // and later ticks for this note would return at once.
    m_fetching.remove(noteUgid);
    // The reply is dropped after a logout, after a failed or empty fetch, and when polling was
    // stopped during the wait, for instance because the note was deleted.
    if (m_generation != begun || !note || !m_pollingTimers.contains(noteUgid))
        co_return;
    if (!takeFetch(noteUgid, serial)) {
        // The detail screen fetched the note after this tick did; what it found decides.
        const auto known = std::find_if(m_notes.cbegin(), m_notes.cend(), [&](const Note &n) { return n.noteUgid == noteUgid; });
        // The list is asked first; the selection serves for a note that is open without being
        // listed.
        std::optional<Note> latest;
        if (known != m_notes.cend())
            latest = *known;
        else if (m_selectedNote && m_selectedNote->noteUgid == noteUgid)
            latest = m_selectedNote;
        if (latest && (latest->isDone() || latest->isError()))
            stopPolling(noteUgid);
        // This tick's older reply has been stored by the fetch, so the newer note is written back
        // even when polling has just ended.
        if (latest)
            co_await restoreStored(*latest);
        co_return;
    }
    // Tells whether replaceInList will find the note, so that listeners are not notified for
    // nothing.
    const bool listed = std::any_of(m_notes.cbegin(), m_notes.cend(), [&](const Note &n) { return n.noteUgid == noteUgid; });
    if (listed) {
        replaceInList(*note);
        notify();
    }
    if (m_selectedNote && m_selectedNote->noteUgid == noteUgid) {
        m_selectedNote = note;
        notify();
    }
    // Checked after both copies are updated, so the final status is shown before the timer goes.
    if (note->isDone() || note->isError())
        stopPolling(noteUgid);
}

void NoteProvider::resetForLogout()
{
    // Makes tasks still waiting fail their check, so they cannot put the previous user's notes
    // into the emptied state. The fetch serial is left to run on, and replies from before the
    // logout never reach takeFetch.
    ++m_generation;
    stopAllPolling();
    // Lets the same note be polled in the next session even while a fetch from the last one is
    // still out.
    m_fetching.clear();
    m_fetchTaken.clear();
    m_notes.clear();
    m_folders.clear();
    m_selectedNoteFiles.clear();
    m_selectedNote.reset();
    m_selectedFolderUgid.reset();
    m_selectedTheme = kAll;
    m_selectedType = kAll;
    // Back to loading until initialize has read the local data again. Listeners are told once,
    // after the whole state is cleared.
    m_isLoading = true;
    notify();
}
