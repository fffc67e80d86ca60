#pragma once

#include "models/note.h"
#include "models/note_file.h"
#include "models/note_folder.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ClockTimer;

// The notebooks' app-wide state: the notes and folders, the note the detail screen shows with
// its files, three list filters, and one status poll per note the server is still writing.
// Every change is announced by changed(). Changes call the services first; a refused request
// reaches the caller and changes nothing here. Work still under way when the account signs
// out changes nothing once it comes back.
class NoteProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kPollMs = 5000;
    static inline const QString kUngrouped = QStringLiteral("__ungrouped__");
    static inline const QString kAll = QStringLiteral("all");

    explicit NoteProvider(QObject *parent = nullptr);
    ~NoteProvider() override;

    const QList<Note> &notes() const { return m_notes; }
    const QList<NoteFolder> &folders() const { return m_folders; }
    const std::optional<Note> &selectedNote() const { return m_selectedNote; }
    const QList<NoteFile> &selectedNoteFiles() const { return m_selectedNoteFiles; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &selectedFolderUgid() const { return m_selectedFolderUgid; }
    const QString &selectedTheme() const { return m_selectedTheme; }
    const QString &selectedType() const { return m_selectedType; }

    // The notes through the folder, subject and type filters, in list order.
    QList<Note> filteredNotes() const;
    // The notes' subjects, present and not empty, distinct, in code-unit order.
    QStringList availableThemes() const;
    // How many notes the state holds (the dashboard shows it).
    qsizetype totalNotesCount() const { return m_notes.size(); }
    // The notes being polled.
    QStringList polledNotes() const;

    // The local rows first, then the server's; every note still being written gets its poll.
    QCoro::Task<> initialize();
    QCoro::Task<> loadLocalNotes();
    QCoro::Task<> loadLocalFolders();
    QCoro::Task<> refreshAll();
    QCoro::Task<> fetchNotes();
    QCoro::Task<> loadFolders();

    void setFolderFilter(std::optional<QString> folderUgid);
    void setThemeFilter(const QString &theme);
    void setTypeFilter(const QString &type);

    QCoro::Task<> selectNote(QString noteUgid);
    void clearSelection();

    QCoro::Task<std::optional<Note>> createNote(QString title, QString outputLanguage, QString guideLength,
                                                QString noteTheme);
    QCoro::Task<bool> deleteNote(QString noteUgid);
    QCoro::Task<bool> renameNote(QString noteUgid, QString title);
    QCoro::Task<bool> moveNoteToFolder(QString noteUgid, std::optional<QString> folderUgid);
    QCoro::Task<bool> updateGuide(QString noteUgid, QString studyGuideJson);
    QCoro::Task<bool> deleteFile(QString noteUgid, QString fileUgid);
    QCoro::Task<std::optional<NoteFolder>> createFolder(QString folderName, QString folderColor);
    QCoro::Task<bool> updateFolder(QString folderUgid, QString folderName, QString folderColor);
    QCoro::Task<bool> deleteFolder(QString folderUgid);
    QCoro::Task<QList<NoteFile>> uploadFiles(QString noteUgid, QStringList files);
    QCoro::Task<QList<NoteFile>> copyCloudFiles(QString noteUgid, QStringList fileUgids);
    QCoro::Task<std::optional<NoteFile>> addYoutube(QString noteUgid, QString youtubeUrl);

    // A 5-second poll of the note until the server has finished or failed it; a note already
    // polled keeps its poll.
    void startPolling(const QString &noteUgid);
    void stopPolling(const QString &noteUgid);
    void stopAllPolling();

    // Back to the state of a new object, polls cancelled; work still under way is dropped.
    void resetForLogout();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> onPollTick(QString noteUgid);
    void notify() { Q_EMIT changed(); }
    void replaceInList(const Note &note);

    QList<Note> m_notes;
    QList<NoteFolder> m_folders;
    std::optional<Note> m_selectedNote;
    QList<NoteFile> m_selectedNoteFiles;
    bool m_isLoading = true;
    std::optional<QString> m_selectedFolderUgid;
    QString m_selectedTheme = kAll;
    QString m_selectedType = kAll;
    QHash<QString, ClockTimer *> m_pollingTimers;
    // Notes whose poll fetch is on its way: a tick meanwhile waits for the next.
    QSet<QString> m_fetching;
    // Fetches of one note (the poll's and the detail screen's) may overlap: each is numbered as
    // it leaves, and a reply is taken only when no later one has been taken for its note.
    quint64 m_fetchSerial = 0;
    QHash<QString, quint64> m_fetchTaken;
    bool takeFetch(const QString &noteUgid, quint64 serial);
    // Raised by resetForLogout: a task that sees it changed after a wait stops.
    quint64 m_generation = 0;
};
