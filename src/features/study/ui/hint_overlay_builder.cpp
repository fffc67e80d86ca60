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

void paintPart(QPainter &p, const QRectF &column, const QString &svg, QSizeF picture, const QString &text, const QFont &font, QColor color)
{
    QFontMetricsF metrics(font);
    const double textHeight = metrics.height();
    const double total = picture.height() + 5 + textHeight;
    const double top = column.top() + (column.height() - total) / 2;
    QSvgRenderer renderer(svg);
    renderer.render(&p, QRectF(column.center().x() - picture.width() / 2, top, picture.width(), picture.height()));
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(column.left() - 20, top + picture.height() + 5, column.width() + 40, textHeight), Qt::AlignCenter, text);
}

} // namespace

SwipeHintOverlay::SwipeHintOverlay(bool flipped, ProgressValue *progress, QWidget *parent)
    : QWidget(parent)
    , m_flipped(flipped)
    , m_progress(progress)
{
    setObjectName(QStringLiteral("swipeHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayoutDirection(Qt::LeftToRight);
    if (m_progress)
        connect(m_progress, &ProgressValue::valueChanged, this, qOverload<>(&QWidget::update));
}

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
    return QRectF(0, height() - 30 - 80, width(), 80);
}

void SwipeHintOverlay::paintEvent(QPaintEvent *)
{
    const double o = opacity();
    if (o <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(o);
    const bool paper = StudyLook::papercraft();
    const QString suffix = paper ? QStringLiteral("_black") : QString();
    QFont font = paper ? StudyLook::font(16, QFont::Normal) : QFont(AppFonts::_pick(QStringLiteral("Flower")).value_or(QString()));
    if (!paper) {
        font.setPixelSize(16);
        font.setWeight(QFont::Normal);
    }
    const QColor color = paper ? QColor(Qt::black) : QColor(Qt::white);
    const AppLocalizations &t = CurrentTexts::of(this);
    const QRectF b = band();
    const QString base = QStringLiteral(":/assets/icons/arrows/");
    paintPart(p, QRectF(b.left() + 20, b.top(), 120, b.height()), base + QStringLiteral("left_arrow") + suffix + QStringLiteral(".svg"),
              QSizeF(70, 40), t.hintIDontKnow(), font, color);
    if (!m_flipped)
        paintPart(p, QRectF(b.center().x() - 60, b.top(), 120, b.height()), base + QStringLiteral("tap_icon") + suffix + QStringLiteral(".svg"),
                  QSizeF(60, 40), t.hintTap(), font, color);
    paintPart(p, QRectF(b.right() - 20 - 120, b.top(), 120, b.height()), base + QStringLiteral("right_arrow") + suffix + QStringLiteral(".svg"),
              QSizeF(62, 44), t.hintIKnow(), font, color);
}

namespace HintOverlayBuilder {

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
