#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPdfDocument;
class QPdfView;

// Stands in for the PDF editor until it arrives: the file's name, its pages to read (no
// editing) and a back button. It opens a local file; a cloud file is not taken yet.
class PdfEditorScreen : public QWidget
{
    Q_OBJECT
public:
    // `fileName` is what the header shows; "PDF" when empty.
    PdfEditorScreen(QString localPath, QString fileName, bool previewPdf = false, QWidget *parent = nullptr);

    QString shownName() const;
    int pageCount() const;
    QPdfView *view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_path;
    QLabel *m_name;
    QPdfDocument *m_document;
    QPdfView *m_view;
    QHBoxLayout *m_body = nullptr;
};
