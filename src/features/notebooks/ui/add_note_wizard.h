#pragma once

#include "features/notebooks/add_note_draft.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The full-screen page that orders a new study note in three steps (sources and title, output
// language, subject). Its last button creates the note, attaches the sources, starts the
// note's poll and closes with true; a failed attach deletes the note again and says why.
class AddNoteWizard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 5000;
    // The files the platform picker answers; tests put their own picker in.
    using FilePicker = std::function<QStringList(QWidget *parent, const QString &filter)>;
    static void setFilePicker(FilePicker picker);
    static QString pickerFilter();

    explicit AddNoteWizard(QString noteType, QWidget *parent = nullptr);

    const AddNoteDraft &draft() const { return m_draft; }
    bool isCreating() const { return m_creating; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildSources();
    QWidget *buildLanguages();
    QWidget *buildSubjects();
    void refresh();
    void refreshSources();
    void refreshSubjects();
    void pickFiles();
    QCoro::Task<> pickCloudFiles();
    void goToStep(int step);
    QCoro::Task<> handleCreate();

    QString m_noteType;
    AddNoteDraft m_draft;
    bool m_creating = false;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_markers = nullptr;
    QPushButton *m_footer = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_link = nullptr;
    QLabel *m_linkError = nullptr;
    QWidget *m_uploadArea = nullptr;
    QWidget *m_linkArea = nullptr;
    QWidget *m_cloudArea = nullptr;
    QPushButton *m_pickFiles = nullptr;
    QVBoxLayout *m_pickedRows = nullptr;
    QVBoxLayout *m_cloudRows = nullptr;
    QList<QPushButton *> m_modeTabs;
    QList<QPushButton *> m_languageTiles;
    QList<QPushButton *> m_categoryTabs;
    QWidget *m_subjectGrid = nullptr;
    QLabel *m_languageSummary = nullptr;
    QLabel *m_subjectSummary = nullptr;
};
