#pragma once

#include "features/library/library_details.h"
#include "services/database.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QVariantAnimation;
class SpeechEngine;

// The library tab's state, shared by its phone and tablet layouts so that a resize keeps every
// choice: the chosen language, category and subject, the lists loaded for them (the cache
// first, then the server), the two entrance animations of the phone layout and the reader of
// sample cards. Each change is one changed(); the animations' ticks are animated().
class LibraryState : public QObject
{
    Q_OBJECT
public:
    using CategoryMap = DatabaseService::CategoryMap;
    enum class PhoneView { chooser, crossFade, browsing, deckList };
    enum class CopyOutcome { added, refused, failed };

    static constexpr int kLayoutMs = 600;
    static constexpr int kEntryMs = 800;
    static constexpr int kEntryDelayMs = 300;

    // `context` is the screen the toasts and texts belong to.
    explicit LibraryState(QObject *context = nullptr, QObject *parent = nullptr);
    ~LibraryState() override;

    const QString &selectedCategory() const { return m_selectedCategory; }
    const QString &selectedSubject() const { return m_selectedSubject; }
    const QString &selectedLanguage() const { return m_selectedLanguage; }
    const CategoryMap &categories() const { return m_categories; }
    // The subjects of the chosen category; none when it is not in the map.
    std::optional<QStringList> subjectsOfSelected() const;
    bool isLoadingCategories() const { return m_isLoadingCategories; }
    bool hasChosenLanguage() const { return m_hasChosenLanguage; }
    const QJsonArray &sharedBoxes() const { return m_sharedBoxes; }
    bool isLoadingBoxes() const { return m_isLoadingBoxes; }
    bool showBoxList() const { return m_showBoxList; }
    const std::optional<QString> &speakingCardId() const { return m_speakingCardId; }
    SpeechEngine &tts() const { return *m_tts; }

    // The phone layout's view, read from the state: once a language is chosen the cross-fade
    // stands at its end unless it is playing.
    PhoneView phoneView() const;
    double layoutProgress() const;
    double fade() const;
    // The browsing sections' offset, as a fraction of their height (0.3 down to 0).
    double slide() const;

    // The learner's taps. A language tap loads its categories, also for the marked one; the
    // phone's first one plays the entrance. The tasks end with their load.
    QCoro::Task<> chooseLanguage(QString nameKey, bool phoneLayout);
    // The landscape panel empties the deck list; the compact panel and the phone keep it.
    void chooseCategory(const QString &category, bool emptyDecks);
    QCoro::Task<> chooseSubject(QString subject);
    void leaveDeckList();

    QCoro::Task<> loadCategories();
    QCoro::Task<> loadSharedBoxes(QString subject);
    // The details reply's "data"; none after a failure (the client's toast, or ours for a
    // reply without data) and for an item without an identifier (nothing is sent).
    QCoro::Task<std::optional<QJsonObject>> fetchDetails(QJsonObject item);
    // Copies the deck into the learner's decks and shows the outcome's toast.
    QCoro::Task<CopyOutcome> addBoxToHome(QJsonObject item, QJsonObject info);

    void initTts();
    // Reads a side aloud; a tap on the side being read stops it.
    QCoro::Task<> speakText(QString text, QString sideId, QString subjectKey);

Q_SIGNALS:
    void changed();
    void animated();
    // The side being read changed (the details views follow it; the lists need not).
    void speakingChanged();

private:
    void setSpeaking(std::optional<QString> id);
    void invalidateBoxes() { ++m_boxLoad; }

    QPointer<QObject> m_context;
    QString m_selectedCategory;
    QString m_selectedSubject;
    QString m_selectedLanguage;
    CategoryMap m_categories;
    bool m_isLoadingCategories = false;
    bool m_hasChosenLanguage = false;
    QJsonArray m_sharedBoxes;
    bool m_isLoadingBoxes = false;
    bool m_showBoxList = false;
    std::unique_ptr<SpeechEngine> m_tts;
    std::optional<QString> m_speakingCardId;
    QVariantAnimation *m_entry;
    QVariantAnimation *m_layout;

    // Only the latest load of a kind changes the screen.
    quint64 m_categoryLoad = 0;
    quint64 m_boxLoad = 0;
    quint64 m_utterance = 0;
    // Read by tasks that outlive the state.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
