#pragma once

#include "config/app_fonts.h"

#include <QString>
#include <QWidget>

class AudioPlayerProvider;
class FontProvider;
class LifecycleAdapter;
class LocaleProvider;
class LocalizationScope;
class Navigator;
class OverlayHost;
class ThemeProvider;

// The root window: the route stack under the overlay host, with the splash screen first. A
// theme, language or font change rebuilds its look under a new identity key while the route
// stack and every state object stay; live screens hear it through Appearance.
class TavoraApp : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMiniPlayerBand = 60;

    explicit TavoraApp(QWidget *parent = nullptr);
    ~TavoraApp() override;

    // Language code, theme name and font choice joined with "_" (en_default_tavora).
    static QString identityKeyFor(const QString &languageCode, const QString &themeName, AppFontChoice font);
    QString identityKey() const { return m_identityKey; }

    Navigator *navigator() const { return m_navigator; }
    // Extra room at the top of every screen: the mini player's band while a file is current.
    int topPadding() const { return m_topPadding; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void layoutStack();

    // First: the state objects made next see a window waiting for its first frame.
    LifecycleAdapter *m_lifecycle;
    ThemeProvider *m_theme;
    FontProvider *m_font;
    LocaleProvider *m_locale;
    AudioPlayerProvider *m_audio;
    Navigator *m_navigator;
    OverlayHost *m_overlay;
    LocalizationScope *m_localizations;
    QString m_identityKey;
    int m_topPadding = 0;
};
