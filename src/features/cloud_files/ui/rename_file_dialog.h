#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class CloudFilesProvider;
class QLabel;
class QLineEdit;
class QPushButton;

// Gives a drive file a new name. The name without its known extension is selected; Save
// keeps the old name's extension. A rename the server refuses, or that fails, leaves the
// dialog open with the reason shown.
class RenameFileDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "renameFileDialog";

    // Opens the dialog and returns at once.
    static void show(QWidget *context, bool isPapercraft, CloudFilesProvider &provider, QString fileUgid, QString name);
    // The part of `name` selected when the dialog opens: without a known extension's dot and
    // extension, else the whole name.
    static int initialSelectionLength(const QString &name);

    RenameFileDialog(bool isPapercraft, CloudFilesProvider &provider, QString fileUgid, QString name, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorLabel() const { return m_error; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> save();

    bool m_papercraft;
    QPointer<CloudFilesProvider> m_provider;
    QString m_fileUgid;
    QString m_name;
    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_save;
    QLabel *m_error;
    bool m_saving = false;
};
