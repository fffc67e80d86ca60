#pragma once

#include "features/cloud_files/ui/media_sheet_look.h"

#include <QWidget>

class ArcSpinner;
class QLabel;
class QVBoxLayout;

// What the playlist sheets share: the paper, the grab handle, a column of header, body and
// footer, and a height that follows the content up to the sheet's share of the window.
class PlaylistSheetFrame : public QWidget
{
    Q_OBJECT
public:
    // `share`: the most of the window's height the sheet takes; `topPadding`: the band above
    // the screens when the sheet opened (negative: none counted).
    PlaylistSheetFrame(bool isPapercraft, double share, int topPadding, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isPapercraft() const { return m_look.papercraft; }
    const MediaLook &look() const { return m_look; }
    // The most the sheet may take at the window's present height.
    int heightLimit() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The body's wanted height, whatever the room it has now.
    virtual int bodyHeight() const = 0;
    void setBody(QWidget *body);
    // A centred note in the body's place ("No playlists yet…").
    QLabel *makeNote(QWidget *parent) const;
    QLabel *makeLabel(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent) const;
    ArcSpinner *makeSpinner(QWidget *parent) const;
    void contentChanged();

    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;

private:
    MediaLook m_look;
    double m_share;
    int m_topPadding;
};

// The area above the navigator of `context`'s window: the band kept over the screens.
int playlistTopPadding(const QWidget *context);
