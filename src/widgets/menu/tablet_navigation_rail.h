#pragma once

#include "toolkit/paint_effects.h"

#include <QGradientStops>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class AnimationController;
class AppLocalizations;

// The fixed navigation column at the left of the home screen's tablet layout: the logo, five
// navigation items, and at its foot the settings item and, while offline, an offline marker.
// It shows the position the home screen marks and reports taps; it keeps no state of its own.
class TabletNavigationRail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 72;
    static constexpr int kItemCount = 5;

    TabletNavigationRail(int selectedPosition, std::function<void(int)> onPositionTapped,
                         std::function<void()> onSettingsTapped, bool isOnline, QWidget *parent = nullptr);

    int selectedPosition() const { return m_selectedPosition; }
    void setSelectedPosition(int position);
    bool isOnline() const { return m_isOnline; }
    void setIsOnline(bool online);
    void setOnPositionTapped(std::function<void(int)> f) { m_onPositionTapped = std::move(f); }
    void setOnSettingsTapped(std::function<void()> f) { m_onSettingsTapped = std::move(f); }

    // An item's background.
    struct Decoration {
        bool circle = false;
        qreal radius = 0;
        QColor fill = Qt::transparent;
        QGradientStops gradient;  // over the fill when not empty
        bool diagonal = false;    // the gradient runs corner to corner, else top to bottom
        QColor border = Qt::transparent;
        qreal borderWidth = 0;
        std::optional<BoxShadow> glow;
    };

    // The icon of a position in a look; none for the default look's home item (it draws the
    // home icon itself) and for an unknown position.
    static std::optional<QString> _getIconData(int position, const QString &themeName);
    // The papercraft picture of a position; none in the other looks.
    static std::optional<QString> _getSvgPath(int position, const QString &themeName);
    // The tooltip of a position; empty for an unknown one.
    static QString _getLabel(int position, const AppLocalizations &texts);
    static Decoration _getDecoration(bool selected, const QString &themeName);
    // What an item shows: a picture or an icon, its size and its colour.
    struct IconSpec {
        QString name;
        qreal size = 0;
        QColor color;
    };
    static std::optional<IconSpec> _buildIcon(int position, const QString &themeName, bool selected);

    QRectF itemRect(int position) const;
    QRectF settingsRect() const;
    QRectF logoRect() const;
    // Empty while online.
    QRectF offlineMarkerRect() const;
    QString tooltipAt(const QPoint &pos) const;

    QSize sizeHint() const override { return QSize(kWidth, 600); }
    QSize minimumSizeHint() const override { return QSize(kWidth, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void reread();
    void animateSelection(bool animated);
    // -1 none, 0..4 an item, kItemCount the settings item.
    int hit(const QPointF &pos) const;
    QRectF targetRect(int target) const;
    void paintDecoration(QPainter &p, const QRectF &box, const Decoration &d);

    int m_selectedPosition;
    std::function<void(int)> m_onPositionTapped;
    std::function<void()> m_onSettingsTapped;
    bool m_isOnline;
    QString m_theme;
    std::array<AnimationController *, kItemCount> m_selection{};
    int m_pressed = -1;
    int m_hovered = -1;
};
