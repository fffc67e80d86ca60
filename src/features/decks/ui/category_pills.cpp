#include "features/decks/ui/category_pills.h"

#include "features/decks/ui/deck_sheet_style.h"
#include "widgets/common/theme_look.h"

namespace {

constexpr int kGap = 8;

using DeckSheetStyle::rgba;

} // namespace

CategoryPills::CategoryPills(const QStringList &keys, const QStringList &titles, bool wrap, qreal unselectedAlpha,
                             const DeckEditorPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_wrap(wrap)
    , m_alpha(unselectedAlpha)
    , m_palette(palette)
{
    for (int i = 0; i < keys.size(); ++i) {
        auto *pill = new QPushButton(titles.value(i), this);
        pill->setObjectName(keys.at(i));
        pill->setCursor(Qt::PointingHandCursor);
        pill->setFixedHeight(36);
        const QString key = keys.at(i);
        connect(pill, &QPushButton::clicked, this, [this, key] { Q_EMIT tapped(key); });
        m_pills << pill;
    }
    setSelected(QString());
}

void CategoryPills::setSelected(const QString &key)
{
    const ThemeLook look = m_palette.papercraft ? ThemeLook::papercraft : ThemeLook::standard;
    for (int i = 0; i < m_pills.size(); ++i) {
        const bool on = m_keys.at(i) == key;
        QColor back = on ? m_palette.accent : m_palette.primary;
        if (!on)
            back.setAlphaF(m_alpha);
        const QFont font = ThemeLooks::labelFont(look, 14, on ? QFont::DemiBold : QFont::Normal);
        m_pills.at(i)->setFont(font);
        m_pills.at(i)->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px;"
                                                    " padding: 0 16px; min-height: 0; %3}")
                                         .arg(rgba(back), rgba(on ? QColor(Qt::white) : m_palette.secondaryText),
                                              DeckSheetStyle::font(font)));
        m_pills.at(i)->setChecked(on);
        m_pills.at(i)->adjustSize();
    }
    place(width(), true);
    updateGeometry();
}

QPushButton *CategoryPills::pill(const QString &key) const
{
    const qsizetype i = m_keys.indexOf(key);
    return i < 0 ? nullptr : m_pills.at(i);
}

int CategoryPills::heightForWidth(int width) const
{
    return place(width, false);
}

QSize CategoryPills::sizeHint() const
{
    int w = 0;
    for (QPushButton *p : m_pills)
        w += p->sizeHint().width() + kGap;
    return {qMax(0, w - kGap), 36};
}

QSize CategoryPills::minimumSizeHint() const
{
    return m_wrap ? QSize(0, 36) : sizeHint();
}

void CategoryPills::resizeEvent(QResizeEvent *)
{
    place(width(), true);
}

int CategoryPills::place(int width, bool apply) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    for (QPushButton *p : m_pills) {
        const int w = p->sizeHint().width();
        if (m_wrap && x > 0 && x + w > width) {
            x = 0;
            y += 36 + kGap;
        }
        if (apply)
            p->setGeometry(rtl ? width - x - w : x, y, w, 36);
        x += w + kGap;
    }
    return y + 36;
}
