#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>

class HandleReorder;
class LongPress;
class SlideReveal;

// The decks a list shows, one record per row.
class DeckTileModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kDeckRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setDecks(QList<QJsonObject> decks);
    const QList<QJsonObject> &decks() const { return m_decks; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QJsonObject> m_decks;
};

// Paints a deck tile or an archived row.
class DeckTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Kind { tile, archived };

    DeckTileDelegate(Kind kind, QListView *view);

    void setReorderMode(bool on) { m_reorder = on; }
    void setSlide(SlideReveal *slide) { m_slide = slide; }
    // The tile's width and height for a list `width` wide.
    QSize tileSize(int width) const;
    // Where the drag handle and the unarchive button of a row are.
    QRect handleRect(const QRect &row) const;
    QRect unarchiveRect(const QRect &row) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintTile(QPainter *p, QRect tile, const QJsonObject &deck) const;
    void paintArchived(QPainter *p, QRect row, const QJsonObject &deck) const;

    Kind m_kind;
    QListView *m_view;
    bool m_reorder = false;
    SlideReveal *m_slide = nullptr;
};

// A virtualised list of deck tiles (or archived rows): a tap opens a deck, also in reorder
// mode; outside it a long press or a secondary click asks for the deck's options, and a slide
// toward the start reveals edit, archive and delete. In reorder mode each tile brings a handle
// that drags it at once.
class DeckTileList : public QListView
{
    Q_OBJECT
public:
    explicit DeckTileList(DeckTileDelegate::Kind kind, QWidget *parent = nullptr);

    void setDecks(const QList<QJsonObject> &decks);
    const QList<QJsonObject> &decks() const { return m_model->decks(); }
    QStringList titles() const;
    void setReorderMode(bool on);
    bool reorderMode() const { return m_reorder; }
    // Sliding is only on while the category menu is closed.
    void setSlideEnabled(bool on);
    SlideReveal *slide() const { return m_slide; }
    HandleReorder *reorder() const { return m_handles; }
    DeckTileDelegate *tileDelegate() const { return m_delegate; }
    QRect rowRect(int row) const;

Q_SIGNALS:
    void tapped(const QJsonObject &deck);
    void optionsRequested(const QJsonObject &deck);
    void editRequested(const QJsonObject &deck);
    void archiveRequested(const QJsonObject &deck);
    void deleteRequested(const QJsonObject &deck);
    void unarchiveRequested(const QString &boxUgid);
    void dragStarted();
    void dropped(int from, int to);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makePanel(const QModelIndex &index, QWidget *parent);

    DeckTileDelegate::Kind m_kind;
    DeckTileModel *m_model;
    DeckTileDelegate *m_delegate;
    SlideReveal *m_slide;
    HandleReorder *m_handles;
    LongPress *m_longPress;
    bool m_reorder = false;
    bool m_longPressed = false;
    QPoint m_pressAt;
};
