#pragma once

#include <QObject>

#include <functional>

// The one notice that the look, the language or the font changed. The route stack and the
// state objects stay; every live screen re-reads its texts, palette and fonts when it comes.
class Appearance : public QObject
{
    Q_OBJECT
public:
    static Appearance &instance();

    // Calls `reread` on every change while `screen` lives.
    static void follow(QObject *screen, std::function<void()> reread);

    void notifyChanged() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    Appearance() = default;
};
