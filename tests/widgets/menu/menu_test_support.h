#pragma once

#include "l10n/localization_scope.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/appearance.h"
#include "utils/app_state.h"

#include <QWidget>

#include <memory>

// A window with the theme and language state objects and a catalogue scope, for the bars.
struct MenuHost {
    explicit MenuHost(const QString &theme = QStringLiteral("default"), const QString &language = QStringLiteral("en"))
    {
        // A test may make one host after another: each starts with state objects of its own.
        AppState::reset();
        AppState::declare<ThemeProvider>([theme] { return std::make_unique<ThemeProvider>(theme); });
        AppState::declare<LocaleProvider>([language] { return std::make_unique<LocaleProvider>(language); });
        AppState::get<ThemeProvider>();
        AppState::get<LocaleProvider>();
        window = std::make_unique<QWidget>();
        scope = new LocalizationScope(window.get(), AppLocale(language));
        window->resize(390, 700);
    }
    ~MenuHost()
    {
        window.reset();
        AppState::reset();
    }

    void setTheme(const QString &theme)
    {
        runTask(AppState::get<ThemeProvider>().setTheme(theme));
        Appearance::instance().notifyChanged();
    }

    std::unique_ptr<QWidget> window;
    LocalizationScope *scope;
};
