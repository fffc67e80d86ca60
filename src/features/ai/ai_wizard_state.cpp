/*
 * Keeps the wizard's choices and announces changes through changed(), while the recording handler
 * drives the recording fields. The handler calls the private recordingStarted, recordingEnded,
 * recordingDiscarded and tick; in turn this class calls its discard() when the content type
 * changes or the source step is left. Setters other than setSelectedFile return early on an equal
 * value, so a view that writes back what it was told causes no further signal. At the end
 * request() copies the choices into one value.
 */
#include "features/ai/ai_wizard_state.h"

#include "features/ai/ai_processor_constants.h"
#include "features/ai/audio_recording_handler.h"
#include "features/ai/step_validation_utils.h"
#include "l10n/app_language.h"

AiWizardState::AiWizardState(Deck deck, QObject *parent)
    : QObject(parent)
    , m_deck(std::move(deck))
    , m_recording(new AudioRecordingHandler(*this))
{
    // The cards are first offered in the learner's own language, the first of the grid.
    m_cardLanguage = AiProcessorConstants::getSortedLanguages(AppLanguage::current()).constFirst().value;
}

AiWizardState::~AiWizardState()
{
    // Disposed while the state it refers to still exists; dispose() itself emits nothing on this
    // state, unlike discard().
    m_recording->dispose();
    delete m_recording;
}

void AiWizardState::setBoxTitle(const QString &title)
{
    if (m_deck.boxTitle == title)
        return;
    m_deck.boxTitle = title;
    emit changed();
}

bool AiWizardState::recordingBusy() const
{
    return m_isRecording || m_recording->isStarting();
}

bool AiWizardState::canProceed() const
{
    return StepValidationUtils::canProceedToNext(m_cardCount, m_contentType, m_currentStep, m_selectedFile, m_cardLanguage, m_textContent);
}

void AiWizardState::chooseContentType(const QString &type)
{
    if (type == m_contentType)
        return;
    // Comes before the type changes, so the changed() that a discard emits still shows the old
    // type, already without the recording.
    m_recording->discard();
    m_contentType = type;
    if (m_selectedFile && !FileValidationUtils::fitsContentType(*m_selectedFile, type)) {
        m_selectedFile.reset();
        m_remainingSeconds = kRecordingLimitSeconds;
    }
    emit changed();
}

void AiWizardState::setSelectedFile(std::optional<QString> file)
{
    if (recordingBusy())
        return;
    m_selectedFile = std::move(file);
    if (!m_selectedFile)
        m_remainingSeconds = kRecordingLimitSeconds;
    emit changed();
}

void AiWizardState::setTextContent(const QString &text)
{
    if (text == m_textContent)
        return;
    m_textContent = text;
    emit changed();
}

void AiWizardState::setCardLanguage(const QString &language)
{
    if (language == m_cardLanguage)
        return;
    m_cardLanguage = language;
    emit changed();
}

void AiWizardState::setCardCount(int count)
{
    if (count == m_cardCount)
        return;
    m_cardCount = count;
    emit changed();
}

void AiWizardState::setFocus(const QString &id)
{
    if (id == m_focus)
        return;
    m_focus = id;
    emit changed();
}

void AiWizardState::goToStep(int step)
{
    // Brings any step into 0 to 4: 7 becomes 4 and -1 becomes 0.
    step = qBound(0, step, kStepCount - 1);
    if (step == m_currentStep)
        return;
    // Step 1 is the source step; discard() does nothing when no recording runs or starts.
    if (m_currentStep == 1)
        m_recording->discard();
    m_currentStep = step;
    emit changed();
}

GenerationRequest AiWizardState::request() const
{
    GenerationRequest r;
    r.boxTheme = m_deck.boxTheme;
    r.boxTitle = m_deck.boxTitle;
    r.boxUgid = m_deck.boxUgid;
    r.cardCount = m_cardCount;
    r.contentType = m_contentType;
    r.onClose = m_deck.onClose;
    // A missing path or file is passed on as an empty string.
    r.recordingPath = m_recordingPath.value_or(QString());
    r.selectedFile = m_selectedFile.value_or(QString());
    r.focus = m_focus;
    r.cardLanguage = m_cardLanguage;
    r.textContent = m_textContent;
    return r;
}

void AiWizardState::recordingStarted(const QString &path)
{
    m_isRecording = true;
    m_recordingPath = path;
    m_remainingSeconds = kRecordingLimitSeconds;
    emit changed();
}

void AiWizardState::recordingEnded()
{
    // m_recordingPath stays set here, so request() still carries it; recordingDiscarded clears it.
    m_isRecording = false;
    m_remainingSeconds = kRecordingLimitSeconds;
    emit changed();
}

void AiWizardState::recordingDiscarded()
{
    m_isRecording = false;
    m_recordingPath.reset();
    m_remainingSeconds = kRecordingLimitSeconds;
    emit changed();
}

void AiWizardState::tick()
{
    // Has no floor of its own: the handler's onTick stops the timer once the count reaches 0.
    --m_remainingSeconds;
    emit changed();
}
