#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;

// The question before a card is removed: a warning mark, "Remove Card?", what removal means,
// the card's side texts when there are any, Cancel and a red Remove. Dismissing it answers no.
class CardRemoveDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "cardRemoveDialog";
    static constexpr const char *kProgressRouteName = "cardRemovingDialog";

    // True only for Remove. The previews are the sides' texts as shown (cut at 50).
    static QCoro::Task<bool> ask(QWidget *context, QString front, QString back);
    // The panel shown while the removal runs; a tap beside it does not close it. Close it
    // with closeProgress.
    static QPointer<QWidget> showProgress(QWidget *context);
    static void closeProgress(const QPointer<QWidget> &progress);

    CardRemoveDialog(const QString &front, const QString &back, QWidget *parent = nullptr);
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *removeButton() const { return m_remove; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_cancel;
    QPushButton *m_remove;
};
