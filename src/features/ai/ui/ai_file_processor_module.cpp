/*
 * Hosts the wizard as either a phone or a tablet layout over one shared state, and starts the
 * generation. Both layouts raise generateRequested, which leads to the same method here. The state
 * and the running request belong to the module's level, so swapping layouts does not restart them.
 */
#include "features/ai/ui/ai_file_processor_module.h"

#include "features/ai/audio_recording_handler.h"
#include "features/ai/ui/ai_wizard_look.h"
#include "features/ai/ui/generation_presenter.h"
#include "features/ai/ui/phone_ai_wizard.h"
#include "features/ai/ui/tablet_ai_processor.h"
#include "toolkit/appearance.h"
#include "toolkit/window_device_helper.h"
#include "utils/detached.h"

#include <QPointer>
#include <QVBoxLayout>

AiFileProcessorModule::AiFileProcessorModule(AiWizardState::Deck deck, QWidget *parent)
    : QWidget(parent)
    , m_state(new AiWizardState(std::move(deck), this))
{
    setObjectName(QStringLiteral("aiFileProcessor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_state->recording().setContext(this);
    Appearance::follow(this, [this] { showLayout(m_tablet != nullptr); });
    showLayout(DeviceHelper::isTablet(this));
}

// Without these deletes the base class would destroy the state and the layouts in an order not set
// here.
AiFileProcessorModule::~AiFileProcessorModule()
{
    // The layouts listen to the state: they go first.
    delete m_phone;
    delete m_tablet;
}

void AiFileProcessorModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool tablet = DeviceHelper::isTablet(this);
    // m_tablet doubles as the record of which layout is shown, so a resize rebuilds only when the
    // device kind changes.
    if (tablet != (m_tablet != nullptr))
        showLayout(tablet);
}

void AiFileProcessorModule::showLayout(bool tablet)
{
    setLayoutDirection(AiWizardLook::current().direction());
    // Both pointers are cleared before one is set again, so just one layout exists afterwards; the
    // wizard's choices live on in m_state.
    delete m_phone;
    delete m_tablet;
    m_phone = nullptr;
    m_tablet = nullptr;
    QWidget *body = nullptr;
    if (tablet) {
        m_tablet = new TabletAiProcessor(*m_state, this);
        connect(m_tablet, &TabletAiProcessor::generateRequested, this, &AiFileProcessorModule::generateFlashcards);
        body = m_tablet;
    } else {
        m_phone = new PhoneAiWizard(*m_state, this);
        connect(m_phone, &PhoneAiWizard::generateRequested, this, &AiFileProcessorModule::generateFlashcards);
        body = m_phone;
    }
    layout()->addWidget(body);
    // A child added to a parent that is already visible stays hidden until it is shown.
    body->show();
}

void AiFileProcessorModule::generateFlashcards()
{
    if (m_generating)
        return;
    m_generating = true;
    // The lambda below captures nothing: parameters are copied into the coroutine's frame, while
    // captures would vanish with the lambda object at the first suspension. The QPointer tells
    // after the await whether the module still exists to have its flag cleared.
    QPointer<AiFileProcessorModule> self(this);
    // The presenter stands for this module, not a layout, so a resize mid-request keeps it.
    Detached::start(
        [](QPointer<AiFileProcessorModule> self, GenerationRequest request) -> QCoro::Task<> {
            co_await FlashcardGenerationUtils::generateFlashcards(std::move(request), makeGenerationPresenter(self.data()));
            if (self)
                self->m_generating = false;
        }(self, m_state->request()),
        QStringLiteral("[AiWizard] "));
}
