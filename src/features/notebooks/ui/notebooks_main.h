#pragma once

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

#include "models/note_folder.h"

class NoteList;
class PullToRefresh;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

// The notebooks tab: the learner's notes as cards, narrowed by subject, type and folder rows
// under the filter button; the title bar starts a new note through the type sheet and the
// wizard, a card opens its note, its more button renames, moves or deletes it, and the folder
// row makes and edits folders. Opening the tab makes the notes' state object and loads it
// after the first frame: the stored notes first, then the server's. Pulling down or F5 reloads.
class NotebooksMain : public QWidget
{
    Q_OBJECT
public:
    explicit NotebooksMain(QWidget *parent = nullptr);

    // Opens the note's page over the tab.
    void openNote(const QString &noteUgid);
    // The type sheet, then the add-note wizard with the type chosen.
    QCoro::Task<> addNote();
    // The note's actions: rename, move to a folder, delete.
    QCoro::Task<> showActions(QString noteUgid);
    // The folder sheet: a new folder, or the given one to edit.
    QCoro::Task<> editFolder(std::optional<NoteFolder> folder);

    bool filtersOpen() const { return m_filtersOpen; }
    void toggleFilterMenu();
    PullToRefresh *pullToRefresh() const { return m_pull; }
    NoteList *noteList() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void rebuildList();
    void rebuildFilters();
    void revealFilters(bool open);
    QCoro::Task<> rename(QString noteUgid);
    QCoro::Task<> move(QString noteUgid);
    QCoro::Task<> remove(QString noteUgid);

    QPushButton *m_titleBar;
    QToolButton *m_filterButton;
    bool m_filtersOpen = false;
    bool m_filtersStale = true;
    QWidget *m_filters = nullptr;
    QVariantAnimation *m_reveal = nullptr;
    QScrollArea *m_themeScroll = nullptr;
    QHBoxLayout *m_themeRow = nullptr;
    QHBoxLayout *m_typeRow = nullptr;
    QHBoxLayout *m_folderRow = nullptr;
    // What the chips were built from: an unchanged set keeps its chips and fades their choice.
    QString m_chipsBuiltFrom;
    QList<std::pair<QPushButton *, std::function<bool()>>> m_chipSelected;
    NoteList *m_list;
    QLabel *m_empty;
    QWidget *m_loading = nullptr;
    PullToRefresh *m_pull = nullptr;
};
