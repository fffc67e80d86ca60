#pragma once

#include "features/study/ui/flying_star_overlay.h"
#include "features/study/ui/report_dialog.h"

#include <QJsonArray>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class ConfettiController;
class MainModuleState;
class ProgressValue;
class StudyPanelController;
class SwipeCard;
class SwipeCardController;
struct ReportValues;

// The study or test session screen over one deck. The session's rules live in
// MainModuleState; this screen shows its state (spinner, saving the last test, the study or
// test view, no cards), keeps every card face it built until the session drops it, opens the
// report, the explanation, the larger text and image, the editor and the tutor, and takes the
// keys while its page is the topmost one.
class MainModule : public QWidget
{
    Q_OBJECT
public:
    enum class View { spinner, empty, savingPrevious, study, test, noCards };

    MainModule(QString boxUgid, QString boxTheme, QString mode, std::function<void()> onClose, std::function<void()> closeHost,
               QWidget *parent = nullptr);
    ~MainModule() override;

    MainModuleState *state() const { return m_state; }
    SwipeCardController *swipeController() const { return m_swipe; }
    ProgressValue *dragProgress() const { return m_progress; }
    StudyPanelController *panel() const { return m_panel; }
    View view() const { return m_view; }
    SwipeCard *swipeCard() const;
    FlyingStarOverlay *starOverlay() const { return m_stars; }
    ReportDialog *report() const { return m_report; }
    int builtFaces() const { return int(m_frontFaces.size() + m_backFaces.size()); }
    int faceBuilds() const { return m_faceBuilds; }

    // The actions the views offer.
    void _handleTtsButtonTap();
    void _handleTtsBackButtonTap();
    void _handleAiTutorTap();
    void _showMcqAnswerSheet(const QString &text);
    void _showExpandedTextDialog();
    void _showExpandedImageDialog();
    void _openEditCard(const QString &cardTop, const QString &cardBottom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    // Puts the keys on the session unless the learner moved the focus to a control with Tab.
    void keepKeys();
    QString viewKey() const;
    void stashFaces();
    QWidget *buildView();
    QWidget *buildTestArea();
    QWidget *_cardFace(int index, bool back);
    QWidget *_studyFace(int index, bool back);
    QWidget *savingPreviousView();
    QString shownSide() const;
    void showReport(const QJsonArray &report, const ReportValues &values);
    void close(bool runOnClose);
    void refreshSpeechButtons();
    // Reads the current card's side aloud in the deck's voice.
    void speakSide(QString (*side)(const QJsonObject &));

    MainModuleState *m_state;
    std::function<void()> m_onClose;
    std::function<void()> m_closeHost;
    SwipeCardController *m_swipe;
    ProgressValue *m_progress;
    ConfettiController *m_confetti;
    StudyPanelController *m_panel;
    QWidget *m_stash;
    QPointer<QWidget> m_content;
    QPointer<FlyingStarOverlay> m_stars;
    QPointer<ReportDialog> m_report;
    QString m_key;
    View m_view = View::spinner;
    QMap<int, QPointer<QWidget>> m_frontFaces;
    QMap<int, QPointer<QWidget>> m_backFaces;
    int m_faceBuilds = 0;
    bool m_closing = false;
    // The control the learner moved the keyboard focus to, if any.
    QPointer<QWidget> m_chosenFocus;
};
