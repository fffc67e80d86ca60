#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QPointer>

class AiUsageSection;

// The AI settings card: the language the AI answers in and the length of its answers, each
// picked from a list and stored only when it changes, above the AI usage.
class AISettingsWidget : public SettingsCard
{
    Q_OBJECT
public:
    explicit AISettingsWidget(QWidget *parent = nullptr);

    SettingsRow *languageRow() const { return m_languageRow; }
    SettingsRow *modeRow() const { return m_modeRow; }
    QLabel *languageValue() const { return m_languageValue; }
    QLabel *modeValue() const { return m_modeValue; }
    AiUsageSection *usage() const { return m_usage; }

private:
    void reread();
    static QCoro::Task<> handleAILanguageSelection(QPointer<AISettingsWidget> self);
    static QCoro::Task<> handleAIModeSelection(QPointer<AISettingsWidget> self);

    SettingsRow *m_languageRow;
    SettingsRow *m_modeRow;
    QLabel *m_languageValue;
    QLabel *m_modeValue;
    AiUsageSection *m_usage;
    QString m_aiLanguage = QStringLiteral("en");
    QString m_aiMode = QStringLiteral("normal");
};
