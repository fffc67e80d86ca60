/*
 * Builds the popup menu of deck actions and shows it at a point on the screen. The menu is a QMenu
 * with a transparent style that paints its own rounded card, and its entries are QWidgetActions
 * whose widgets draw icon and label themselves. A click on a row triggers the row's action and
 * then closes the menu, so a caller learns the choice from the action and its data. Building and
 * showing are separate steps, which leaves room to connect to the actions in between.
 */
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
#include <QMouseEvent>
#include <QPointer>
#include <QWidgetAction>

namespace {

constexpr int kRowHeight = 44;
constexpr int kIcon = 20;
constexpr int kPad = 14;

// The menu drawn as the deck's card; its rows draw themselves.
class DeckMenu : public QMenu
{
public:
    DeckMenu(bool paper, QWidget *parent)
        : QMenu(parent)
        , m_paper(paper)
    {
        // The background must stay transparent, since the base class paints after the card and
        // would otherwise cover it. The 6 px padding keeps the first and last row off the card's
        // rounded corners.
        setStyleSheet(QStringLiteral("QMenu { background: transparent; border: none; padding: 6px 0; }"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter lives in its own block so that it has ended before QMenu::paintEvent
            // opens another one on the same widget.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(m_paper ? Colors::withOpacity(DeckLook::paperPeru, 0.5) : Colors::withOpacity(DeckLook::navyBorder, 0.6), 1));
            p.setBrush(m_paper ? DeckLook::paperCream : DeckLook::navyCard);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        }
        QMenu::paintEvent(event);
    }

private:
    bool m_paper;
};

// One entry: its tinted icon and its label; the destructive one is written in its red.
class MenuRow : public QWidget
{
public:
    MenuRow(QWidgetAction *action, QString icon, QColor tint, bool destructive, bool paper, QWidget *parent)
        : QWidget(parent)
        , m_action(action)
        , m_icon(std::move(icon))
        , m_tint(tint)
        , m_ink(destructive ? tint : (paper ? QColor(0xFF5D4E37) : QColor(Qt::white)))
        , m_paper(paper)
    {
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kRowHeight);
    }
    QSize sizeHint() const override
    {
        // Everything but the label takes 14 + 20 + 12 + 14 + 8 = 68 px, so a 150 px label asks for
        // 218 px while a 100 px one gets the minimum of 200.
        return QSize(qMax(200, kPad + kIcon + 12 + QFontMetrics(font()).horizontalAdvance(m_action->text()) + kPad + 8),
                     kRowHeight);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // Triggering runs whatever is connected to the action, which may delete the menu and this
        // row with it. After the trigger only the local guarded pointer is read, no member. The
        // close is explicit because triggering an action from code does not close its menu.
        QPointer<QWidget> menu = parentWidget();
        m_action->trigger();
        if (menu)
            menu->close();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_paper ? Colors::withOpacity(DeckLook::paperBrown, 0.08) : Colors::withOpacity(Qt::white, 0.08));
            p.drawRoundedRect(QRectF(rect()).adjusted(6, 2, -6, -2), 8, 8);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // In a 200 px row the icon spans 14 to 34 and the text 46 to 186; right to left, the icon
        // spans 166 to 186 and the text 14 to 154.
        const QRectF icon(rtl ? width() - kPad - kIcon : kPad, height() / 2.0 - kIcon / 2.0, kIcon, kIcon);
        Icons::paint(p, icon, m_icon, m_tint);
        p.setFont(font());
        p.setPen(m_ink);
        const QRectF text(rtl ? kPad : icon.right() + 12, 0, width() - kPad * 2 - kIcon - 12, height());
        // AlignAbsolute stops Qt from swapping left and right by itself in a right-to-left layout,
        // as the side is already chosen here.
        p.drawText(text, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                   m_action->text());
    }

private:
    QWidgetAction *m_action;
    QString m_icon;
    QColor m_tint;
    QColor m_ink;
    bool m_paper;
};

} // namespace

namespace TabletDeckMenu {

QMenu *make(QWidget *parent, bool papercraft)
{
    const AppLocalizations &texts = CurrentTexts::of(parent);
    auto *menu = new DeckMenu(papercraft, parent);
    menu->setObjectName(QStringLiteral("tabletDeckMenu"));
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setLayoutDirection(DeckLook::direction());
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
        auto *action = new QWidgetAction(menu);
        // The row measures and paints the action's text, so it is set before the row exists.
        action->setText(e.label);
        action->setData(QString::fromLatin1(e.value));
        auto *row = new MenuRow(action, QString::fromLatin1(e.icon), e.tint, e.destructive, papercraft, menu);
        row->setFont(DeckLook::font(15, QFont::Medium));
        // The row must be the default widget before addAction, because the menu requests an
        // action's widget as it is added. The action owns the row from here on.
        action->setDefaultWidget(row);
        menu->addAction(action);
    }
    return menu;
}

void popup(QMenu *menu, QPoint globalPosition)
{
    Haptics::selectionClick();
    // Closing deletes the menu, so a caller must not keep a plain pointer to it. QMenu::popup
    // returns at once, and the choice arrives later through the action.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

} // namespace TabletDeckMenu
