#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// Draws entries above a window's route stack: toasts, the sync overlay, the mini players.
// Entries are children of the window kept above everything else in it; each one is placed by
// its own function of the window's size whenever that size changes.
class OverlayHost : public QObject
{
    Q_OBJECT
public:
    using Placement = std::function<QRect(const QSize &hostSize)>;

    // Stacking bands, lowest first. Within a band, later entries lie above earlier ones.
    enum Layer {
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

    QPointer<QWidget> m_window;
    QList<Entry> m_entries;
};
