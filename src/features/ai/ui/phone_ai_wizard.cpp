/*
 * Lays out a step indicator, a slot for the current step and two buttons, and keeps them in line
 * with a shared AiWizardState. Clicks change only the state; its changed signal then runs sync(),
 * which swaps the step's content if the step moved and refreshes the buttons. On the last step the
 * main button emits generateRequested() instead of moving on. The state is held by reference, so
 * it must outlive this widget.
 */
#include "features/ai/ui/phone_ai_wizard.h"

#include "features/ai/ai_wizard_state.h"
#include "features/ai/ui/ai_source_step.h"
#include "features/ai/ui/ai_step_views.h"
#include "features/ai/ui/ai_wizard_pieces.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "widgets/common/toast_clearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PhoneAiWizard::PhoneAiWizard(AiWizardState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("phoneAiWizard"));
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(16);
    m_indicator = new AiStepIndicator(this);
    column->addWidget(m_indicator);
    m_contentSlot = new QVBoxLayout;
    m_contentSlot->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the slot the spare height, which keeps the buttons at the bottom whatever
    // the step's size.
    column->addLayout(m_contentSlot, 1);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_back = new AiPlainButton(QString(), t.aiBack(), true, this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setMinimumHeight(52);
    m_back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_main = new AiMainButton(t.commonNext(), this);
    m_main->setObjectName(QStringLiteral("main"));
    row->addWidget(m_back, 1);
    row->addWidget(m_main, 1);
    column->addLayout(row);
    connect(m_back, &QPushButton::clicked, this, [this] { m_state.back(); });
    connect(m_main, &QPushButton::clicked, this, [this] {
        // The button's enabled flag dates from the last sync(), so the state is asked again at the
        // click.
        if (!m_state.canProceed())
            return;
        Haptics::mediumImpact();
        if (m_state.currentStep() == AiWizardState::kStepCount - 1)
            emit generateRequested();
        else
            m_state.next();
    });
    connect(&m_state, &AiWizardState::changed, this, &PhoneAiWizard::sync);
    // m_shownStep starts at -1, so this first call builds the content even when the state is at
    // step 0.
    sync();
}

QWidget *PhoneAiWizard::titled(const QString &title, const QString &question, QWidget *body)
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *titleLabel = AiPieces::label(title, 24, QFont::Bold, page);
    titleLabel->setObjectName(QStringLiteral("stepTitle"));
    ToastClearance::markTitle(titleLabel);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    // An empty question, as step 0 passes, adds neither a label nor its spacing.
    if (!question.isEmpty()) {
        auto *q = AiPieces::label(question, 14, QFont::Normal, page, 0.7);
        q->setObjectName(QStringLiteral("stepQuestion"));
        ToastClearance::markTitle(q);
        q->setWordWrap(true);
        column->addWidget(q);
    }
    column->addSpacing(12);
    // The body was created as a child of the wizard; under the page it is deleted together with
    // it.
    body->setParent(page);
    column->addWidget(body, 1);
    return page;
}

void PhoneAiWizard::showStep()
{
    m_shownStep = m_state.currentStep();
    if (m_content) {
        m_content->hide();
        // Deletion waits for the event loop, so a handler still running inside the old step keeps
        // its widget until it returns. Hiding takes it out of the layout at once.
        m_content->deleteLater();
    }
    const AppLocalizations &t = CurrentTexts::of(this);
    const AiStepViews::GridLook grid{2, 12, false, false};
    switch (m_shownStep) {
    case 0:
        m_content = titled(t.aiSelectContentType(), QString(), AiStepViews::contentTypeGrid(m_state, grid, this));
        break;
    case 1:
        m_content = new AiSourceStep(m_state, this);
        break;
    case 2:
        m_content = titled(t.aiSelectLanguage(), t.aiLanguageQuestion(), AiStepViews::languageGrid(m_state, {2, 10, true, false}, this));
        break;
    case 3:
        m_content = titled(t.aiNumberOfCards(), t.aiCardsQuestion(),
                           AiStepViews::countPicker(m_state, {120, 44, QStringLiteral("5"), QStringLiteral("50"), false}, this));
        break;
    // Covers the focus step and any number above it, so m_content is set on every path.
    default:
        m_content = titled(t.aiSelectFocusArea(), t.aiFocusQuestion(), AiStepViews::focusGrid(m_state, grid, this));
        break;
    }
    m_content->setObjectName(QStringLiteral("step") + QString::number(m_shownStep));
    m_contentSlot->addWidget(m_content);
    m_content->show();
}

void PhoneAiWizard::sync()
{
    // A change within the same step keeps the existing content widget; only a move to another step
    // rebuilds it.
    if (m_state.currentStep() != m_shownStep)
        showStep();
    const AppLocalizations &t = CurrentTexts::of(this);
    const int step = m_state.currentStep();
    m_indicator->setStep(step);
    m_back->setVisible(step > 0);
    m_main->setText(step == AiWizardState::kStepCount - 1 ? t.aiGenerateCards() : t.commonNext());
    m_main->setEnabled(m_state.canProceed());
}
