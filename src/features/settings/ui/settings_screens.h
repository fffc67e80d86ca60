#pragma once

#include <QWidget>

#include <functional>

class AppLocalizations;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// A settings page: a bar with the back arrow and the title over the page's look (plain paper
// on the papercraft look, the deep-blue gradient on every other), and its cards scrolling below.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    using Title = std::function<QString(const AppLocalizations &)>;

    explicit SettingsScreen(Title title, QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void addBody(QWidget *body);
    void paintEvent(QPaintEvent *event) override;

private:
    void reread();

    Title m_titleOf;
    QToolButton *m_back;
    QLabel *m_title;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
};

// E-mail and user name, log out and account deletion, links and legal pages.
class AccountSettingsScreen : public SettingsScreen
{
    Q_OBJECT
public:
    explicit AccountSettingsScreen(QWidget *parent = nullptr);
};

// The AI settings card alone.
class AISettingsScreen : public SettingsScreen
{
    Q_OBJECT
public:
    explicit AISettingsScreen(QWidget *parent = nullptr);
};

// The app settings card, the text-actions settings when their room offers them, and the test
// settings. Opened under the route name "/app-settings".
class AppSettingsScreen : public SettingsScreen
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "/app-settings";
    // The name of the text-actions settings module another room may add.
    static constexpr const char *kTextActionsModule = "text_actions_settings";

    explicit AppSettingsScreen(bool revealTextActions, QWidget *parent = nullptr);

    bool revealTextActions() const { return m_revealTextActions; }

private:
    bool m_revealTextActions;
};

// The sixteen interface languages by their own names, the current one marked.
class LanguageSettingsScreen : public SettingsScreen
{
    Q_OBJECT
public:
    explicit LanguageSettingsScreen(QWidget *parent = nullptr);

private:
    void rebuild();

    QWidget *m_list;
};
