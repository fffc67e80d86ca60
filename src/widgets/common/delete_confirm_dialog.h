#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

class QPushButton;

// The shared question before something is deleted for good (decks, drive files, PDF pages):
// the message, "This action cannot be undone", an optional amber warning, Cancel and a red
// Delete. Dismissing it counts as no.
class DeleteConfirmDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "deleteConfirmDialog";

    // True only when Delete was pressed.
    static QCoro::Task<bool> show(QWidget *context, bool isPapercraft, QString message, QString extraWarning = {});

    DeleteConfirmDialog(bool isPapercraft, const QString &message, const QString &extraWarning, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *deleteButton() const { return m_delete; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_papercraft;
    QPushButton *m_cancel;
    QPushButton *m_delete;
};
