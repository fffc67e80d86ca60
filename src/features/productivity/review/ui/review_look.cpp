/*
 * Gives the review pages one shared palette and the helpers that put it on widgets. current()
 * fills a ReviewLook with the colours of the theme in force, and the builders copy those colours
 * into labels, cards and buttons, so a widget keeps what it was built with until it is built
 * again. The static helpers work without a palette: they lay out, paint, scroll and centre. A
 * screen that rebuilds its content whole pairs clear() with rebuildLater(), which folds many
 * requests into one.
 */
#include "features/productivity/review/ui/review_look.h"

#include "features/productivity/review/review_history.h"
#include "l10n/local_digits.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/bar_labels.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"
#include "widgets/common/transparent_scroll.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

ReviewLook ReviewLook::current()
{
    ReviewLook l;
    l.paper = ThemeLooks::papercraft();
    if (l.paper) {
        // Both ends are the same colour, so the gradient of paintPage comes out flat.
        l.page = l.pageEnd = QColor(0xFFF5F0E8);
        l.card = QColor(0xFFFFFBF5);
        l.border = Colors::withOpacity(ThemeLooks::brown, 0.25);
        l.text = ThemeLooks::brown800;
        l.dim = Colors::withOpacity(ThemeLooks::brown800, 0.65);
        l.faint = Colors::withOpacity(ThemeLooks::brown800, 0.4);
        l.brand = kReviewGold;
        l.sheet = QColor(0xFFFAF6F0);
    } else {
        l.page = QColor(0xFF00123E);
        l.pageEnd = QColor(0xFF011A53);
        l.card = Colors::withOpacity(Qt::white, 0.06);
        l.border = Colors::withOpacity(Qt::white, 0.12);
        l.text = Qt::white;
        l.dim = Colors::withOpacity(Qt::white, 0.65);
        l.faint = Colors::withOpacity(Qt::white, 0.4);
        l.brand = kReviewBlue;
        l.sheet = QColor(0xFF1B2838);
    }
    return l;
}

QString ReviewLook::css(const QColor &c) const
{
    // The alpha is written as a fraction with three decimals: white with an alpha of 51 out of 255
    // becomes "rgba(255,255,255,0.200)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

QLabel *ReviewLook::label(const QString &text, int pixelSize, int weight, QColor color) const
{
    auto *l = new QLabel(text);
    // Names typed by the user can end up here; as plain text, a "<b>" in one is shown and not read
    // as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(ThemeLooks::font(pixelSize, weight));
    QPalette pal = l->palette();
    // The default argument is an invalid QColor, which stands for the look's own text colour.
    pal.setColor(QPalette::WindowText, color.isValid() ? color : this->text);
    l->setPalette(pal);
    return l;
}

QLabel *ReviewLook::icon(const QString &name, int size, const QColor &color) const
{
    auto *l = new QLabel;
    l->setFixedSize(size, size);
    l->setPixmap(Icons::pixmap(name, QSizeF(size, size), color, 2.0));
    return l;
}

namespace {

// A rounded panel painted by itself, so that its name stays free for tests and its colours
// do not cascade into what it holds.
class Card : public QWidget
{
public:
    Card(QColor fill, QColor line, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_line(line)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override { ReviewLook::paintRounded(this, m_fill, m_line, 16); }

private:
    QColor m_fill;
    QColor m_line;
};

// Sets the margins of a layout from the width of the viewport it fills.
class Centring : public QObject
{
public:
    Centring(QWidget *viewport, QLayout *layout, int maxWidth, int side, int top, int bottom)
        : QObject(viewport)
        , m_layout(layout)
        , m_max(maxWidth)
        , m_side(side)
        , m_top(top)
        , m_bottom(bottom)
    {
        // The viewport may already have its size and send no further resize event, so the margins
        // are also set once here.
        viewport->installEventFilter(this);
        apply(viewport->width());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            apply(static_cast<QWidget *>(watched)->width());
        // The event is only watched; false lets the viewport handle it as usual.
        return false;
    }

private:
    void apply(int width)
    {
        // With a maximum of 720 and a side of 16, a width of 1000 gives (1000 - 720) / 2 = 140 on
        // each side; a width of 600 gives -60, so the 16 holds.
        const int side = std::max(m_side, (width - m_max) / 2);
        m_layout->setContentsMargins(side, m_top, side, m_bottom);
    }

    QLayout *m_layout;
    int m_max, m_side, m_top, m_bottom;
};

} // namespace

QString ReviewLook::signedPercent(qint64 v)
{
    return ReviewHistory::signedPercent(v, LocaleProvider::currentLanguageCode());
}

void ReviewLook::showTimeBars(BarChart *chart, BarChartSpec spec)
{
    spec.valueLabels = BarChartSpec::ValueLabels::always;
    const QString language = LocaleProvider::currentLanguageCode();
    // Bar values are doubles holding seconds; they are rounded to whole seconds before being
    // written as a clock time.
    spec.valueText = alwaysOnBarLabels([language](double v) { return localDigits(barClock(qint64(std::llround(v))), language); });
    spec.grid = false;
    chart->setSpec(spec);
}

void ReviewLook::paintRounded(QWidget *w, const QColor &fill, const QColor &line, qreal radius)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    // A 1 px pen is centred on its path, so the half pixel inset keeps the whole line inside the
    // widget.
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void ReviewLook::paintPage(QWidget *w) const
{
    QPainter p(w);
    QLinearGradient g(0, 0, 0, w->height());
    g.setColorAt(0, page);
    g.setColorAt(1, pageEnd);
    p.fillRect(w->rect(), g);
}

QVBoxLayout *ReviewLook::column(QWidget *w, int spacing)
{
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return col;
}

QHBoxLayout *ReviewLook::row(QWidget *w)
{
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

QScrollArea *ReviewLook::scrollingColumn(QWidget *column, int maxWidth, int top, int bottom, Transparency transparency)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    // These side margins hold until keepCentred, further down, works them out from the viewport's
    // width.
    centre->setContentsMargins(16, top, 16, bottom);
    centre->addWidget(column, 1);
    scroll->setWidget(holder);
    if (transparency == Transparency::sheet) {
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    } else {
        seeThroughScroll(scroll);
    }
    keepCentred(scroll->viewport(), centre, maxWidth, 16, top, bottom);
    return scroll;
}

void ReviewLook::clear(QLayout *layout)
{
    // takeAt hands the item over, so it is deleted here. The widgets wait for deleteLater because
    // the click that led here may come from one of them. Only widgets held directly by the layout
    // are reached, so a row should be added as one widget.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void ReviewLook::rebuildLater(QObject *owner, bool &pending, const std::function<void()> &rebuild)
{
    if (pending)
        return;
    pending = true;
    // `pending` is captured by reference and must live as long as `owner`, whose destruction
    // cancels the queued call. It is reset before `rebuild` runs, so that a request made during
    // the rebuild queues another one.
    QMetaObject::invokeMethod(owner, [&pending, rebuild] {
        pending = false;
        rebuild();
    }, Qt::QueuedConnection);
}

void ReviewLook::keepCentred(QWidget *viewport, QLayout *layout, int maxWidth, int side, int top, int bottom)
{
    // Nothing needs to keep the pointer: the viewport is the parent and deletes the filter with
    // itself.
    new Centring(viewport, layout, maxWidth, side, top, bottom);
}

QWidget *ReviewLook::panel(QWidget *parent) const
{
    auto *w = new Card(card, border, parent);
    // Callers cast layout() to QVBoxLayout, so the type has to stay.
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    return w;
}

QPushButton *ReviewLook::outlinedButton(const QString &text, const QString &iconName) const
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setFont(ThemeLooks::font(14, QFont::DemiBold));
    if (!iconName.isEmpty()) {
        b->setIcon(QIcon(Icons::pixmap(iconName, QSizeF(18, 18), brand, 2.0)));
        b->setIconSize(QSize(18, 18));
    }
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; border-radius: 12px; padding: 6px 14px; }"
                                    "QPushButton:disabled { color: %3; border-color: %3; }")
                         .arg(css(this->text), css(brand), css(faint)));
    return b;
}
