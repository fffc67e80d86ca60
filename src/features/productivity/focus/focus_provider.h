#pragma once

#include "providers/locale.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

// Stands in for the focus timer's state until the focus timer arrives: no timers; it keeps
// its bindings and online test and tells its listeners when a sync is asked for.
class FocusProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows the language for its alert texts and menu-bar feed.
    void bindLocale(LocaleProvider &locale);
    // Once: hands the menu-bar panel its timer actions.
    void bindMenuBar();
    LocaleProvider *boundLocale() const { return m_locale; }
    bool menuBarBound() const { return m_menuBarBound; }

    // Whether the app is online; a sync attempted while it answers false ends as offline.
    void setOnlineTest(std::function<bool()> isOnline) { m_isOnline = std::move(isOnline); }
    bool isOnline() const { return !m_isOnline || m_isOnline(); }

    bool loaded() const { return true; }
    // When loaded, a forced sync.
    QCoro::Task<> onOnline();
    QCoro::Task<> resetForLogout();

Q_SIGNALS:
    void changed();
    void syncRequested(bool force);

private:
    QPointer<LocaleProvider> m_locale;
    bool m_menuBarBound = false;
    std::function<bool()> m_isOnline;
};
