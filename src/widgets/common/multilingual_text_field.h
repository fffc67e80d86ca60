#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>

class AiMarkdownText;
class QScrollArea;
class QStackedLayout;
class QTextEdit;

// The card editor's input for one side of a card. It follows the script of what is typed (its
// reading direction, and the card font or the Arabic-script card font), and while the learner
// is not editing a text with TeX or HTML it shows the text rendered; a tap edits it again.
//
// The field holds its text itself: the caller reads text(), sets it with setText() (which is
// not an edit and calls no callback) and moves the caret in with focusInput().
class MultilingualTextField : public QWidget
{
    Q_OBJECT
public:
    using Changed = std::function<void(const QString &)>;
    using Updated = std::function<void()>;

    MultilingualTextField(const QString &hintText, Changed onChanged, Updated onUpdate, QWidget *parent = nullptr);
    ~MultilingualTextField() override;

    // The card editor's way of making the field (TextService.buildTextField elsewhere).
    static MultilingualTextField *buildTextField(const QString &hintText, Changed onChanged, Updated onUpdate,
                                                 QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void focusInput();

    Qt::LayoutDirection textDirection() const { return m_textDirection; }
    bool showsRendered() const;
    QTextEdit *input() const { return m_input; }
    AiMarkdownText *rendered() const { return m_rendered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleFocusChange(bool focused);
    void updateTextDirection();
    void onEdited();
    void startEditing();
    void rebuild();
    void applyInputStyle();

    Changed m_onChanged;
    Updated m_onUpdate;
    Qt::LayoutDirection m_textDirection = Qt::LeftToRight;
    bool m_editing = false;
    bool m_focused = false;
    bool m_settingText = false;

    QStackedLayout *m_stack = nullptr;
    QTextEdit *m_input = nullptr;
    QScrollArea *m_scroll = nullptr;
    AiMarkdownText *m_rendered = nullptr;
    QPointF m_pressAt;
    bool m_pressed = false;
};
