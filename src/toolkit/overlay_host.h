#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class Navigator;
class QTimer;

// Draws entries above a window's route stack: toasts, the sync overlay, the mini players.
// Entries are children of the window kept above everything else in it; each one is placed by
// its own function of the window's size whenever that size changes. Floating entries go inside
// the route stack instead, above the screens and below the sheets and dialogs on them, and
// keep clear of the controls screens register (floating buttons, the tab bar).
class OverlayHost : public QObject
{
    Q_OBJECT
public:
    using Placement = std::function<QRect(const QSize &hostSize)>;

    // Stacking bands, lowest first. Within a band, later entries lie above earlier ones.
    enum Layer {
        floating = -10, // above the screens, below their sheets and dialogs (the mini video)
        messages = 0, // toasts and progress overlays, above the routes
        players = 10, // the mini players, above everything
    };

    explicit OverlayHost(QWidget *window);
    ~OverlayHost() override;

    // The root window's host.
    static OverlayHost *root();
    static void setRoot(OverlayHost *host);
    // The host of the window that holds `context`, else the root one.
    static OverlayHost *of(const QWidget *context);

    QWidget *window() const { return m_window; }
    QSize size() const;

    // The host takes `entry` as a child of its window and shows it unless it hid itself;
    // deleting the entry removes it.
    void insert(QWidget *entry, Placement placement, Layer layer = messages);
    void remove(QWidget *entry);
    // Places one entry again (after its content changed size).
    void relayout(QWidget *entry);
    QList<QWidget *> entries() const;

    // The stack floating entries live in; without one they float above everything.
    void setRouteStack(Navigator *navigator);

    // A control that floating entries must not cover while it shows (in any window).
    static void keepClear(QWidget *control);
    // The shown controls of this host's window, in the coordinates of `in`.
    QList<QRect> keepClearRects(const QWidget *in) const;
    // `rect` moved up until it lies `gap` pixels clear of every obstacle, at most to the top.
    static QRect liftClear(QRect rect, const QList<QRect> &obstacles, int gap);

Q_SIGNALS:
    // A kept-clear control showed, hid or moved, or the stack changed: floating entries
    // place themselves again.
    void keepClearChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        Placement placement;
        Layer layer;
    };
    void restack();
    void relayoutAll();
    void place(const Entry &entry);
    QWidget *parentFor(Layer layer) const;
    void scheduleKeepClear();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_routes; // the navigator; read as a widget, since it is compared while being destroyed
    QList<Entry> m_entries;
    QTimer *m_keepClearTimer;
};
