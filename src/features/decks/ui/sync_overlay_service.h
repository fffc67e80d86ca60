#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The one floating sync message of the app: a gradient pill with a turning sync icon near the
// top of the screen, shown while a long sync runs (the deck list's first sync, the home
// screen's full sync). A later show replaces the earlier pill.
class SyncOverlayService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kSyncIcon = "round/sync";
    static constexpr const char *kCheckIcon = "round/check_circle";

    static SyncOverlayService &instance();

    // Nothing when `context` is gone; otherwise replaces any earlier overlay and starts the
    // icon turning back and forth.
    static void show(QWidget *context, const QString &message);
    // Changes the message of the overlay shown; a given icon replaces the current one, and
    // only the sync icon turns (forwards). Nothing without an overlay.
    static void update(const QString &message, const QString &icon = QString());
    static void hide();

    static bool isShown();
    static QString message();
    static QString icon();
    static bool isTurning();
    // The overlay's widget, for tests and pictures; null while hidden.
    static QWidget *widget();

Q_SIGNALS:
    // Every message shown, in order, and the overlay going.
    void messageShown(const QString &message);
    void hidden();

private:
    SyncOverlayService() = default;
};
