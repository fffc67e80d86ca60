#pragma once

#include "features/ai/ai_tutor_chat.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class AiTutorInput;
class AiTutorMessageWidget;
class AiTutorTyping;
class AiTutorWrap;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

// The tutor's chat about one card, as a sheet over the screen that opened it: the card's front
// as a preview, a welcome with three ready-made questions, then the conversation, a waiting
// indicator and the input. Closing it ends the conversation; a late answer changes nothing.
class AiTutorSheet : public QWidget
{
    Q_OBJECT
public:
    AiTutorSheet(AiTutorChat::Card card, QString languageCode, std::function<void()> onClose, QWidget *parent = nullptr);
    ~AiTutorSheet() override;

    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    AiTutorChat &chat() const { return *m_chat; }
    AiTutorInput *input() const { return m_input; }
    QToolButton *closeButton() const { return m_close; }
    // The welcome's ready-made questions (empty once the conversation began).
    QList<QWidget *> welcomeChips() const;
    bool showsWelcome() const;
    QList<AiTutorMessageWidget *> messageWidgets() const { return m_bubbles; }
    bool showsWaiting() const;
    QString previewText() const;
    QString titleText() const;
    QScrollArea *conversation() const { return m_list; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

    // Sends the input's text as one turn.
    void sendTyped();
    // Sends a ready-made or suggested question, leaving a typed draft in place.
    void handleSuggestionTap(const QString &suggestion);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildPreview();
    QWidget *buildWelcome();
    void sync();
    void scrollToNewest();

    QString m_languageCode;
    QString m_previewText;
    std::function<void()> m_onClose;
    AiTutorChat *m_chat;
    QToolButton *m_close = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_preview = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_welcome = nullptr;
    AiTutorWrap *m_welcomeChips = nullptr;
    QScrollArea *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    AiTutorTyping *m_typing = nullptr;
    AiTutorInput *m_input = nullptr;
    QList<AiTutorMessageWidget *> m_bubbles;
    QPointer<QVariantAnimation> m_scroll;
};
