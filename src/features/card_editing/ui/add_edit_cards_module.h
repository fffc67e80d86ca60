#pragma once

#include "features/card_editing/card_editor_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CardSideArea;
class QPushButton;
class QToolButton;

// The card editor ("addedit"): the front above the back, each with its text, its picture and
// its side buttons, then the save row (delete while editing, add or update, and hide-keyboard
// while the on-screen keyboard is up). It shows CardEditorState and forwards taps to it.
// Leaving it (the host's back, a back key) with texts or pictures not saved asks first;
// `onLeave` leaves once the learner agreed.
class AddEditCardsModule : public QWidget
{
    Q_OBJECT
public:
    AddEditCardsModule(CardEditorState::Params params, std::function<void()> onSaved, QWidget *parent = nullptr,
                       std::function<void()> onLeave = {});

    CardEditorState &state() const { return *m_state; }
    CardSideArea *side(CardEditorState::Side side) const;
    QPushButton *saveButton() const { return m_save; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *hideKeyboardButton() const { return m_hideKeyboard; }
    bool papercraftLayout() const { return m_papercraft; }

    // The file picker the pick-image buttons open; tests put their own.
    using FilePicker = std::function<QString(QWidget *parent)>;
    static void setFilePicker(FilePicker picker);
    static QString pickFile(QWidget *parent);

    void pickImage(CardEditorState::Side side);
    void removeCard();
    // The discard question is up.
    bool isAskingToLeave() const { return m_askingToLeave; }

private:
    void sync();
    QCoro::Task<> askThenLeave();

    CardEditorState *m_state;
    std::function<void()> m_onSaved;
    std::function<void()> m_onLeave;
    bool m_askingToLeave = false;
    bool m_papercraft;
    CardSideArea *m_front = nullptr;
    CardSideArea *m_back = nullptr;
    QPushButton *m_save = nullptr;
    QWidget *m_saveSpinner = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_hideKeyboard = nullptr;
};
