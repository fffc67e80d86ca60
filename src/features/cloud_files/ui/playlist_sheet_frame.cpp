/*
 * Gives the playlist sheets their shared paper, layout column and content-driven height.
 * Subclasses fill the column, register the scrolling part with setBody() and report its full
 * height through bodyHeight(). After each change of content they call contentChanged(), which has
 * the sheet laid out again from sizeHint().
 */
#include "features/cloud_files/ui/playlist_sheet_frame.h"

#include "toolkit/navigator.h"
#include "widgets/common/arc_spinner.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

PlaylistSheetFrame::PlaylistSheetFrame(bool isPapercraft, double share, int topPadding, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_look(MediaLook::of(isPapercraft))
    , m_share(share)
    , m_topPadding(topPadding)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(mediaDirection());
    m_column->setContentsMargins(20, 28, 20, 20);
    m_column->setSpacing(12);
}

int PlaylistSheetFrame::heightLimit() const
{
    const QWidget *w = window();
    const int windowHeight = w ? w->height() : 844;
    // In a window 800 high with a band of 100, a share of 0.85 gives 680, but 800 - 100 - 48 = 652
    // wins; a share of 0.75 gives 600 and stands. The result never drops below 160.
    int limit = int(m_share * windowHeight);
    if (m_topPadding >= 0)
        limit = qMin(limit, windowHeight - m_topPadding - 48);
    return qMax(160, limit);
}

QSize PlaylistSheetFrame::sizeHint() const
{
    // A column hint of 400 holding a body hint of 192 becomes 728 when the body wants 520, then is
    // capped by heightLimit(). A hidden body isn't in the column's hint, so nothing is swapped.
    int h = m_column->sizeHint().height();
    // A scrolling body asks for a fixed height of its own; it should get what it holds.
    if (m_body && !m_body->isHidden())
        h += bodyHeight() - m_body->sizeHint().height();
    return QSize(560, qMin(h, heightLimit()));
}

void PlaylistSheetFrame::setBody(QWidget *body)
{
    // The body must also be in the column, since sizeHint() takes its hint back out of the
    // column's.
    m_body = body;
}

QLabel *PlaylistSheetFrame::makeLabel(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent) const
{
    auto *label = new QLabel(text, parent);
    // Characters that look like markup are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(m_look.font(px, weight));
    label->setStyleSheet(m_look.inkCss(color));
    return label;
}

QLabel *PlaylistSheetFrame::makeNote(QWidget *parent) const
{
    QLabel *note = makeLabel(QString(), 14, QFont::Normal, m_look.muted(), parent);
    note->setObjectName(QStringLiteral("empty"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setContentsMargins(12, 24, 12, 24);
    return note;
}

ArcSpinner *PlaylistSheetFrame::makeSpinner(QWidget *parent) const
{
    auto *spinner = new ArcSpinner(QColor(MediaLook::kAccent), 36, 3, 4, parent);
    spinner->setObjectName(QStringLiteral("spinner"));
    return spinner;
}

void PlaylistSheetFrame::contentChanged()
{
    // The column's cached hint predates the rows just made.
    m_column->invalidate();
    // Laid out now and again on the next turn of the event loop, for size hints that settle only
    // after this call. With the sheet as context, the timer is dropped if the sheet is destroyed
    // first.
    relayoutSheet(this);
    QTimer::singleShot(0, this, [this] { relayoutSheet(this); });
}

void PlaylistSheetFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_look.paintSheet(p, rect());
    m_look.paintHandle(p, width());
}

int playlistTopPadding(const QWidget *context)
{
    Navigator *navigator = Navigator::of(context);
    // Negative tells heightLimit() to skip the band; 0 is a real band of no height and still costs
    // the 48 px margin.
    if (!navigator || !navigator->window())
        return -1;
    return navigator->mapTo(navigator->window(), QPoint(0, 0)).y();
}
