#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QPointer>

class PaperSwitch;

// The test settings card: adding cards while a deck's test runs, and the pronunciation button
// on the back of cards, each with its explanation. A switch moves once its value is stored.
class TestSettingsWidget : public SettingsCard
{
    Q_OBJECT
public:
    explicit TestSettingsWidget(QWidget *parent = nullptr);

    PaperSwitch *allowAddingSwitch() const { return m_allowAdding; }
    PaperSwitch *backPronunciationSwitch() const { return m_backTts; }
    bool isLoaded() const { return m_loaded; }

private:
    void reread();
    static QCoro::Task<> load(QPointer<TestSettingsWidget> self);
    static QCoro::Task<> store(QPointer<TestSettingsWidget> self, bool allowAdding, bool value);

    SettingsRow *m_allowRow;
    SettingsRow *m_ttsRow;
    QLabel *m_allowText;
    QLabel *m_ttsText;
    PaperSwitch *m_allowAdding;
    PaperSwitch *m_backTts;
    bool m_loaded = false;
};
