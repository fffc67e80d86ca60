/*
 * Shows a title and an optional note in a column, with a large icon painted by hand above the
 * title. The layout only reserves the icon's room; paintEvent finds its place from where the title
 * label ended up. Colours are picked from the current theme at each paint, so nothing about the
 * theme is stored.
 */
#include "widgets/common/stand_in_page.h"

#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

StandInPage::StandInPage(QString icon, QString title, bool withBack, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_title(new QLabel(this))
    , m_note(new QLabel(this))
    , m_layout(new QVBoxLayout(this))
    , m_withBack(withBack)
{
    Icons::prepare({m_icon});
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(title);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->hide();
    QVBoxLayout *layout = m_layout;
    layout->setContentsMargins(16, 16, 16, 16);
    if (withBack) {
        auto *back = new QToolButton(this);
        back->setAutoRaise(true);
        back->setCursor(Qt::PointingHandCursor);
        back->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24), Qt::white, 2.0)));
        back->setIconSize(QSize(24, 24));
        // The navigator is looked up at the click, not here, where the page may not yet sit inside
        // one.
        connect(back, &QToolButton::clicked, this, [this] {
            if (Navigator *nav = Navigator::of(this))
                nav->pop();
        });
        layout->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // The stretches of 3 and 4 share the free height, so the group sits a little above the middle:
    // of 350 px, 150 go above and 200 below.
    layout->addStretch(3);
    // Holds the room for the painted icon, which starts 88 px above the title. Less than that
    // could push the icon into the back button when the page is low.
    layout->addSpacing(96);
    layout->addWidget(m_title);
    layout->addWidget(m_note);
    layout->addStretch(4);
}

void StandInPage::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString StandInPage::title() const
{
    return m_title->text();
}

void StandInPage::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

// The index count() - 1 is that of the stretch the constructor adds last, so several controls stay
// in the order they were added.
void StandInPage::addBelowNote(QWidget *widget)
{
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, widget, 0, Qt::AlignHCenter);
}

QString StandInPage::note() const
{
    return m_note->text();
}

void StandInPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
    // Without a back button no background is filled and whatever lies behind the page shows
    // through.
    if (m_withBack) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, paper ? QColor(0xFFF5F5F5) : QColor(0xFF00123E));
        g.setColorAt(1, paper ? QColor(0xFFF5F5F5) : QColor(0xFF011A53));
        p.fillRect(rect(), g);
    }
    const QColor ink = paper ? Colors::withOpacity(ThemeLooks::brown800, 0.35) : Colors::withOpacity(Qt::white, 0.22);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, paper ? Colors::withOpacity(ThemeLooks::brown800, 0.6) : Colors::withOpacity(Qt::white, 0.5));
    m_title->setPalette(pal);
    m_note->setPalette(pal);
    const QRect label = m_title->geometry();
    // 72 px high and starting 88 px above the title, the icon leaves a gap of 16 px.
    const QRectF icon(width() / 2.0 - 36, label.top() - 88, 72, 72);
    Icons::paint(p, icon, m_icon, ink);
}
