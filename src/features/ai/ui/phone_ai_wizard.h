#pragma once

#include <QWidget>

class AiMainButton;
class AiPlainButton;
class AiStepIndicator;
class AiWizardState;
class QVBoxLayout;

// The wizard on a phone-sized window: the row of step bars, the current step, and Back beside
// the main button.
class PhoneAiWizard : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneAiWizard(AiWizardState &state, QWidget *parent = nullptr);

    AiMainButton *mainButton() const { return m_main; }
    AiPlainButton *backButton() const { return m_back; }
    AiStepIndicator *indicator() const { return m_indicator; }
    QWidget *stepContent() const { return m_content; }

signals:
    void generateRequested();

private:
    void sync();
    void showStep();
    QWidget *titled(const QString &title, const QString &question, QWidget *body);

    AiWizardState &m_state;
    AiStepIndicator *m_indicator;
    QVBoxLayout *m_contentSlot;
    QWidget *m_content = nullptr;
    int m_shownStep = -1;
    AiPlainButton *m_back;
    AiMainButton *m_main;
};
