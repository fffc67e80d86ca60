#include "features/card_editing/ui/card_editing_look.h"

#include "config/app_fonts.h"
#include "widgets/common/theme_look.h"

#include <QPainter>
#include <QVariantAnimation>

namespace CardEditingLook {

QFont cardFont(qreal pixelSize)
{
    QFont f;
    const std::optional<QString> family = papercraft()
        ? AppFonts::_pick(rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LucidaGrande"))
        : AppFonts::card();
    QStringList families;
    if (family)
        families << *family;
    families << AppFonts::cardArabic();
    f.setFamilies(families);
    f.setPixelSize(int(pixelSize));
    return f;
}

QColor cardBackground()
{
    return papercraft() ? QColor(0xFFFFFAF0) : navy;
}

} // namespace CardEditingLook

CardSpinner::CardSpinner(QColor color, int diameter, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void CardSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.drawArc(r, int(-m_turn->currentValue().toDouble() * 16), 270 * 16);
}

void CardSpinner::showEvent(QShowEvent *)
{
    m_turn->start();
}

void CardSpinner::hideEvent(QHideEvent *)
{
    m_turn->stop();
}
