/*
 * Declares the dialog that confirm(), showEvent() and busyChanged() fit into CloudDialog's own
 * flow; callers normally await show().
 */
#pragma once

#include "features/cloud_files/ui/cloud_dialog.h"

class CloudFilesProvider;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// Types a short text file and uploads it into the folder shown.
class CreateTextFileDialog : public CloudDialog
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "createTextFileDialog";

    CreateTextFileDialog(bool isPapercraft, CloudFilesProvider &provider, QWidget *parent = nullptr);
    static QCoro::Task<> show(QWidget *context, bool isPapercraft, CloudFilesProvider &provider);

    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *contentField() const { return m_content; }

protected:
    void confirm() override;
    void showEvent(QShowEvent *event) override;
    void busyChanged() override;

private:
    // Not owned. It has to be alive whenever the dialog is confirmed, as confirm() makes its
    // guarded pointer from it at that moment.
    CloudFilesProvider *m_provider;
    QLineEdit *m_name;
    QPlainTextEdit *m_content;
};
