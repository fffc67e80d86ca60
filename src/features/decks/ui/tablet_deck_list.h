#pragma once

#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QTimer>

#include "widgets/common/theme_video_player.h"

class DesktopReorderDragListener;
class QVariantAnimation;
class TabletDeckModel;


// The tablet panel's deck list: a virtualised list whose delegate paints the deck tiles (or
// the archived rows). The open deck's tile plays its subject's clip on the anime and fantasy
// looks; in the reorderable mode a tile is dragged by itself once the pointer passed its slop.
class TabletDeckList : public QListView
{
    Q_OBJECT
public:
    enum class Mode { decks, reorderable, archived };
    static constexpr int kTileHeight = 170;
    static constexpr int kArchivedHeight = 60;
    static constexpr int kGap = 12;
    static constexpr int kSide = 16;
    static constexpr int kLongPressMs = 500;

    explicit TabletDeckList(QWidget *parent = nullptr);

    void setDecks(QList<QJsonObject> decks, Mode mode);
    // The open deck's tile takes its stronger shadow (and, on the default look, its border)
    // over 200 ms while the tile it leaves gives them back.
    void setOpenDeck(const QString &boxUgid);
    static constexpr int kDecorationMs = 200;
    // How far the tile of `boxUgid` wears the open deck's decoration, 0 to 1.
    qreal openness(const QString &boxUgid) const;
    const QList<QJsonObject> &decks() const;
    Mode mode() const { return m_mode; }
    QStringList titles() const;
    // The card's rectangle of a row, in the viewport.
    QRect cardRect(int row) const;
    // The restore button of an archived row, in the viewport.
    QRect restoreRect(int row) const;
    // What the tile of a row shows as its picture: "picture", "loading" or "placeholder".
    QString artShown(int row) const;
    // The clip of the open deck's tile, when one plays.
    ThemeVideoPlayer *clip() const { return m_clip; }
    DesktopReorderDragListener *reorder() const { return m_reorder; }

Q_SIGNALS:
    void deckTapped(const QJsonObject &deck);
    void menuRequested(const QJsonObject &deck, QPoint globalPosition);
    void longPressed(const QJsonObject &deck);
    void restoreTapped(const QJsonObject &deck);
    void reordered(int oldIndex, int newIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeClip();
    int rowOfOpenDeck() const;

    TabletDeckModel *m_model;
    DesktopReorderDragListener *m_reorder;
    Mode m_mode = Mode::decks;
    QString m_open;
    QString m_wasOpen;
    QVariantAnimation *m_openFade;
    QPointer<ThemeVideoPlayer> m_clip;
    QPointer<QWidget> m_clipHolder;
    QTimer m_longPress;
    QPoint m_pressAt;
    int m_pressRow = -1;
    bool m_longPressFired = false;
    QVariantAnimation *m_lift;
};
