#pragma once

#include "features/cloud_files/file_preview.h"
#include "models/cloud_file.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTextEdit;
class QPushButton;
class QStackedLayout;
class ProxyImageLoader;

// One cloud file in a dialog, shown by its kind: a picture, a text to read and select, a
// play button for audio, a share button for an archive, and "Open" for anything else.
class FilePreviewDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "file_preview";
    static constexpr int kMaxContentHeight = 400;
    static constexpr int kWaitHeight = 200;

    // PDFs go to the PDF screen; every other file opens this dialog, in the direction of the
    // app's language. Completes when it closes.
    static QCoro::Task<> show(QWidget *context, CloudFile file, bool isPapercraft);

    FilePreviewDialog(CloudFile file, bool isPapercraft, QWidget *parent = nullptr);

    FilePreview::Kind kind() const { return m_kind; }
    // The content's parts, named for tests: "image", "imageBroken", "text", "textFailed",
    // "play", "share", "open", "wait".
    QPushButton *actionButton() const { return m_action; }
    QTextEdit *textView() const { return m_text; }
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *buildImage();
    QWidget *buildText();
    QWidget *buildButtonPane(const QString &icon, const QString &buttonText, const QString &buttonIcon, const char *name);
    QCoro::Task<> loadText();
    QCoro::Task<> shareArchive();
    QCoro::Task<> openExternally();
    void close();

    CloudFile m_file;
    bool m_papercraft;
    FilePreview::Kind m_kind;
    QStackedLayout *m_stack = nullptr;
    QTextEdit *m_text = nullptr;
    QPushButton *m_action = nullptr;
    QPointer<QWidget> m_spinner;
    ProxyImageLoader *m_loader = nullptr;
    bool m_busy = false;
};
