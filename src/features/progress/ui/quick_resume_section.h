#pragma once

#include "features/progress/dashboard_sections.h"
#include "toolkit/press_tap.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The green "Study Now" button across the ready list: a press shrinks it to 96 %, the release
// lets it grow back and opens the decks at once.
class StudyButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPressMs = 120;

    StudyButton(QString label, std::function<void()> onTap, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override { return {200, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_label;
    std::function<void()> m_onTap;
    PressTap m_press;
};

// Under the todo card: the decks ready to study (the first five, numbered, with their card
// counts) and one button to the decks tab; a welcome that leads to the decks while there is no
// deck; an all-done card when none is ready.
class QuickResumeSection : public QWidget
{
    Q_OBJECT
public:
    QuickResumeSection(std::function<void()> onOpenDecks, QWidget *parent = nullptr);

    void setInputs(QList<QJsonObject> readyBoxes, bool hasBoxes);
    QuickResume::State state() const { return m_state; }
    // The card shown now.
    QWidget *card() const { return m_card; }

private:
    void rebuild();

    std::function<void()> m_onOpenDecks;
    QList<QJsonObject> m_ready;
    bool m_hasBoxes = false;
    QuickResume::State m_state = QuickResume::State::welcome;
    QVBoxLayout *m_layout;
    QWidget *m_card = nullptr;
};
