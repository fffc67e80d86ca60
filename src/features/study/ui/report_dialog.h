#pragma once

#include "features/study/report_values.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>


#include "widgets/common/confetti.h"
class QVariantAnimation;

// The end-of-test report: how many cards, the share known as a ring, the cards back at level
// one, the server's new cards, and one button that ends the session. Its parts come in one
// after another, 200 ms apart; a perfect test throws confetti.
class ReportDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRingMs = 1500;

    ReportDialog(const ReportValues &values, ConfettiController *confetti, std::function<void()> onClose, QWidget *parent = nullptr);
    ~ReportDialog() override;

    // Shows the report over the session screen and returns at once. Throws
    // ReportValues::Unreadable for a report of the wrong shape or with counts of another type.
    static ReportDialog *showReport(QWidget *context, const QJsonValue &report, ConfettiController *confetti, std::function<void()> onClose);

    const ReportValues &values() const { return m_values; }
    // What the report says, top to bottom.
    QStringList shownTexts() const;
    // The percentage shown now (counting up to its end), and as text in the language's digits.
    int shownPercent() const;
    QString percentText() const;
    double ringShare() const;
    // The staged parts' progress (title, ring, rows, message, new cards, button).
    double stage(int index) const;
    QAbstractButton *closeButton() const { return m_close; }
    ConfettiLayer *confettiLayer() const { return m_confetti; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void close();

    ReportValues m_values;
    std::function<void()> m_onClose;
    bool m_papercraft;
    QList<QVariantAnimation *> m_stages;
    QVariantAnimation *m_ring;
    QAbstractButton *m_close;
    QPointer<ConfettiLayer> m_confetti;
    bool m_closed = false;
};
