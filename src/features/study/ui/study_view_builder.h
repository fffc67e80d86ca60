#pragma once

#include <QAbstractButton>
#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class StudyPanelController;

// A round control of the study screen with its caption below.
class StudyControlButton : public QAbstractButton
{
    Q_OBJECT
public:
    StudyControlButton(QString icon, QString label, bool highlight, QWidget *parent = nullptr);
    void setLook(const QString &icon, const QString &label);
    const QString &icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_icon;
    bool m_highlight;
    bool m_papercraft;
};

// The card of the study screen: the question on top, the answer on a panel that rises from
// the bottom edge, and the reveal hint while the panel is down. It follows the panel's value
// by moving its children, without a new layout of the faces.
class StudyCardArea : public QWidget
{
    Q_OBJECT
public:
    StudyCardArea(StudyPanelController *panel, QWidget *question, QWidget *answer, std::function<void()> onToggle,
                  QWidget *parent = nullptr);
    QWidget *questionFace() const { return m_question; }
    QWidget *answerPanel() const { return m_panelBox; }
    QWidget *revealHint() const { return m_hint; }
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StudyPanelController *m_panel;
    QPointer<QWidget> m_question;
    QWidget *m_panelBox;
    QWidget *m_hint;
    std::function<void()> m_onToggle;
    bool m_papercraft;
    // The card's ground, the same on every frame of the panel's slide: painted once a size.
    QImage m_ground;
    bool m_pressed = false;
    bool m_moved = false;
    double m_pressY = 0;
    QWidget *m_pressOn = nullptr;
    qint64 m_lastMs = 0;
    double m_lastY = 0;
    double m_velocity = 0;
};

namespace CardContentBuilder {

QWidget *buildStudyQuestionContent(QWidget *context, const QString &side, int cardIndex, const QString &boxUgid,
                                   std::function<void(const QByteArray &)> onImageTap);
QWidget *buildStudyAnswerContent(QWidget *context, const QString &side, int cardIndex, const QString &boxUgid,
                                 std::function<void(const QByteArray &)> onImageTap);

} // namespace CardContentBuilder

namespace StudyViewBuilder {

struct Actions {
    std::function<void(QString top, QString bottom)> edit;
    std::function<void()> toggle;
    std::function<void(int index)> setIndex;
    std::function<void()> speakFront;
    std::function<void()> speakBack;
    std::function<void()> aiTutor;
    std::function<void(QStringList)> colorsChanged;
};

QWidget *buildStudyView(QWidget *context, StudyPanelController *panel, int cardIndex, const QList<QJsonObject> &cards,
                        const QString &boxTheme, QWidget *questionFace, QWidget *answerFace, const Actions &actions);
QStringList _cardColors(const QJsonObject &card);

} // namespace StudyViewBuilder
