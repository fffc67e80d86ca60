#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class AppLocalizations;

// The deck editor's form: a title and one of the subjects, sent to the server as a new deck
// (POST /v1/box) or as changes of an existing one (PUT /v1/box). The screen shows it and
// forwards taps; the rules live here.
class AddEditBoxState : public QObject
{
    Q_OBJECT
public:
    enum class SaveOutcome {
        saved,
        emptyTitle,    // refused before any request
        noSubject,     // refused before any request
        busy,          // a save runs already
        failedQuietly, // offline or past its deadline: the client's own toast said it
        failed,        // any other failure
        gone,          // the form went while the request ran
    };

    // `boxData` is the deck to edit (its "box_ugid", "box_title", "box_image"); none creates one.
    explicit AddEditBoxState(std::optional<QJsonObject> boxData = std::nullopt, QObject *parent = nullptr);

    bool isEditMode() const { return m_box.has_value(); }
    QString boxUgid() const;

    // The subject's index in SubjectsData::subjectKeys(), when one is chosen.
    std::optional<int> selectedIconId() const { return m_selectedIconId; }
    std::optional<QString> selectedSubject() const;
    QString selectedCategory() const { return m_selectedCategory; }
    QString title() const { return m_title; }
    bool isTitleFocused() const { return m_titleFocused; }
    bool isSaving() const { return m_saving; }
    bool isGridView() const { return m_gridView; }

    // The subjects the picker offers: every one while editing or under "All", else the
    // category's in subject order.
    QStringList getFilteredSubjects() const;
    // A tap on the entry at `position` of the filtered list. Creating, a title the learner has
    // not written takes the subject's name from `l10n`: an empty one, or the name an earlier
    // subject put there.
    void onIconSelected(int position, const AppLocalizations &l10n);
    void setSelectedCategory(const QString &categoryKey);
    void setGridView(bool grid);
    void setTitle(const QString &title);
    // The title is the name a subject put there, not yet the learner's.
    bool isTitleFromSubject() const { return m_titleFromSubject; }
    // The learner starts writing over a subject's name: it goes, so what they type is the
    // whole title. Nothing changes for a title they wrote.
    void startTypingTitle();
    void setTitleFocused(bool focused);

    // The button sends the user to the subjects instead of saving: the title has the cursor
    // and no subject is chosen. A compact (tablet) button never does.
    bool isGuideMode(bool compact) const;

    // What a save sends.
    QString requestMethod() const;
    QJsonObject requestBody() const;
    // What the route closes with after a save.
    QVariantMap resultMap() const;

    // Checks, sends and reports. The form stays usable after a failure; after a success it
    // keeps `isSaving`, since the screen closes.
    static QCoro::Task<SaveOutcome> save(QPointer<AddEditBoxState> self);

Q_SIGNALS:
    void changed();

private:
    std::optional<QJsonObject> m_box;
    std::optional<int> m_selectedIconId;
    QString m_selectedCategory = QStringLiteral("All");
    QString m_title;
    bool m_titleFromSubject = false;
    bool m_titleFocused = false;
    bool m_saving = false;
    bool m_gridView = true;
};
