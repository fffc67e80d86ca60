#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// One note's guide, section by section, each section's content through the note renderer;
// while the server still writes the guide, or failed to, a line says so. It follows the
// selected note of the notes' state, so a finished poll shows the guide at once.
class NoteSectionsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit NoteSectionsScreen(QString noteUgid, QWidget *parent = nullptr);
    ~NoteSectionsScreen() override;

    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void show(const QString &guideJson, const QString &status);

    QString m_noteUgid;
    QString m_shown; // the guide text and status shown, so an unchanged note is not built again
    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_body = nullptr;
};
