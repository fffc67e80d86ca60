#pragma once

#include <QCoroTask>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The notebooks tab until its own screens arrive: the learner's notes, each opening its
// guide's sections. Opening the tab makes the notes' state object and loads it after the
// first frame: the stored notes first, then the server's.
class NotebooksMain : public QWidget
{
    Q_OBJECT
public:
    explicit NotebooksMain(QWidget *parent = nullptr);

    // Opens the note's sections over the tab.
    void openNote(const QString &noteUgid);
    // The type sheet, then the add-note wizard with the type chosen.
    QCoro::Task<> addNote();
    // The note's actions: rename, move to a folder, delete.
    QCoro::Task<> showActions(QString noteUgid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QCoro::Task<> rename(QString noteUgid);
    QCoro::Task<> move(QString noteUgid);
    QCoro::Task<> remove(QString noteUgid);

    void rebuildFilters();
    void keyPressEvent(QKeyEvent *event) override;

    QLabel *m_title;
    QLabel *m_empty;
    QWidget *m_filters = nullptr;
    QHBoxLayout *m_themeRow = nullptr;
    QHBoxLayout *m_typeRow = nullptr;
    QHBoxLayout *m_folderRow = nullptr;
    QVBoxLayout *m_list;
};
