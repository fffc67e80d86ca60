#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class ClockTimer;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The text actions' card of the app settings: translation and explanation languages, the deck
// new cards go to and the explanation length, with how to reach the actions on this system.
class TextActionsSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kHighlightMs = 1600;
    // The command the card offers to bind to a shortcut.
    static inline const QString kCommand = QStringLiteral("tavora --text-action=explain --clipboard");

    explicit TextActionsSettingsWidget(bool revealTextActions, QWidget *parent = nullptr);

    bool highlighted() const { return m_highlighted; }
    std::optional<QVariantMap> shown() const { return m_settings; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<> load(QPointer<TextActionsSettingsWidget> self);
    static QCoro::Task<> change(QPointer<TextActionsSettingsWidget> self, QVariantMap changes);
    static QCoro::Task<> pick(QPointer<TextActionsSettingsWidget> self, QString key);
    void reveal();
    void refresh();
    QPushButton *row(const QString &name, const QString &icon);

    std::optional<QVariantMap> m_settings;
    bool m_highlighted = false;
    bool m_revealOnShow = false;
    int m_request = 0;
    ClockTimer *m_highlight;
    QLabel *m_title;
    QLabel *m_hint;
    QPushButton *m_target;
    QPushButton *m_explain;
    QPushButton *m_deck;
    QLabel *m_deckNote;
    QPushButton *m_short;
    QPushButton *m_long;
    QLabel *m_linuxHint;
    QLabel *m_command;
    QPushButton *m_copyCommand;
};
