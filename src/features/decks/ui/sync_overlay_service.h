#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Stands in for the deck list's sync overlay until the deck list arrives: one floating message
// with a spinning sync icon at 82 % of the screen's height.
class SyncOverlayService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kSyncIcon = "round/sync";

    static SyncOverlayService &instance();

    // Nothing when `context` is gone; otherwise replaces any earlier overlay.
    static void show(QWidget *context, const QString &message);
    // Changes the message (and the icon; only the sync icon spins) of the overlay shown.
    static void update(const QString &message, const QString &icon = QString::fromLatin1(kSyncIcon));
    static void hide();

    static bool isShown();
    static QString message();

Q_SIGNALS:
    // Every message shown, in order, and the overlay going.
    void messageShown(const QString &message);
    void hidden();

private:
    SyncOverlayService() = default;
};
