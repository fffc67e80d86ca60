#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class AnalyticsDiagram;
class AnalyticsPageState;
class AnimationController;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The analytics sheet's page for one subject: one load when it opens, then a phone column of
// the diagrams that have answers, or on a tablet window not taller than wide two panes: a
// sidebar whose cards bring a diagram into view and make it glow, and the diagram column.
class AnalyticsPage : public QWidget
{
    Q_OBJECT
public:
    AnalyticsPage(QString subjectKey, QString subjectTitle, QString languageCode, bool isTablet, QWidget *parent = nullptr);

    AnalyticsPageState *state() const { return m_state; }
    bool isTwoPane() const { return m_twoPane; }
    // The diagrams shown now, in order.
    QList<AnalyticsDiagram *> diagrams() const;
    // Brings a diagram into view and makes it glow for 800 ms, as its sidebar card does.
    void scrollToDiagram(const QString &identifier);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *header(bool sidebar);
    QWidget *diagramArea(bool keyed);
    QWidget *sidebarCards();
    QWidget *contentHeader();

    AnalyticsPageState *m_state;
    QString m_subjectTitle;
    AnimationController *m_headerFade;
    QPointer<QScrollArea> m_column;
    QHash<QString, QPointer<QWidget>> m_wrapped;
    bool m_twoPane = false;
    bool m_built = false;
    QWidget *m_body = nullptr;
};

// Opens the analytics sheet over the screen of `context`: 95 % of the window high, the full
// window wide on a tablet, right to left for Persian and Arabic. Completes when it closes.
QCoro::Task<> showAnalyticsPage(QWidget *context, bool isTablet, QString languageCode, QString subjectKey, QString subjectTitle);
