#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;

// The tutor's input line: a field of 1 to 6 lines that holds at most 500 characters, a
// counter from 450 on, and a send button. Enter (either key) sends, Shift+Enter and
// Alt+Enter break the line, a held Enter sends once, and an Enter while an input method is
// composing goes to the composition (when that leaves a line break, the text is sent without
// it once the key comes up). The caller reads and clears the text in `onSend`.
class AiTutorInput : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 500;
    static constexpr int kCounterFrom = 450;

    AiTutorInput(std::function<void()> onSend, QString languageCode, bool autofocus = true, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void clear();
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // The trimmed text is not empty and no turn is awaited.
    bool canSend() const;

    QTextEdit *field() const { return m_field; }
    QAbstractButton *sendButton() const { return m_send; }
    // "457/500", or empty below 450 characters.
    QString counterText() const;
    bool isComposing() const { return !m_preedit.isEmpty(); }
    // The field's direction: its text's when it has some, else the app language's.
    Qt::LayoutDirection fieldDirection() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Handled (true) or left to the field (false).
    bool onKey(QKeyEvent *event);
    void handleSubmit();
    void insertNewline();
    void sendAfterImeNewline();
    void refresh();
    void enforceLimit();
    void fitHeight();

    std::function<void()> m_onSend;
    QString m_languageCode;
    bool m_autofocus;
    bool m_loading = false;
    bool m_pendingImeSend = false;
    bool m_shownOnce = false;
    bool m_limiting = false;
    QString m_preedit;
    std::optional<Qt::LayoutDirection> m_direction;
    QTextEdit *m_field;
    QLabel *m_counter;
    QAbstractButton *m_send;
};
