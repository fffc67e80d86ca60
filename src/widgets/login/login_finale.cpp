/*
 * Paints a logo with two lines of text beneath it as one centred group that fades and grows with a
 * progress value. It has no timer of its own: the owner drives it through setProgress(), and each
 * setter asks for a repaint. sizeHint() works from nominal line heights, while paintEvent()
 * measures the real fonts.
 */
#include "widgets/login/login_finale.h"

#include "utils/colors.h"
#include "widgets/login/entry_art.h"

#include <QPainter>

LoginFinale::LoginFinale(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoginFinale::setTexts(const QString &closing, const QString &appName, const QString &languageCode)
{
    m_closing = closing;
    m_appName = appName;
    m_language = languageCode;
    updateGeometry();
    update();
}

void LoginFinale::setScale(double scale)
{
    m_scale = scale;
    updateGeometry();
    update();
}

void LoginFinale::setProgress(double progress)
{
    m_progress = progress;
    update();
}

QSize LoginFinale::sizeHint() const
{
    const double s = m_scale;
    // At scale 1 the height is 84 + 20 + 30 + 8 + 22 = 164. The width stays at 320 until 120 x
    // scale exceeds it.
    return QSize(qRound(qMax(120 * s, 320.0)), qRound(84 * s + 20 * s + 30 * s + 8 * s + 22 * s));
}

void LoginFinale::paintEvent(QPaintEvent *)
{
    if (m_progress <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_progress);
    // A progress of 0.5 gives a size of 0.9.
    const double grow = 0.8 + 0.2 * m_progress;
    const double s = m_scale;
    const QFont closingFont = EntryArt::font(m_language, 20 * s, QFont::DemiBold, 0.5);
    const QFont nameFont = EntryArt::font(m_language, 14 * s, QFont::Light, 1.0);
    const double closingHeight = QFontMetricsF(closingFont).height();
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double logoWidth = 120 * s;
    // The divisor is 10:7, the logo's own proportions, so a width of 120 gives a height of 84 and
    // paintLogo() fills its box.
    const double logoHeight = logoWidth / 1.4285714285714286;
    const double total = logoHeight + 20 * s + closingHeight + 8 * s + nameHeight;

    // With the origin in the middle before scaling, the group grows from the widget's centre and
    // the stack can begin at -total / 2.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(grow, grow);
    double y = -total / 2;
    EntryArt::paintLogo(p, QRectF(-logoWidth / 2, y, logoWidth, logoHeight));
    y += logoHeight + 20 * s;
    p.setFont(closingFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(-width() / 2.0, y, width(), closingHeight), Qt::AlignHCenter | Qt::AlignTop, m_closing);
    y += closingHeight + 8 * s;
    p.setFont(nameFont);
    p.setPen(Colors::withOpacity(Qt::white, 0.7));
    p.drawText(QRectF(-width() / 2.0, y, width(), nameHeight), Qt::AlignHCenter | Qt::AlignTop, m_appName);
}
