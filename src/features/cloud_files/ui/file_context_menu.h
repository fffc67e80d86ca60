#pragma once

#include <QCoroTask>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// The drive's action menu: a bottom sheet with a grab handle, an optional one-line title and
// one row per action; a row closes the sheet with its id, dismissing it gives none.
class FileContextMenu : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "fileContextMenu";

    struct Item {
        QString icon;
        QString label;
        QString id;
        QColor color;
        bool destructive = false;
    };

    // open, addToPlaylist (audio only), rename, move, share, delete.
    static QList<Item> itemsForFile(const QWidget *context, bool isAudio);
    // move, addToPlaylist (when one is audio), delete.
    static QList<Item> itemsForSelection(const QWidget *context, int count, bool anyAudio);

    // rename, move, delete.
    static QList<Item> itemsForFolder(const QWidget *context);
    // retry, saveCopy, discard: an upload the server refused.
    static QList<Item> itemsForFailedUpload(const QWidget *context);
    static QCoro::Task<std::optional<QString>> showForFailedUpload(QWidget *context, bool isPapercraft, QString title);
    static QCoro::Task<std::optional<QString>> showForFolder(QWidget *context, bool isPapercraft, QString folderName);
    static QCoro::Task<std::optional<QString>> showForFile(QWidget *context, bool isPapercraft, bool isAudio, QString title);
    static QCoro::Task<std::optional<QString>> showForSelection(QWidget *context, bool isPapercraft, int count, bool anyAudio);

    FileContextMenu(bool isPapercraft, const QString &title, const QList<Item> &items, QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The drive's sheet: top corners of 24, cream on paper, else a dark blue gradient, a grab handle.
    static void paintSheet(QPainter &painter, const QRect &rect, bool isPapercraft);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_papercraft;
};
