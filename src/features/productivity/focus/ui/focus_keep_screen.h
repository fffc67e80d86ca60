#pragma once

#include "features/productivity/focus/focus_style.h"

#include <QToolButton>

#include <optional>

class ClockTimer;

// The keep-screen-on toggle of the focus page and the face: a coffee cup, amber while on; a
// pill with "Screen on" in wide windows. The first time a timer runs while it is off it shows
// its own tooltip for 4 s as a hint, once per installation (and at most once per run).
class FocusKeepScreenOnButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int kHintMs = 4000;
    static inline const QString kHintKey = QStringLiteral("focus_keep_screen_hint_shown");

    FocusKeepScreenOnButton(const FocusPalette &palette, bool labelled, QWidget *parent = nullptr);
    void setLook(const FocusPalette &palette, bool labelled);
    // How often this run showed the hint (what the hint's tests read).
    static int hintsShown();
    // A new run of the app as far as the hint goes.
    static void resetHintForTests();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void toggle();
    void restyle();
    bool inFront() const;
    bool hintWanted() const;
    void maybeHint();
    FocusPalette m_palette;
    bool m_labelled;
    ClockTimer *m_hintTimer = nullptr;
    QString m_styledAs;
    // The setting as last styled: a tick that leaves it alone builds no look.
    std::optional<bool> m_styledOn;
};
