/*
 * Tells assistive technology what three custom-drawn focus widgets are and what they currently
 * show. install() registers focusFactory() with Qt, which calls it with a class name and an object
 * when it needs an interface. The factory wraps a matching widget in one of the classes here, and
 * these read the widget at each query, so they hold no copy that could go stale.
 */
#include "features/productivity/focus/ui/focus_accessible.h"

#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_views.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class TileAccessible : public QAccessibleWidget
{
public:
    explicit TileAccessible(FocusTimerTile *tile)
        : QAccessibleWidget(tile, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *tile = static_cast<const FocusTimerTile *>(widget());
        switch (t) {
        case QAccessible::Name:
            // An accessible name set on the tile wins; without one its title is read out.
            return tile->accessibleName().isEmpty() ? tile->title() : tile->accessibleName();
        case QAccessible::Value:
            return tile->clockText();
        case QAccessible::Description:
            return tile->stateText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Starts from the base state, so what Qt reports for any widget is kept and the selection
        // is added to it.
        s.selectable = true;
        s.selected = static_cast<const FocusTimerTile *>(widget())->isSelected();
        return s;
    }

    // This list replaces the base class's list, so press is the one action offered, and doAction()
    // ignores other names.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        // Emits the tile's own signal, so a press from assistive technology reaches the slots
        // connected to opened(). A disabled tile does nothing.
        if (name == pressAction() && widget()->isEnabled())
            Q_EMIT static_cast<FocusTimerTile *>(widget())->opened();
    }
};

class ClockAccessible : public QAccessibleWidget
{
public:
    explicit ClockAccessible(FocusClockText *clock)
        : QAccessibleWidget(clock, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The displayed time itself serves as the name, so a screen reader speaks the current
        // clock.
        if (t == QAccessible::Name)
            return static_cast<const FocusClockText *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

// The round dots are one picture with one label.
class DotsAccessible : public QAccessibleWidget
{
public:
    explicit DotsAccessible(FocusRoundDots *dots)
        : QAccessibleWidget(dots, QAccessible::StaticText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

QAccessibleInterface *focusFactory(const QString &key, QObject *object)
{
    // The cast confirms the type behind the class name; the static_casts in the classes above rely
    // on it.
    if (key == QLatin1String("FocusTimerTile"))
        if (auto *tile = qobject_cast<FocusTimerTile *>(object))
            return new TileAccessible(tile);
    if (key == QLatin1String("FocusClockText"))
        if (auto *clock = qobject_cast<FocusClockText *>(object))
            return new ClockAccessible(clock);
    if (key == QLatin1String("FocusRoundDots"))
        if (auto *dots = qobject_cast<FocusRoundDots *>(object))
            return new DotsAccessible(dots);
    // Null tells Qt that this factory has no interface for the object, leaving other widgets to
    // their usual handling.
    return nullptr;
}

} // namespace

namespace FocusAccessible {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(focusFactory);
}

} // namespace FocusAccessible
