#pragma once

#include <QWidget>

class AiMainButton;
class AiPlainButton;
class AiWizardState;
class ElidedLabel;
class QLabel;
class QVBoxLayout;
class QVariantAnimation;
class QGraphicsOpacityEffect;

// One step of the tablet's list: a numbered circle (a check once done), its title, the
// summary of its choice and its icon.
class AiStepItem : public QWidget
{
    Q_OBJECT
public:
    AiStepItem(int index, QString icon, QString title, QWidget *parent = nullptr);
    void setState(int currentStep, const QString &summary);
    const QString &title() const { return m_title; }
    const QString &summary() const { return m_summary; }
    bool isDone() const { return m_index < m_current; }
    QSize sizeHint() const override { return {240, 64}; }

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index;
    QString m_icon;
    QString m_title;
    QString m_summary;
    int m_current = 0;
};

// The wizard on a tablet-sized window: the step list with summaries and the buttons on the
// left, the current step fading in from the right.
class TabletAiProcessor : public QWidget
{
    Q_OBJECT
public:
    explicit TabletAiProcessor(AiWizardState &state, QWidget *parent = nullptr);

    AiMainButton *mainButton() const { return m_main; }
    AiPlainButton *backButton() const { return m_back; }
    QList<AiStepItem *> stepItems() const { return m_items; }
    QString progressText() const;
    QString percentText() const;
    QWidget *stepContent() const { return m_content; }

    // The summaries under the list's titles.
    QString _getContentTypeLabel() const;
    QString _getUploadLabel() const;
    QString _getLanguageLabel() const;
    QString _getFocusLabel() const;

signals:
    void generateRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildLeftPanel();
    void sync();
    void showStep();
    QWidget *withHeader(const QString &icon, const QString &title, const QString &question, QWidget *body);
    void setEntrance(double value);

    AiWizardState &m_state;
    QWidget *m_left = nullptr;
    ElidedLabel *m_boxTitle = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_percent = nullptr;
    QWidget *m_bar = nullptr;
    QList<AiStepItem *> m_items;
    AiMainButton *m_main = nullptr;
    AiPlainButton *m_back = nullptr;
    QWidget *m_right = nullptr;
    QVBoxLayout *m_rightSlot = nullptr;
    QWidget *m_content = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_entrance = nullptr;
    int m_shownStep = -1;
};
