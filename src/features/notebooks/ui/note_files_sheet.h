#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QWidget>

class QVBoxLayout;

// The sources of the note the page shows: one row per file with its kind's icon, name and
// size, and a bin that deletes the file without asking. A deleted row goes at once and comes
// back when the server refuses.
class NoteFilesSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "noteFilesSheet";

    static QCoro::Task<> show(QWidget *context, QString noteUgid);

    explicit NoteFilesSheet(QString noteUgid, QWidget *parent = nullptr);

    // The icon a file kind gets: "pdf", "audio", "video", "image", "youtube", else a plain file.
    static QString iconFor(const QString &fileType);

private:
    void rebuild();
    QCoro::Task<> remove(QString fileUgid);

    QString m_noteUgid;
    QSet<QString> m_going; // deletions on their way, hidden meanwhile
    QVBoxLayout *m_rows;
};
