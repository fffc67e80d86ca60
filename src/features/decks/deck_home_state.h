#pragma once

#include "features/decks/deck_list_sync.h"
#include "models/folder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The deck home's state, one for the phone tab and the tablet panel, so that a resize keeps
// every choice and each view shows the same decks: the one deck list (DeckListSync) with its
// archived decks, the chosen category and folder filter, the folders, and what the learner
// does with them: moving a deck to a folder, reordering, deleting, archiving and unarchiving a
// deck (DeckRemoval), creating, editing and deleting folders. The views show it and forward
// taps; every change is a changed(). Folder handlers never raise: a failure is logged and
// answers no folder or false, and the REST client has shown its toast.
class DeckHomeState : public QObject
{
    Q_OBJECT
public:
    explicit DeckHomeState(QObject *parent = nullptr);

    DeckListSync *sync() const { return m_sync; }
    const QList<QJsonObject> &boxes() const { return m_sync->boxes(); }
    const QList<QJsonObject> &archivedBoxes() const { return m_sync->archivedBoxes(); }
    // The phone's chips: "Archive", "All", then the subjects as the list first gave them.
    const QStringList &categories() const { return m_sync->categories(); }
    // The tablet's chips: the subjects in the shown order, without "" and "null". A load that
    // failed keeps the chips of the last one that did not.
    const QStringList &panelCategories() const { return m_panelCategories; }
    bool isLoading() const { return m_sync->isLoading(); }
    const QList<Folder> &folders() const { return m_folders; }
    const QString &selectedCategory() const { return m_category; }
    // Empty while every deck shows.
    const QString &selectedFolderUgid() const { return m_folder; }
    // The archived decks under "Archive"; else the decks of the category and the folder, in
    // the list's order.
    QList<QJsonObject> shownDecks() const;
    // Only every deck, unfiltered, can be dragged into a new order on the tablet.
    bool isWholeList() const;

    // Choosing "Archive" loads the archived decks, also when it is chosen already.
    void selectCategory(const QString &category);
    void selectFolder(const QString &folderUgid);

    // The phone's loads, as the deck list runs them; they never fail.
    QCoro::Task<> fetchBoxes(bool showSyncMessage = false);
    QCoro::Task<> fetchArchivedBoxes();
    // The tablet's load: after a failure the stored decks as stored, the chips as they were.
    QCoro::Task<> fetchPanelBoxes();
    // The loading state and a fetch; the archived decks too while "Archive" is chosen.
    void refresh();
    // The folders as FolderService gives them; a failure keeps those shown.
    QCoro::Task<> loadFolders();

    QCoro::Task<std::optional<Folder>> createFolder(QString name, QString color);
    QCoro::Task<bool> updateFolder(QString folderUgid, QString name, QString color);
    // On success the filter clears when it was that folder, then the folders and the decks
    // reload.
    QCoro::Task<bool> deleteFolder(QString folderUgid);
    // On success the deck's folder changes in the list at once, then the folders reload (their
    // counts move).
    QCoro::Task<bool> moveBoxToFolder(QString boxUgid, std::optional<QString> folderUgid);
    // A drop in the shown list, `to` counting the dragged deck still in place: the list takes
    // its new order and the whole order is saved. False, saving nothing, when the dragged deck
    // is no longer listed.
    QCoro::Task<bool> reorderDrop(int from, int to);

    // True when the server took it; a deleted or archived deck leaves the list at once.
    QCoro::Task<bool> deleteDeck(QString boxUgid);
    QCoro::Task<bool> archiveDeck(QString boxUgid);
    QCoro::Task<bool> unarchiveDeck(QString boxUgid);

Q_SIGNALS:
    void changed();

private:
    void syncChanged();
    void dropFromList(const QString &boxUgid);

    DeckListSync *m_sync;
    QString m_category;
    QString m_folder;
    QList<Folder> m_folders;
    QStringList m_panelCategories;
    // The tablet's fallback shows the stored decks: their chips are not the list's.
    bool m_storedShown = false;
};
