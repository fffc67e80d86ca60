#pragma once

#include "features/notebooks/note_item_rules.h"
#include "features/notebooks/ui/note_look.h"
#include "models/note.h"
#include "models/note_folder.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <optional>

class AnimationController;
class IdlePausableLoops;
class NoteList;

// One note's card as the list shows it: the note, its folder as the list found it, its badges
// and what they were made from.
struct NoteCard {
    Note note;
    std::optional<NoteFolder> folder;
    QList<NoteItemRules::Badge> badges;
    QString signature;

    bool processing() const;
};

// The cards of the notes shown, in the notes' state order.
class NoteListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    enum class Change { none, looks, rows };
    // The same notes in the same order are changed in place (looks, or none when no card shows
    // anything new); anything else starts over (rows).
    Change setCards(QList<NoteCard> cards);
    const QList<NoteCard> &cards() const { return m_cards; }
    int rowOf(const QString &noteUgid) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<NoteCard> m_cards;
};

// Paints a note's card: the icon tile, the title on one line, the badge line flowing onto
// further lines (folder, subject, type, then the spinner or the error mark) and the more
// button, mirrored in right to left.
class NoteCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kGap = 10;
    static constexpr int kTile = 48;
    static constexpr int kBadgeMax = 60;
    static constexpr int kSpinner = 14;

    explicit NoteCardDelegate(NoteList *list);

    void setLook(const NoteLook &look);
    const NoteLook &look() const { return m_look; }
    // The card within its row, its more button and its spinner, in the viewport's coordinates.
    QRect cardRect(const QRect &row) const;
    QRect moreRect(const QRect &row) const;
    QRect spinnerRect(const QRect &row, const NoteCard &card) const;
    // The card's height for a width.
    int cardHeight(const NoteCard &card, int width) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Placed {
        const NoteItemRules::Badge *badge;
        QRectF box;
        QString text;
    };
    struct Height {
        int width = 0;
        QString signature;
        int height = 0;
    };
    QRectF textArea(const QRectF &card) const;
    QList<Placed> placeBadges(const NoteCard &card, const QRectF &area, qreal top) const;
    qreal badgeLines(const NoteCard &card, qreal width) const;
    qreal titleTop(const NoteCard &card, const QRectF &box) const;
    void paintBadges(QPainter *p, const NoteCard &card, const QRectF &area, qreal top) const;
    void paintTile(QPainter *p, const NoteCard &card, const QRectF &tile) const;

    NoteList *m_list;
    NoteLook m_look;
    QFont m_titleFont;
    QFont m_badgeFont;
    mutable QHash<QString, Height> m_heights;
};

// The notebooks tab's list of note cards, painted only where they show. A tap on a card opens
// its note, on its more button (or a right click, or the menu key on the current card) asks for
// its actions (the menu key and Shift+F10 on the current card too); Up and Down move through
// the cards, Return or Space opens the current one.
class NoteList : public QListView
{
    Q_OBJECT
public:
    static constexpr int kBottomPx = 90;

    explicit NoteList(QWidget *parent = nullptr);

    void setLook(const NoteLook &look);
    // The notes shown, kept where the list was scrolled to.
    void setCards(QList<NoteCard> cards);
    const QList<NoteCard> &cards() const { return m_model->cards(); }
    QStringList titles() const;
    // Where a note's card and its more button are in the viewport; empty for a note not shown.
    QRect cardRect(const QString &noteUgid) const;
    QRect moreRect(const QString &noteUgid) const;
    QModelIndex indexOf(const QString &noteUgid) const;
    // What the card's tile shows: "icon", "book", or "loading" while its icon is on its way.
    QString iconState(const QString &noteUgid) const;
    // The turn of the cards' spinners, 0 to 1.
    double spinnerTurn() const;
    bool spinning() const;
    bool keyboardFocus() const { return m_keyboardFocus; }
    bool moreHovered(const QModelIndex &index) const { return index.isValid() && index == m_moreHover; }

Q_SIGNALS:
    void opened(const QString &noteUgid);
    void actionsAsked(const QString &noteUgid);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    QString idAt(const QModelIndex &index) const;
    void setMoreHover(const QModelIndex &index);
    void updateSpinner();
    void repaintIcon(const QString &address);

    NoteListModel *m_model;
    NoteCardDelegate *m_delegate;
    AnimationController *m_turn;
    IdlePausableLoops *m_loops;
    QPersistentModelIndex m_pressed;
    bool m_pressedMore = false;
    QPersistentModelIndex m_moreHover;
    bool m_keyboardFocus = false;
};
