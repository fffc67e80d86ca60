#include "features/decks/ui/tablet_deck_menu.h"

#include "features/decks/ui/deck_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "utils/colors.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

constexpr int kRowHeight = 44;
constexpr int kIcon = 20;
constexpr int kPad = 14;

// Draws the menu as the deck's card: its own fill, border and rows with tinted icons.
class MenuStyle : public QProxyStyle
{
public:
    explicit MenuStyle(bool paper)
        : m_paper(paper)
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuVMargin:
            return 6;
        case PM_MenuHMargin:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_MenuItem) {
            const auto *item = static_cast<const QStyleOptionMenuItem *>(option);
            const int text = QFontMetrics(item->font).horizontalAdvance(item->text);
            return QSize(qMax(200, kPad + kIcon + 12 + text + kPad + 8), kRowHeight);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *p,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(m_paper ? Colors::withOpacity(DeckLook::paperPeru, 0.5) : Colors::withOpacity(DeckLook::navyBorder, 0.6), 1));
            p->setBrush(m_paper ? DeckLook::paperCream : DeckLook::navyCard);
            p->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            p->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, p, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *p, const QWidget *widget) const override
    {
        if (element != CE_MenuItem) {
            QProxyStyle::drawControl(element, option, p, widget);
            return;
        }
        const auto *item = static_cast<const QStyleOptionMenuItem *>(option);
        const auto *menu = qobject_cast<const QMenu *>(widget);
        const QAction *action = menu ? menu->actionAt(item->rect.center()) : nullptr;
        const QColor tint = action ? action->property("tint").value<QColor>() : QColor(Qt::white);
        const bool destructive = action && action->property("destructive").toBool();
        const QColor ink = destructive ? tint : (m_paper ? QColor(0xFF5D4E37) : QColor(Qt::white));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (item->state & State_Selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(m_paper ? Colors::withOpacity(DeckLook::paperBrown, 0.08) : Colors::withOpacity(Qt::white, 0.08));
            p->drawRoundedRect(QRectF(item->rect).adjusted(6, 2, -6, -2), 8, 8);
        }
        const bool rtl = item->direction == Qt::RightToLeft;
        const QRect r = item->rect;
        const QRectF icon(rtl ? r.right() - kPad - kIcon : r.left() + kPad, r.center().y() - kIcon / 2.0 + 1, kIcon, kIcon);
        if (action)
            Icons::paint(*p, icon, action->property("icon").toString(), tint);
        p->setFont(item->font);
        p->setPen(ink);
        const QRectF text(rtl ? r.left() + kPad : icon.right() + 12, r.top(), r.width() - kPad * 2 - kIcon - 12, r.height());
        p->drawText(text, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                    item->text);
        p->restore();
    }

private:
    bool m_paper;
};

} // namespace

namespace TabletDeckMenu {

QMenu *make(QWidget *parent, bool papercraft)
{
    const AppLocalizations &texts = CurrentTexts::of(parent);
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("tabletDeckMenu"));
    auto *style = new MenuStyle(papercraft);
    style->setParent(menu);
    menu->setStyle(style);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setLayoutDirection(DeckLook::direction());
    menu->setFont(papercraft ? DeckLook::font(15, QFont::Medium) : DeckLook::font(15, QFont::Medium));
    const struct {
        const char *value;
        const char *icon;
        QString label;
        QColor tint;
        bool destructive;
    } entries[] = {
        {"edit", "round/edit", texts.boxEditBox(), QColor(0xFF9F7DFF), false},
        {"move", "round/folder", texts.folderMoveToFolder(), QColor(0xFF6366F1), false},
        {"archive", "round/archive", texts.boxArchiveBox(), QColor(0xFF33C659), false},
        {"delete", "round/delete", texts.boxDeleteBox(), QColor(0xFFFF3B30), true},
    };
    for (const auto &e : entries) {
        // Titles and labels are plain: "&" in a label is no shortcut mark.
        QString label = e.label;
        label.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *action = menu->addAction(label);
        action->setData(QString::fromLatin1(e.value));
        action->setProperty("icon", QString::fromLatin1(e.icon));
        action->setProperty("tint", e.tint);
        action->setProperty("destructive", e.destructive);
    }
    return menu;
}

void popup(QMenu *menu, QPoint globalPosition)
{
    Haptics::selectionClick();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

} // namespace TabletDeckMenu
