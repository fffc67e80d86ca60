#pragma once

#include "features/cloud_files/ui/drive_palette.h"

#include <QCoroTask>
#include <QWidget>

#include <exception>
#include <functional>

class ArcSpinner;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The look the drive's dialogs share: a panel with corners of 20 on paper or dark blue, a
// bold title, the dialog's fields, then Cancel and an accent confirm button that shows a
// spinner and ignores presses while its action runs. A failed action is logged and told to
// the user, and the dialog stays open and usable.
class CloudDialog : public QWidget
{
    Q_OBJECT
public:
    CloudDialog(bool isPapercraft, const QString &title, const QString &confirmText, QWidget *parent = nullptr);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isBusy() const { return m_busy; }
    // Confirm stays disabled, and looks it, while `field` holds only blanks.
    void requireText(QLineEdit *field);
    // Confirm in the drive's red, for an action that removes something.
    void setDestructive();
    QSize sizeHint() const override;

    // Shows the dialog over `context`'s screen; completes when it closes.
    static QCoro::Task<> open(QWidget *context, CloudDialog *dialog, const QString &routeName);

protected:
    // What the confirm button runs.
    virtual void confirm() = 0;
    // What Cancel runs: by default the dialog closes without a result.
    virtual void cancel();
    // Runs `action` with the busy look; success closes the dialog.
    QCoro::Task<> runBusy(std::function<QCoro::Task<>()> action);
    void setBusy(bool busy);
    virtual void busyChanged() {}
    QVBoxLayout *fields() const { return m_fields; }
    const DrivePalette &palette() const { return m_palette; }
    QString fieldStyle() const;
    void paintEvent(QPaintEvent *event) override;

private:
    void showFailure(std::exception_ptr error);
    void refreshConfirm();
    void styleConfirm(const QColor &fill);

    DrivePalette m_palette;
    QVBoxLayout *m_fields;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    ArcSpinner *m_spinner;
    QLineEdit *m_required = nullptr;
    QString m_confirmText;
    bool m_busy = false;
};
