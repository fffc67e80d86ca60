#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ColorTagButton;

// A card the learner keeps missing: an amber (4 to 6) or red (7 and more) circle with the
// count; a tap gives a study tip. Three misses or fewer show nothing and take no space.
class FailedCounterBadge : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FailedCounterBadge(qint64 testFailedCounter, QWidget *parent = nullptr);
    static std::optional<QColor> colorFor(qint64 count);
    void _showTip();
    QSize sizeHint() const override;

    // Which tip a tap picks (tests fix it); by default each of the ten is as likely.
    static void setTipPicker(std::function<int()> picker);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_count;
};

// A square toolbar control with its icon; the active look while speech runs.
class ToolbarButton : public QAbstractButton
{
    Q_OBJECT
public:
    ToolbarButton(QString icon, bool papercraft, bool active, QWidget *parent = nullptr);
    bool isActive() const { return m_active; }
    const QString &icon() const { return m_icon; }
    void setLook(const QString &icon, bool active);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_papercraft;
    bool m_active;
};

// The violet "AI Tutor" control; the word shows only on a window wider than 600.
class AiTutorButton : public QAbstractButton
{
    Q_OBJECT
public:
    AiTutorButton(bool papercraft, bool wide, QWidget *parent = nullptr);
    bool showsText() const { return m_wide; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_papercraft;
    bool m_wide;
};

// Where the learner is: a layers icon and "n/total", blue in a test, teal in study.
class ProgressChip : public QWidget
{
    Q_OBJECT
public:
    ProgressChip(int cardIndex, bool papercraft, bool testMode, int totalCards, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor iconColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_papercraft;
    bool m_testMode;
};

namespace StudyToolbar {

struct Options {
    std::optional<QStringList> currentCardColors;
    std::function<void(QStringList)> onColorsChanged;
    std::function<void()> onEditTap;
};

QWidget *buildToolbar(const QString &boxTheme, QWidget *context, int cardIndex, qint64 testFailedCounter, bool isTestMode,
                      std::function<void()> onAiTutorTap, std::function<void()> onTtsBackTap, std::function<void()> onTtsTap,
                      int totalCards, const Options &options = {});

} // namespace StudyToolbar
