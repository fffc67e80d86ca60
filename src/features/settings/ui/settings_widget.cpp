/*
 * Stacks the settings cards in one scrolling page and looks after what they share: layout
 * direction, background and the end of a text edit. The cards fill themselves; this widget sets
 * the direction, which they inherit unless they set their own, and repaints when the appearance
 * changes. Its event filter watches presses on the page and its cards and takes the focus from a
 * field inside the tab.
 */
#include "features/settings/ui/settings_widget.h"

#include "features/settings/ui/account_manager_widget.h"
#include "features/settings/ui/ai_settings_widget.h"
#include "features/settings/ui/app_settings_widget.h"
#include "features/settings/ui/legal_links_widget.h"
#include "features/settings/ui/personal_info_widget.h"
#include "features/settings/ui/settings_ui_kit.h"
#include "features/settings/ui/test_settings_widget.h"
#include "toolkit/appearance.h"
#include "widgets/common/theme_look.h"
#include "widgets/common/transparent_scroll.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

SettingsWidget::SettingsWidget(QWidget *parent)
    : QWidget(parent)
    , m_scroll(transparentScroll(this))
    , m_page(new QWidget)
{
    setObjectName(QStringLiteral("settingsTab"));
    m_page->setObjectName(QStringLiteral("settingsPage"));
    m_page->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);
    column->addWidget(new PersonalInfoWidget);
    column->addWidget(new AccountManagerWidget);
    column->addWidget(new AppSettingsWidget);
    column->addWidget(new AISettingsWidget);
    column->addWidget(new TestSettingsWidget);
    column->addWidget(new LegalLinksWidget);
    // The fixed space leaves room below the last card. The stretch takes up what is left when the
    // viewport is taller than the content, so the cards are not pulled apart.
    column->addSpacing(100);
    column->addStretch();
    m_scroll->setWidget(m_page);
    m_scroll->setWidgetResizable(true);
    // A press on the page never takes the focus on the way: the user name's check button
    // confirms the edit the field still holds.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_page->installEventFilter(this);
    // The page's layout has already made the cards its direct children, so this finds those
    // derived from SettingsCard. Cards added later, or nested deeper, would need the filter
    // installed separately.
    for (SettingsCard *card : m_page->findChildren<SettingsCard *>(QString(), Qt::FindDirectChildrenOnly))
        card->installEventFilter(this);
    Appearance::follow(this, [this] { reread(); });
    reread();
}

void SettingsWidget::reread()
{
    setLayoutDirection(ThemeLooks::direction());
    update();
}

bool SettingsWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A press on an empty part of the page takes the focus away, which ends a name edit.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_page || qobject_cast<SettingsCard *>(watched))) {
        // Only a focus widget inside this tab is cleared; a field elsewhere in the application
        // keeps its focus. The event is not consumed, so the press still reaches its target.
        if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWidget::paintEvent(QPaintEvent *)
{
    if (ThemeLooks::current() != ThemeLook::standard)
        return;
    QPainter p(this);
    // Fills the tab's own rectangle, not the page's, so the gradient stays still while the cards
    // scroll over it.
    paintSettingsGradient(p, rect());
}
