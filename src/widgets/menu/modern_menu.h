#pragma once

#include "toolkit/paint_effects.h"
#include "widgets/common/theme_look.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class AnimationController;
class IdlePausableLoops;

// The floating bottom bar of the home screen's phone layout: four tab items and a raised
// centre button for the dashboard, in the look of the visual theme, with an offline chip while
// the app is offline. The home screen owns the tab; the bar only shows it and reports taps.
class ModernMenu : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 115;
    static constexpr int kCentreTab = 2;

    ModernMenu(int currentIndex, std::function<void(int)> onItemTapped, bool isOnline, QWidget *parent = nullptr);
    ~ModernMenu() override;

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    bool isOnline() const { return m_isOnline; }
    void setIsOnline(bool online);
    void setOnItemTapped(std::function<void(int)> onItemTapped) { m_onItemTapped = std::move(onItemTapped); }

    // The widget whose picture the glass blurs; it must lie under the bar and not contain it.
    void setBackdropSource(QWidget *source);
    // Starts making the bar's and the button's shadows for the size the bar has now, off the UI
    // thread, so that the first paint finds them made.
    void prepareShadows();

    ThemeLook look() const { return m_look; }
    // The item tabs as they stand from left to right.
    QList<int> itemTabsLeftToRight() const;
    // Where the item of `tab` (or the centre button for tab 2) can be pressed.
    QRectF itemRect(int tab) const;
    QRectF centreButtonRect() const;
    // What a step of the rocket animation repaints: the centre button as it is scaled now.
    QRect rocketArea() const;
    QRectF barRect() const;
    // Empty while online.
    QRectF offlineChipRect() const;
    bool isItemSelected(int tab) const;
    QString labelFor(int tab) const;
    // The factor a label is shrunk by to fit its item on one line (1 when it fits).
    qreal labelFit(int tab) const;
    double centreScale() const;
    AnimationController *rocketController() const { return m_missileAnimationController; }
    bool rocketLoopRegistered() const { return m_rocketRegistered; }

    QSize sizeHint() const override { return QSize(390, kHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item;
    // A rounded shape's corner, its shadows (painted before it) and its fill.
    struct Panel {
        qreal radius;
        QList<BoxShadow> shadows;
        QColor fill;
    };
    Panel barPanel() const;
    Panel centrePanel() const;
    // The centre button's icon in the look.
    QString centreIcon() const;
    void reread();
    void syncRocketLoop();
    void animateSelection(bool animated);
    int itemIndexOf(int tab) const;
    int hitItem(const QPointF &pos) const;
    bool hitCentre(const QPointF &pos) const;
    QRectF itemVisualRect(int i) const;
    qreal itemWidth() const;
    void cancelPress();

    void paintBar(QPainter &p, const QRect &dirty);
    void paintItem(QPainter &p, int i);
    void paintDefaultItem(QPainter &p, int i, bool fantasy);
    void paintAnimeItem(QPainter &p, int i);
    void paintPaperItem(QPainter &p, int i);
    void paintInk(QPainter &p, int i);
    void paintCentre(QPainter &p);
    void paintOfflineChip(QPainter &p);
    void paintLabel(QPainter &p, int i, const QRectF &area, qreal selection, qreal unselectedOpacity);

    int m_currentIndex;
    std::function<void(int)> m_onItemTapped;
    bool m_isOnline;
    ThemeLook m_look = ThemeLook::standard;
    bool m_rtl = false;
    QPointer<QWidget> m_backdrop;

    AnimationController *m_animationController;        // centre press, 200 ms
    AnimationController *m_missileAnimationController; // rocket bob, 2 s
    AnimationController *m_centreCurrent;              // centre button's current state, 400 ms
    IdlePausableLoops *m_loops;
    bool m_rocketRegistered = false;

    struct ItemState {
        AnimationController *selection = nullptr; // 200 ms
        AnimationController *tile = nullptr;      // anime tile, 600 ms
        AnimationController *glow = nullptr;      // anime icon, 400 ms ease-in-out
        QString label;
    };
    std::array<ItemState, 4> m_items;

    int m_pressedItem = -1;   // index into the items, -1 none
    bool m_centrePressed = false;
    bool m_painted = false;
    QPointF m_pressPos;
};
