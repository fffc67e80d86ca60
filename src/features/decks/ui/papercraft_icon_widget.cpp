/*
 * Maps an action's icon name to an origami picture each time it paints and draws that picture in
 * one tint.
 */
#include "features/decks/ui/papercraft_icon_widget.h"

#include "toolkit/icons.h"

#include <QPainter>

namespace {
// Ends in a slash because the file names are appended directly.
const QString kPaper = QStringLiteral(":/assets/images/theme/papercraft/");
} // namespace

PapercraftIconWidget::PapercraftIconWidget(QString icon, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
{
    setFixedSize(24, 24);
}

QString PapercraftIconWidget::pictureFor(const QString &icon)
{
    if (icon == QLatin1String("add"))
        return kPaper + QStringLiteral("horse-origami-paper.svg");
    if (icon == QLatin1String("style"))
        return kPaper + QStringLiteral("kangaroo-origami-paper.svg");
    if (icon == QLatin1String("settings"))
        return kPaper + QStringLiteral("butterfly-origami-paper.svg");
    return kPaper + QStringLiteral("star-origami-paper.svg");
}

void PapercraftIconWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle repeats the fixed size from the constructor and sizeHint; all three must
    // change together.
    Icons::paint(p, QRectF(0, 0, 24, 24), pictureFor(m_icon), QColor::fromRgba(kTint));
}
