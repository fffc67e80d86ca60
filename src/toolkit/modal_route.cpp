/*
 * Shows a panel over a scrim and drives both from one progress value. Each transition step sets
 * the progress, which places the content at panelRectAt and repaints the scrim and the panel's
 * background; the subclasses supply the rectangle and the motion, a sheet sliding and a dialog
 * fading. The show functions push such a route on the navigator and wait for its result.
 */
#include "toolkit/modal_route.h"

#include "toolkit/navigator.h"
#include "utils/colors.h"
#include "utils/diag.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The height a panel asks for at a width, within its own minimum and maximum.
int wantedHeight(const QWidget *content, int width)
{
    const int hint = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return qBound(content->minimumHeight(), hint, content->maximumHeight());
}

QSize wantedSize(const QWidget *content)
{
    return content->sizeHint().expandedTo(content->minimumSize()).boundedTo(content->maximumSize());
}

} // namespace

ModalRoute::ModalRoute(QWidget *content, bool dismissible, QColor barrierColor, const QString &name)
    : Route(content, name)
    , m_dismissible(dismissible)
    , m_barrier(barrierColor)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ModalRoute::dismiss()
{
    close(QVariant());
}

void ModalRoute::setProgress(double progress)
{
    m_progress = progress;
    layoutContent();
    update();
}

void ModalRoute::layoutContent()
{
    if (QWidget *c = content())
        c->setGeometry(panelRectAt(m_progress));
}

void ModalRoute::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colors::withOpacity(m_barrier, m_progress));
    painter.setRenderHint(QPainter::Antialiasing);
    paintPanelBackground(painter, panelRectAt(m_progress));
}

// Remembered so that a click counts as a dismissal only when it both starts and ends on the scrim;
// a drag out of the panel does not close it. Accepting the event keeps it from going on to the
// parent widget.
void ModalRoute::mousePressEvent(QMouseEvent *event)
{
    m_pressOnScrim = !panelRect().contains(event->position().toPoint());
    event->accept();
}

void ModalRoute::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onScrim = !panelRect().contains(event->position().toPoint());
    if (m_pressOnScrim && onScrim && m_dismissible && isCurrent())
        dismiss();
    m_pressOnScrim = false;
    event->accept();
}

void ModalRoute::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dismissible && isCurrent()) {
        dismiss();
        event->accept();
        return;
    }
    Route::keyPressEvent(event);
}

bool ModalRoute::focusNextPrevChild(bool next)
{
    // Tab stays inside the panel: the screen below is not reachable while the scrim is up.
    QWidget *start = QApplication::focusWidget();
    // With the focus elsewhere or nowhere, the walk starts at the route itself.
    if (!start || !isAncestorOf(start))
        start = this;
    QWidget *w = start;
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            break;
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // True even when nothing was found, or Qt would go looking outside the panel.
    return true;
}

// The base is built before m_options, so it reads the options before they are moved from.
BottomSheetRoute::BottomSheetRoute(QWidget *content, SheetOptions options)
    : ModalRoute(content, options.isDismissible, options.barrierColor, options.name)
    , m_options(std::move(options))
{
}

QRect BottomSheetRoute::panelRect() const
{
    const int w = qMin(width(), m_options.maxWidth);
    // In a window 800 high the sheet gets at most 450 unless it is scroll controlled.
    const int maxHeight = m_options.isScrollControlled ? height() : height() * 9 / 16;
    int h = 0;
    if (QWidget *c = content())
        h = wantedHeight(c, w);
    // Content without a wish for height takes all that is allowed.
    if (h <= 0)
        h = maxHeight;
    h = qBound(0, h, maxHeight);
    return QRect((width() - w) / 2, height() - h, w, h);
}

QRect BottomSheetRoute::panelRectAt(double progress) const
{
    const QRect r = panelRect();
    // At progress 0 the panel lies just below the bottom edge, at 1 in place; a 400 high one at
    // 0.25 is 300 down.
    return r.translated(0, qRound((1.0 - progress) * r.height()));
}

void BottomSheetRoute::paintPanelBackground(QPainter &painter, const QRect &panel)
{
    const QColor color = m_options.backgroundColor.value_or(palette().color(QPalette::Window));
    if (color.alpha() == 0)
        return;
    constexpr qreal radius = 28;
    QPainterPath path;
    // Made taller by the radius so that the lower rounded corners fall below the route's edge and
    // only the top ones show.
    path.addRoundedRect(QRectF(panel).adjusted(0, 0, 0, radius), radius, radius);
    painter.fillPath(path, color);
}

void BottomSheetRoute::animateIn()
{
    runTransition(
        250, true, [this](double t) { setProgress(t); }, [this] { Q_EMIT entered(); });
}

void BottomSheetRoute::animateOut(std::function<void()> done)
{
    runTransition(
        200, false, [this](double t) { setProgress(t); }, std::move(done));
}

DialogRoute::DialogRoute(QWidget *content, DialogOptions options)
    : ModalRoute(content, options.barrierDismissible, options.barrierColor, options.name)
{
}

QRect DialogRoute::panelRect() const
{
    // Leaves 40 at each side and 24 above and below; a 400x600 window gives 320x552. The panel is
    // at least 280 wide unless that room is narrower.
    const QSize room(qMax(0, width() - 80), qMax(0, height() - 48));
    QSize size = content() ? wantedSize(content()) : QSize();
    size = size.expandedTo(QSize(qMin(280, room.width()), 0)).boundedTo(room);
    // A narrower window wraps the panel's text onto more lines: it is as tall as they need.
    if (content() && content()->hasHeightForWidth())
        size.setHeight(qMin(room.height(), qMax(size.height(), wantedHeight(content(), size.width()))));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// Fades the content with an opacity effect made here and marked by the tavoraFade property;
// content that brings its own effect keeps it and appears without the fade.
void DialogRoute::fade(double progress)
{
    setProgress(progress);
    QWidget *c = content();
    if (!c)
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(c->graphicsEffect());
    if (progress >= 1.0) {
        // Dropped once fully shown, so the content paints directly again; setting null also
        // deletes the effect. A later fade out makes a new one.
        if (effect && effect->property("tavoraFade").toBool())
            c->setGraphicsEffect(nullptr);
        return;
    }
    if (!c->graphicsEffect()) {
        effect = new QGraphicsOpacityEffect(c);
        effect->setProperty("tavoraFade", true);
        c->setGraphicsEffect(effect);
    }
    if (effect && effect->property("tavoraFade").toBool())
        effect->setOpacity(progress);
}

void DialogRoute::animateIn()
{
    runTransition(
        150, true, [this](double t) { fade(t); }, [this] { Q_EMIT entered(); });
}

void DialogRoute::animateOut(std::function<void()> done)
{
    runTransition(
        150, false, [this](double t) { fade(t); }, std::move(done));
}

QCoro::Task<QVariant> showModalBottomSheet(QWidget *context, QWidget *sheet, SheetOptions options)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator) {
        Diag::line(QStringLiteral("[Navigator] no navigator, sheet dropped"));
        // The sheet is passed in with ownership, so it is deleted here; the caller gets the same
        // invalid result as from a dismissal.
        delete sheet;
        co_return QVariant();
    }
    co_return co_await navigator->push(new BottomSheetRoute(sheet, std::move(options)));
}

QCoro::Task<QVariant> showAppDialog(QWidget *context, QWidget *dialog, DialogOptions options)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator) {
        Diag::line(QStringLiteral("[Navigator] no navigator, dialog dropped"));
        delete dialog;
        co_return QVariant();
    }
    co_return co_await navigator->push(new DialogRoute(dialog, std::move(options)));
}
