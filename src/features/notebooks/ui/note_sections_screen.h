#pragma once

#include "features/notebooks/note_page_rules.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class ElidedLabel;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// One note's guide, section by section, each section's content through the note renderer,
// with its tutor and edit actions; while the server still writes the guide, or failed to, a
// line says so. It follows the notes' state while it selects this page's note, so a finished
// poll shows the guide at once, and it leaves no selection behind.
class NoteSectionsScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAnswerRevealMs = 300;

    explicit NoteSectionsScreen(QString noteUgid, QWidget *parent = nullptr);
    ~NoteSectionsScreen() override;

    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void show(const QString &guideJson, NotePageRules::View view);
    QWidget *sectionCard(const GuideSection &section, qsizetype index, QWidget *parent);
    QCoro::Task<> saveSection(qsizetype index, QString content, QPointer<QPushButton> button);

    QString m_noteUgid;
    QString m_shown; // the guide text and status shown, so an unchanged note is not built again
    ElidedLabel *m_title; // one line, cut with an ellipsis
    QScrollArea *m_scroll;
    QWidget *m_body = nullptr;
    // The sections whose answer the learner has shown, by place.
    QSet<qsizetype> m_answersShown;
};
