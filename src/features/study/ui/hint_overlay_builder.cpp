/*
 * Paints the swipe and tap hints as a row of pictures with captions near the bottom of the card,
 * fading as the shared progress value rises. parts() works out the whole layout afresh from the
 * current size, texts and look, and both painting and drawnAreas() use it, so the reported areas
 * follow what is drawn. hintFont() serves measuring and painting alike and has to stay common to
 * both.
 */
#include "features/study/ui/hint_overlay_builder.h"

#include "config/app_fonts.h"
#include "features/study/ui/study_look.h"
#include "features/study/ui/swipe_card.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

QFont hintFont()
{
    if (StudyLook::papercraft())
        return StudyLook::font(16, QFont::Normal);
    QFont font(AppFonts::_pick(QStringLiteral("Flower")).value_or(QString()));
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

// `progress` is not owned and may be null; the hints then stay fully opaque and do not repaint on
// their own.
SwipeHintOverlay::SwipeHintOverlay(bool flipped, ProgressValue *progress, QWidget *parent)
    : QWidget(parent)
    , m_flipped(flipped)
    , m_progress(progress)
{
    setObjectName(QStringLiteral("swipeHint"));
    // Lets taps and swipes pass through to what lies beneath the hints.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayoutDirection(Qt::LeftToRight);
    if (m_progress)
        connect(m_progress, &ProgressValue::valueChanged, this, qOverload<>(&QWidget::update));
}

// The reverse of the progress: 0.25 gives 0.75. The clamp keeps values below 0 or above 1 within
// what a painter accepts.
double SwipeHintOverlay::opacity() const
{
    return std::clamp(1 - (m_progress ? m_progress->value() : 0), 0.0, 1.0);
}

void SwipeHintOverlay::setFlipped(bool flipped)
{
    m_flipped = flipped;
    update();
}

QRectF SwipeHintOverlay::band() const
{
    // An 80 pixel strip that ends 30 above the bottom edge; at a height of 600 it runs from 490 to
    // 570.
    return QRectF(0, height() - 30 - 80, width(), 80);
}

QList<SwipeHintOverlay::Part> SwipeHintOverlay::parts() const
{
    const AppLocalizations &t = CurrentTexts::of(this);
    // The %1 stays in the path as a placeholder, and base.arg() fills in the picture name for each
    // part below.
    const QString base = QStringLiteral(":/assets/icons/arrows/") + QStringLiteral("%1") + (StudyLook::papercraft() ? QStringLiteral("_black") : QString())
                         + QStringLiteral(".svg");
    const QRectF b = band();
    QList<Part> out;
    out.append({QRectF(b.left() + 20, b.top(), 120, b.height()), base.arg(QStringLiteral("left_arrow")), QSizeF(70, 40), t.hintIDontKnow(), {}, {}});
    // The tap hint is left out once the card is flipped; the two outer columns keep their places
    // because they hang on the band's edges.
    if (!m_flipped)
        out.append({QRectF(b.center().x() - 60, b.top(), 120, b.height()), base.arg(QStringLiteral("tap_icon")), QSizeF(60, 40), t.hintTap(), {}, {}});
    out.append({QRectF(b.right() - 20 - 120, b.top(), 120, b.height()), base.arg(QStringLiteral("right_arrow")), QSizeF(62, 44), t.hintIKnow(), {}, {}});
    // The picture centred over its text, the pair in the middle of the column.
    const QFontMetricsF metrics(hintFont());
    for (Part &part : out) {
        const QRectF &column = part.column;
        const double textHeight = metrics.height();
        // Picture, a gap of 5 and one text line are centred as a block: a 40 pixel picture over a
        // 20 pixel line leaves 15 of the 80, so it starts 7.5 down.
        const double top = column.top() + (column.height() - part.size.height() - 5 - textHeight) / 2;
        part.picture = QRectF(column.center().x() - part.size.width() / 2, top, part.size.width(), part.size.height());
        // A long caption may spread 20 pixels past its column on both sides, 160 in all, the same
        // width paintEvent gives the text.
        const double textWidth = std::min(metrics.horizontalAdvance(part.text), column.width() + 40);
        part.textBox = QRectF(column.center().x() - textWidth / 2, top + part.size.height() + 5, textWidth, textHeight);
    }
    return out;
}

QList<QRectF> SwipeHintOverlay::drawnAreas() const
{
    QList<QRectF> out;
    for (const Part &part : parts())
        out << part.picture.united(part.textBox);
    return out;
}

void SwipeHintOverlay::paintEvent(QPaintEvent *)
{
    const double o = opacity();
    // Once fully faded, the layout and the loading of the pictures are skipped.
    if (o <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(o);
    p.setFont(hintFont());
    p.setPen(StudyLook::papercraft() ? QColor(Qt::black) : QColor(Qt::white));
    for (const Part &part : parts()) {
        QSvgRenderer(part.svg).render(&p, part.picture);
        const QRectF &column = part.column;
        p.drawText(QRectF(column.left() - 20, part.textBox.top(), column.width() + 40, part.textBox.height()), Qt::AlignCenter, part.text);
    }
}

namespace HintOverlayBuilder {

// Gives back a widget in either case, never null: a dismissed hint becomes an empty one of zero
// size that takes no mouse input. Neither has a parent yet, so the caller must place it in one or
// delete it.
QWidget *buildSwipeHintOverlay(QWidget *, bool dismissed, bool flipped, ProgressValue *progress)
{
    if (dismissed) {
        auto *empty = new QWidget;
        empty->setAttribute(Qt::WA_TransparentForMouseEvents);
        empty->setFixedSize(0, 0);
        return empty;
    }
    return new SwipeHintOverlay(flipped, progress);
}

} // namespace HintOverlayBuilder
