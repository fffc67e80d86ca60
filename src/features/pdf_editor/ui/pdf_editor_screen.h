#pragma once

#include "features/pdf_editor/pdf_editor_screen_state.h"
#include "features/pdf_editor/ui/pdf_tutor_sheet.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class ArcSpinner;
class PdfEditorToolbar;
class PdfIconButton;
class PdfPageArea;
class PdfPill;
class PdfSnackBar;
class PdfTitleLabel;
class QAbstractButton;
class QLabel;
class TutorResizeHandle;

// The full-window PDF editor: the top bar (close, title, then the upload pill for a local file
// or delete, spread, pages, undo and save for a cloud file), the body (a spinner, the failure
// or the page area, with the tutor pill or the docked tutor pane) and the toolbar. It shows
// PdfEditorScreenState and forwards the user's intent to it.
class PdfEditorScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "pdf_editor";
    static constexpr int kTopBarHeight = 56;
    static constexpr int kHandleWidth = 24;

    explicit PdfEditorScreen(PdfEditorArgs args, PdfEditorScreenState::Engine engine = PdfEditorScreenState::Engine::standard(),
                             QWidget *parent = nullptr);
    ~PdfEditorScreen() override;

    // The named route's arguments: "cloudFile" (a CloudFile in a QVariant) with "previewPdf",
    // or "localFile" with "localName".
    static PdfEditorArgs argsFrom(const QVariantMap &routeArgs);
    static QVariantMap routeArgs(const PdfEditorArgs &args);

    PdfEditorScreenState &state() const { return *m_state; }

    // Commits an open note, asks before unsaved changes are dropped, then leaves.
    QCoro::Task<> closeScreen();
    void openPageManager();
    void openTutor();

    QString shownTitle() const;
    QAbstractButton *closeButton() const;
    QAbstractButton *deleteButton() const;
    QAbstractButton *spreadButton() const;
    QAbstractButton *pagesButton() const;
    QAbstractButton *undoButton() const;
    PdfPill *savePill() const { return m_save; }
    PdfPill *uploadPill() const { return m_upload; }
    PdfPill *tutorPill() const { return m_tutorPill; }
    PdfPageArea *pageArea() const { return m_pageArea; }
    PdfEditorToolbar *toolbar() const { return m_toolbar; }
    PdfSnackBar *snackBar() const { return m_snack; }
    // A message on this screen's bar, such as one the screen it replaced had just shown.
    void showMessage(const QString &text, bool error);
    PdfTutorSheet *tutorPane() const { return m_pane; }
    TutorResizeHandle *resizeHandle() const { return m_handle; }
    QWidget *body() const { return m_body; }
    bool showsSpinner() const;
    bool showsLoadFailure() const;
    // The pane's width as laid out; 0 while it is hidden.
    int tutorPaneWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildBody();
    void sync();
    void syncTopBar();
    void syncBody();
    void syncTutor();
    void layoutRow();
    void placeFloating();
    void retranslate();
    bool handleKey(QObject *receiver, QKeyEvent *event);
    void leave();
    void replaceBy(const PdfEditorArgs &args);
    QString languageCode() const;

    PdfEditorScreenState *m_state;
    bool m_rtl;
    QWidget *m_topBar = nullptr;
    PdfIconButton *m_close = nullptr;
    PdfTitleLabel *m_title = nullptr;
    PdfIconButton *m_delete = nullptr;
    PdfIconButton *m_spread = nullptr;
    PdfIconButton *m_pages = nullptr;
    PdfIconButton *m_undo = nullptr;
    PdfPill *m_save = nullptr;
    PdfPill *m_upload = nullptr;

    QWidget *m_row = nullptr;
    QWidget *m_body = nullptr;
    ArcSpinner *m_spinner = nullptr;
    QWidget *m_failure = nullptr;
    QLabel *m_failureText = nullptr;
    PdfPageArea *m_pageArea = nullptr;
    PdfPill *m_tutorPill = nullptr;
    PdfSnackBar *m_snack = nullptr;
    // The last message shown, carried over when this screen is replaced.
    QString m_lastMessage;
    PdfEditorToolbar *m_toolbar = nullptr;
    QPointer<PdfTutorSheet> m_pane;
    TutorResizeHandle *m_handle = nullptr;
    int m_paneWidth = 0;
    bool m_closing = false;
};
