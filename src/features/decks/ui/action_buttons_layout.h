#pragma once

#include <QAbstractButton>
#include <QJsonObject>
#include <QPointer>

#include <qcorotask.h>

#include <functional>

// A deck's three actions on its screen: add cards, review all and manage. Adding is locked
// while the deck is in a test unless the test settings allow it. A deck without cards offers
// its first card instead, and a deck with cards offers only its review while offline.
class ActionButtonsLayout : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { emptyDeck, tablet, row, wrap, offline };
    static constexpr int kRowMinWidth = 320;

    ActionButtonsLayout(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus, std::function<void()> onAddCards,
                        std::function<void()> onRefresh, QWidget *parent = nullptr);

    void setInputs(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus);

    Mode mode() const { return m_mode; }
    bool isLocked() const;
    bool allowAddCardsDuringTest() const { return m_allowAddCardsDuringTest; }
    // The widget of the layout in force.
    QWidget *content() const { return m_content; }
    // The action buttons by name: "add_cards", "review_all", "manage" (none outside row, wrap
    // and tablet).
    QAbstractButton *action(const QString &name) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<> loadSetting(QPointer<ActionButtonsLayout> self);
    qreal screenWidth() const;
    Mode decide() const;
    void rebuild(bool force = false);
    void place();
    void addCards();
    void openModule(const QString &type);

    QJsonObject m_boxData;
    QJsonObject m_boxInfo;
    QJsonObject m_boxStatus;
    std::function<void()> m_onAddCards;
    std::function<void()> m_onRefresh;
    bool m_allowAddCardsDuringTest = false;
    Mode m_mode = Mode::row;
    bool m_built = false;
    qreal m_builtWidth = -1;
    QWidget *m_content = nullptr;
    QList<QAbstractButton *> m_tiles;
    QPointer<QWidget> m_watchedWindow;
};

// One phone tile: an icon over a caption, 70 high; dimmed with a lock badge when locked.
class ActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    ActionButton(QString icon, QString label, std::function<void()> onTap, qreal width, bool isLocked,
                 QWidget *parent = nullptr);
    bool isLocked() const { return m_locked; }
    QString label() const { return text(); }
    // The icon as the look draws it.
    QString shownIcon() const;
    bool showsCaption() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    qreal m_width;
    bool m_locked;
};
