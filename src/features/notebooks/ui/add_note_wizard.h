#pragma once

#include "features/notebooks/add_note_draft.h"
#include "features/notebooks/ui/note_look.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class SwipePager;

// The full-screen page that orders a new study note in three steps (sources and title, output
// language, subject). Its last button creates the note, attaches the sources, starts the
// note's poll and closes with true; a failed attach deletes the note again and says why.
class AddNoteWizard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 5000;
    static constexpr int kStepSlideMs = 300;
    // The files the platform picker answers; tests put their own picker in.
    using FilePicker = std::function<QStringList(QWidget *parent, const QString &filter)>;
    static void setFilePicker(FilePicker picker);
    static QString pickerFilter();

    explicit AddNoteWizard(QString noteType, QWidget *parent = nullptr);

    const AddNoteDraft &draft() const { return m_draft; }
    bool isCreating() const { return m_creating; }
    // The failure notice over the footer, while it shows; empty otherwise.
    QString notice() const;
    // The step pages; a step slides in from the end side.
    SwipePager *pages() const { return m_pages; }
    // How far the footer shows enabled, 0 to 1: its look eases between the two.
    double footerLook() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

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
    void showNotice(const QString &text);
    void placeNotice();
    QCoro::Task<> handleCreate();

    QString m_noteType;
    NoteLook m_look;
    AddNoteDraft m_draft;
    bool m_creating = false;
    SwipePager *m_pages = nullptr;
    QWidget *m_markers = nullptr;
    QPushButton *m_footer = nullptr;
    QWidget *m_footerSpinner = nullptr;
    QLabel *m_notice = nullptr;
    QTimer *m_noticeTimer = nullptr;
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
    QWidget *m_languageBadge = nullptr;
    QLabel *m_languageName = nullptr;
    QLabel *m_languageCode = nullptr;
    QWidget *m_subjectSummary = nullptr;
    QLabel *m_subjectIcon = nullptr;
    QLabel *m_subjectName = nullptr;
};
