#include "features/decks/ui/tablet_box_list_panel.h"

#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QPainter>

TabletBoxListPanel::TabletBoxListPanel(std::optional<QJsonObject> selected, Picked onPicked,
                                       std::function<void()> onChanged, std::function<void(QJsonObject)> onEdited,
                                       QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(selected))
    , m_onPicked(std::move(onPicked))
    , m_onChanged(std::move(onChanged))
    , m_onEdited(std::move(onEdited))
{
    setFixedWidth(320);
}

void TabletBoxListPanel::refresh()
{
    ++m_refreshes;
}

void TabletBoxListPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
    p.fillRect(rect(), paper ? Colors::withOpacity(ThemeLooks::brown, 0.04) : Colors::withOpacity(Qt::white, 0.03));
    p.fillRect(QRectF(width() - 1, 0, 1, height()),
               paper ? Colors::withOpacity(ThemeLooks::brown, 0.12) : Colors::withOpacity(Qt::white, 0.08));
}
