#pragma once

#include "features/pdf_editor/pdf_tutor_conversation.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class AiTutorInput;
class AiTutorMessageWidget;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

// The AI tutor's conversation about the PDF page being read: as a side pane beside the page
// (the editor places it and its resize handle) or as a bottom sheet. Each question carries the
// page as a one-page PDF; the server keeps the conversation per file.
class PdfTutorSheet : public QWidget
{
    Q_OBJECT
public:
    // Ends when the sheet closes.
    static QCoro::Task<> show(QWidget *context, PdfTutorConversation::ExtractPage extractPage, QString fileUgid,
                              QString languageCode, int pageNumber);

    PdfTutorSheet(QString fileUgid, int pageNumber, QString languageCode, PdfTutorConversation::ExtractPage extractPage,
                  std::function<void()> onClose, bool sidePane, QWidget *parent = nullptr);
    ~PdfTutorSheet() override;

    // The editor moved to another page.
    void setPageNumber(int page);

    PdfTutorConversation &conversation() const { return *m_conversation; }
    AiTutorInput *input() const { return m_input; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *title() const { return m_title; }
    QLabel *pageBadge() const { return m_badge; }
    QLabel *emptyText() const { return m_emptyText; }
    QList<AiTutorMessageWidget *> bubbles() const { return m_bubbles; }
    // The page labels over the learner's questions, in order ("" for a question without one).
    QStringList pageLabels() const;
    bool showsSpinner() const;
    bool showsEmpty() const;
    bool showsTyping() const;
    bool isSidePane() const { return m_sidePane; }
    QScrollArea *list() const { return m_list; }

    // Sends the input's text; a suggestion is sent leaving the typed text in place.
    void sendTyped();
    void sendSuggestion(const QString &suggestion);
    QCoro::Task<> clearHistory();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildEmpty();
    void retranslate();
    void sync();
    void scrollToBottom();

    bool m_sidePane;
    std::function<void()> m_onClose;
    PdfTutorConversation *m_conversation;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    QToolButton *m_clear = nullptr;
    QToolButton *m_close = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QScrollArea *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    QScrollArea *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_typing = nullptr;
    AiTutorInput *m_input = nullptr;
    QList<AiTutorMessageWidget *> m_bubbles;
    QList<QWidget *> m_rows;
    QPointer<QVariantAnimation> m_scroll;
};
