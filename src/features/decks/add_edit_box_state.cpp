/*
 * Keeps the values of the deck form and turns them into one request. Whether deck data was given
 * at construction fixes the mode for good, and the mode decides which subjects are offered,
 * whether a tap may fill in the title, and the method and body of the request. The setters emit
 * changed() only when a value really changes. save() checks the form, sends it and reduces the
 * result to a SaveOutcome.
 */
#include "features/decks/add_edit_box_state.h"

#include "features/decks/subjects_data.h"
#include "services/api.h"
#include "utils/diag.h"

#include <exception>

AddEditBoxState::AddEditBoxState(std::optional<QJsonObject> boxData, QObject *parent)
    : QObject(parent)
    , m_box(std::move(boxData))
{
    if (m_box) {
        m_title = m_box->value(QStringLiteral("box_title")).toString();
        // An image key that is not in the subject list leaves no subject chosen, so save() answers
        // noSubject until one is picked. The loaded title counts as the learner's own, since
        // m_titleFromSubject stays false.
        const int index = SubjectsData::indexOf(m_box->value(QStringLiteral("box_image")).toString());
        if (index >= 0)
            m_selectedIconId = index;
    }
}

QString AddEditBoxState::boxUgid() const
{
    return m_box ? m_box->value(QStringLiteral("box_ugid")).toString() : QString();
}

std::optional<QString> AddEditBoxState::selectedSubject() const
{
    if (!m_selectedIconId)
        return std::nullopt;
    // at() needs a valid index; the stored one comes from SubjectsData::indexOf() both here in the
    // constructor and in onIconSelected().
    return SubjectsData::subjectKeys().at(*m_selectedIconId);
}

QStringList AddEditBoxState::getFilteredSubjects() const
{
    if (isEditMode())
        return SubjectsData::subjectKeys();
    return SubjectsData::subjectsIn(m_selectedCategory);
}

void AddEditBoxState::onIconSelected(int position, const AppLocalizations &l10n)
{
    const QStringList offered = getFilteredSubjects();
    if (position < 0 || position >= offered.size())
        return;
    const QString key = offered.at(position);
    // The position counts within the filtered list, while the stored id counts within all
    // subjects: a tap on entry 0 of a category whose first subject has index 12 stores 12.
    m_selectedIconId = SubjectsData::indexOf(key);
    // With an empty title, the first tap fills in that subject's name and the next tap replaces
    // it. Once setTitle() has brought in a different text, taps leave the title alone.
    if (!isEditMode() && (m_title.isEmpty() || m_titleFromSubject)) {
        m_title = SubjectsData::getLocalizedTitle(l10n, key);
        m_titleFromSubject = true;
    }
    Q_EMIT changed();
}

void AddEditBoxState::setSelectedCategory(const QString &categoryKey)
{
    // The chosen subject stays chosen even when the new filter hides it.
    if (m_selectedCategory == categoryKey)
        return;
    m_selectedCategory = categoryKey;
    Q_EMIT changed();
}

void AddEditBoxState::setGridView(bool grid)
{
    if (m_gridView == grid)
        return;
    m_gridView = grid;
    Q_EMIT changed();
}

void AddEditBoxState::setTitle(const QString &title)
{
    // A text field that echoes the same title back changes nothing, so a name put there by a
    // subject is not mistaken for the learner's.
    if (m_title == title)
        return;
    m_title = title;
    m_titleFromSubject = false;
    Q_EMIT changed();
}

void AddEditBoxState::startTypingTitle()
{
    if (!m_titleFromSubject)
        return;
    m_titleFromSubject = false;
    m_title.clear();
    Q_EMIT changed();
}

void AddEditBoxState::setTitleFocused(bool focused)
{
    if (m_titleFocused == focused)
        return;
    m_titleFocused = focused;
    Q_EMIT changed();
}

bool AddEditBoxState::isGuideMode(bool compact) const
{
    return m_titleFocused && !m_selectedIconId && !compact;
}

QString AddEditBoxState::requestMethod() const
{
    return isEditMode() ? QStringLiteral("PUT") : QStringLiteral("POST");
}

QJsonObject AddEditBoxState::requestBody() const
{
    // The key is empty when no subject is chosen, but save() refuses that case before it asks for
    // the body. For a new deck the same key goes out as both picture and theme.
    const QString key = selectedSubject().value_or(QString());
    QJsonObject body{{QStringLiteral("boxTitle"), m_title}, {QStringLiteral("boxImage"), key}};
    // An edit changes the picture only; the subject the deck was made with stays.
    if (isEditMode())
        body.insert(QStringLiteral("boxUgid"), boxUgid());
    else
        body.insert(QStringLiteral("boxTheme"), key);
    return body;
}

QVariantMap AddEditBoxState::resultMap() const
{
    // "success" is fixed at true, so the map fits only a save that went through. Without a
    // subject, "iconId" is an invalid QVariant.
    return QVariantMap{
        {QStringLiteral("title"), m_title},
        {QStringLiteral("iconId"), m_selectedIconId ? QVariant(*m_selectedIconId) : QVariant()},
        {QStringLiteral("iconTitle"), m_title},
        {QStringLiteral("success"), true},
    };
}

// Static, with the guarded pointer kept in the coroutine, because the form may be deleted while
// the request runs. The checks go in order: a form with neither title nor subject answers
// emptyTitle.
QCoro::Task<AddEditBoxState::SaveOutcome> AddEditBoxState::save(QPointer<AddEditBoxState> self)
{
    if (!self)
        co_return SaveOutcome::gone;
    if (self->m_saving)
        co_return SaveOutcome::busy;
    // Not trimmed: a title of blanks is the user's to keep.
    if (self->m_title.isEmpty())
        co_return SaveOutcome::emptyTitle;
    if (!self->m_selectedIconId)
        co_return SaveOutcome::noSubject;
    self->m_saving = true;
    Q_EMIT self->changed();
    // Method and body are taken before the wait, so edits made while the request runs do not
    // change what is sent.
    const QString method = self->requestMethod();
    const QJsonObject body = self->requestBody();
    SaveOutcome outcome = SaveOutcome::saved;
    try {
        co_await ApiService::get(QStringLiteral("/v1/box"), QJsonValue(body), method);
    } catch (const ApiException &e) {
        outcome = (e.isOffline() || e.isTimeout()) ? SaveOutcome::failedQuietly : SaveOutcome::failed;
    } catch (const std::exception &e) {
        Diag::line(QStringLiteral("[AddEditBox] save failed: ") + QString::fromUtf8(e.what()));
        outcome = SaveOutcome::failed;
    }
    if (!self)
        co_return SaveOutcome::gone;
    // After a success m_saving stays true, so a further call answers busy and cannot create the
    // deck twice.
    if (outcome != SaveOutcome::saved) {
        self->m_saving = false;
        Q_EMIT self->changed();
    }
    co_return outcome;
}
