#pragma once

#include "features/text_actions/text_action_sheet_state.h"

#include <QCoroTask>
#include <QWidget>

class ClockTimer;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The in-app result of a text action: the source, then the explanation or translation with a
// copy button, or the cards as editable drafts with the deck to save them to.
class TextActionSheet : public QWidget
{
    Q_OBJECT
public:
    TextActionSheet(const QString &action, const QString &text, QWidget *parent = nullptr);

    // Opens the sheet over the root navigator and completes when it closes.
    static QCoro::Task<> show(QWidget *context, QString action, QString text);

    TextActionSheetState &state() { return *m_state; }
    bool copied() const { return m_copied; }

Q_SIGNALS:
    void closeWanted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildBody();
    // Gives the body the height its content takes at the sheet's width, up to what the sheet may take.
    void fitBody();
    void refresh();
    void copy();
    QWidget *draftRow(int index, bool withCheck);
    QWidget *deckRow();
    QString iconName() const;

    TextActionSheetState *m_state;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_bodyHost = nullptr;
    class QScrollArea *m_scroll = nullptr;
    QLabel *m_saveError = nullptr;
    QPushButton *m_button = nullptr;
    QComboBox *m_decks = nullptr;
    QPushButton *m_selectAll = nullptr;
    ClockTimer *m_copyTimer = nullptr;
    bool m_copied = false;
    TextActionSheetState::Phase m_builtFor = TextActionSheetState::Phase::loading;
    bool m_built = false;
};
