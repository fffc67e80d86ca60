#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "widgets/login/ai_card_generator_animation.h"
#include "widgets/login/animated_branding.h"
#include "widgets/login/device_drawings.h"
#include "widgets/login/learning_analytics_animation.h"
#include "widgets/login/spaced_repetition_animation.h"

// The animated part of the sign-in screen before its finale. A narrow window plays the modules
// one after another (the branding and devices collapse, each feature fades as the next comes);
// a tablet-sized one shows the three features together, in a column or a row.
class LoginIntroduction : public QWidget
{
    Q_OBJECT
public:
    // The screen's timeline, as it stands.
    struct State {
        bool tablet = false;
        bool phase3Shown = false;
        bool phase4Shown = false;
        double monitor = 0;
        double mobile = 0;
        double tabletPicture = 0;
        double phase2FadeOut = 1;
        double phase3FadeOut = 1;
        double phase3SlideUp = 0; // 0 to -1.5 of the module's height
        double phase4FadeOut = 1;
        double tabletFadeOut = 1;
    };

    explicit LoginIntroduction(QWidget *parent = nullptr);

    void setLanguage(const QString &languageCode);
    void setState(const State &state);
    // Removes every module for good: the finale has come in both layouts.
    void finish();
    bool isFinished() const { return m_finished; }

    AnimatedBranding *branding() const { return m_branding; }
    SpacedRepetitionAnimation *spacedRepetition() const { return m_spaced; }
    LearningAnalyticsAnimation *learningAnalytics() const { return m_analytics; }
    AiCardGeneratorAnimation *cardGenerator() const { return m_card; }
    DevicesPicture *devices() const { return m_devices; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build(bool tablet);
    void retext();
    void layoutNarrow();
    void layoutTablet();
    void clear();

    QString m_language;
    QString m_family;
    State m_state;
    bool m_finished = false;
    std::optional<bool> m_builtTablet;
    std::optional<bool> m_builtPortrait;
    QPointer<AnimatedBranding> m_branding;
    QPointer<DevicesPicture> m_devices;
    QPointer<SpacedRepetitionAnimation> m_spaced;
    QPointer<LearningAnalyticsAnimation> m_analytics;
    QPointer<AiCardGeneratorAnimation> m_card;
};
