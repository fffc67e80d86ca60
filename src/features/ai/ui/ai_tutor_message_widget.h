#pragma once

#include "features/ai/ai_tutor_message.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class AiMarkdownText;
class AiTutorWrap;
class QLabel;
class QToolButton;

// One chat message: the bubble with the rendered text, the avatar beside it, the time under
// it and, on the tutor's latest answer, chips of the suggested follow-up questions. Learner
// messages sit at the right, the tutor's at the left, whatever the reading direction. Used by
// every tutor chat (the card sheet, the PDF editor's side sheet).
class AiTutorMessageWidget : public QWidget
{
    Q_OBJECT
public:
    using SuggestionTap = std::function<void(const QString &)>;

    AiTutorMessageWidget(AiTutorMessage message, QString languageCode, QString aiLanguageCode, bool showSuggestions,
                         SuggestionTap onSuggestionTap, QWidget *parent = nullptr);

    const AiTutorMessage &message() const { return m_message; }
    void setShowSuggestions(bool show);
    bool showsSuggestions() const;

    // What the bubble shows (the answer without its suggestions block).
    const QString &shownText() const { return m_text; }
    QStringList chipTexts() const;
    QList<QWidget *> chips() const;
    QToolButton *copyButton() const { return m_copy; }
    bool isCopied() const { return m_copied; }
    QString timeText() const;
    Qt::LayoutDirection contentDirection() const;
    QRect bubbleGeometry() const { return m_bubbleRect; }
    AiMarkdownText *textView() const { return m_view; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement {
        QRect avatar, bubble, text, copy, time, chips;
        int height = 0;
    };
    Placement placeAt(int width) const;
    void copyToClipboard();
    void updateCopyIcon();
    bool learner() const { return m_message.isUser(); }

    AiTutorMessage m_message;
    QString m_languageCode;
    QString m_aiLanguageCode;
    QString m_text;
    QStringList m_suggestions;
    SuggestionTap m_onSuggestionTap;
    AiMarkdownText *m_view = nullptr;
    QToolButton *m_copy = nullptr;
    QLabel *m_time = nullptr;
    AiTutorWrap *m_chips = nullptr;
    bool m_showSuggestions = false;
    bool m_copied = false;
    QRect m_bubbleRect;
};
