/*
 * Gives deck tests the running app joined to a server model, with short ways to read the route on
 * top, change the look and click.
 */
#pragma once

#include "app/rooms.h"
#include "app/tavora_app.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"

#include <QTest>

#include <memory>

// The app's window over the server model, with a blank page to open the deck screens on.
class DeckUiTest : public AppWindowTest
{
protected:
    void beforeWindow() override { model.use<DeckEditingPart>(); }

    QWidget *page() const { return app->navigator()->current()->content(); }
    Route *top() const { return app->navigator()->current(); }
    template<typename W>
    W *shown() const
    {
        // Null when the content on top is of another type, so check the result before use.
        return qobject_cast<W *>(top()->content());
    }

    void useLook(const QString &theme, const QString &language, QSize size)
    {
        // Theme and language are finished before the resize, and the pump then lets the window
        // settle in its new look.
        runTask(AppState::get<ThemeProvider>().setTheme(theme));
        runTask(AppState::get<LocaleProvider>().setLocale(language));
        app->resize(size);
        TestEnv::pump(50);
    }

    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        TestEnv::pump();
    }

    // Base members are built before this one, so the server already exists when it is passed in.
    ServerModel model{server};
};
