#include "features/progress/ui/gamification_screen.h"

#include "platform/preferences.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

GamificationScreen::GamificationScreen(QWidget *parent)
    : QWidget(parent)
    , m_stars(new QLabel(this))
{
    auto *back = new QToolButton(this);
    back->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24), Qt::white, devicePixelRatioF())));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    m_stars->setAlignment(Qt::AlignCenter);
    m_stars->setTextFormat(Qt::PlainText);
    m_stars->setStyleSheet(QStringLiteral("color: #FBBF24; font-size: 40px; font-weight: 700;"));
    m_stars->setText(QStringLiteral("★ %1").arg(Preferences::instance().getInt(QStringLiteral("user_stars")).value_or(0)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    layout->addWidget(m_stars);
    layout->addStretch();
}

void GamificationScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF00123E));
    g.setColorAt(1, QColor(0xFF011A53));
    p.fillRect(rect(), g);
}
