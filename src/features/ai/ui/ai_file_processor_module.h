#pragma once

#include "features/ai/ai_wizard_state.h"

#include <QWidget>

class PhoneAiWizard;
class TabletAiProcessor;

// The deck's "ai_pdf" module: the card generation wizard. It owns the wizard's state and
// shows the phone or the tablet layout over it, asking again on every resize; a switch
// replaces only the layout, so every choice and a running request survive it.
class AiFileProcessorModule : public QWidget
{
    Q_OBJECT
public:
    explicit AiFileProcessorModule(AiWizardState::Deck deck, QWidget *parent = nullptr);
    ~AiFileProcessorModule() override;

    AiWizardState &state() { return *m_state; }
    bool showsTablet() const { return m_tablet != nullptr; }
    PhoneAiWizard *phone() const { return m_phone; }
    TabletAiProcessor *tablet() const { return m_tablet; }
    bool isGenerating() const { return m_generating; }

    // The last step's button: hands the choices to the generation request.
    void generateFlashcards();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLayout(bool tablet);

    AiWizardState *m_state;
    PhoneAiWizard *m_phone = nullptr;
    TabletAiProcessor *m_tablet = nullptr;
    bool m_generating = false;
};
