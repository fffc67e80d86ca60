#pragma once

#include "features/card_editing/card_editor_state.h"

#include <QPlainTextEdit>
#include <QWidget>

class QLabel;
class QToolButton;
class SideImage;

// A side's text field: plain text only; a paste first offers the clipboard's picture to the side.
class CardTextField : public QPlainTextEdit
{
    Q_OBJECT
public:
    CardTextField(CardEditorState &state, CardEditorState::Side side, QWidget *parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    CardEditorState &m_state;
    CardEditorState::Side m_side;
};

// One half of the card in the editor: its label, its side buttons, its picture with a remove
// button, its text field, and the drop target with its hover overlay.
class CardSideArea : public QWidget
{
    Q_OBJECT
public:
    CardSideArea(CardEditorState &state, CardEditorState::Side side, bool papercraft, QWidget *parent = nullptr);

    CardTextField *field() const { return m_field; }
    QToolButton *aiAnswerButton() const { return m_aiAnswer; }
    QToolButton *aiImageButton() const { return m_aiImage; }
    QToolButton *pickButton() const { return m_pick; }
    QToolButton *removeImageButton() const { return m_removeImage; }
    QWidget *imageSection() const { return m_imageBox; }
    bool isDropHover() const { return m_hover; }
    // Takes dropped files as a drop would.
    void dropFiles(const QStringList &paths);
    void setDropHover(bool on);
    void sync();

Q_SIGNALS:
    void pickRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *sideButton(const QString &name, const QString &icon, const QColor &color);
    void rebuildImage();

    CardEditorState &m_state;
    CardEditorState::Side m_side;
    bool m_papercraft;
    CardTextField *m_field = nullptr;
    QToolButton *m_aiAnswer = nullptr;
    QToolButton *m_aiImage = nullptr;
    QToolButton *m_pick = nullptr;
    QWidget *m_imageHolder = nullptr;
    QWidget *m_imageBox = nullptr;
    QToolButton *m_removeImage = nullptr;
    QWidget *m_overlay = nullptr;
    QWidget *m_buttons = nullptr;
    QByteArray m_shownBytes;
    std::optional<QString> m_shownValue;
    bool m_hover = false;
};
