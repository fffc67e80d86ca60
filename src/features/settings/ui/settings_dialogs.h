#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <optional>

class QPushButton;

// A question of the settings: an icon before the title, the message below and the answers at
// the foot. Each answer closes the dialog with its value.
class SettingsMessageDialog : public QWidget
{
    Q_OBJECT
public:
    struct Answer {
        QString text;
        QVariant value;
        bool primary = false;
        QString objectName;
        bool destructive = false; // red on a light red ground
    };

    SettingsMessageDialog(const SettingsLook &look, const QString &icon, const QString &title, const QString &message,
                          const QList<Answer> &answers, QWidget *parent = nullptr);

    // Shows the dialog over `context`; an invalid value when it closed without an answer.
    static QCoro::Task<QVariant> ask(QWidget *context, SettingsMessageDialog *dialog, bool dismissible, QString name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsLook m_look;
};

// A list to pick one entry from: a heading with an icon, the entries (each with an optional
// line under it and a font of its own), the current one marked. A tap closes it with the
// entry's value; a tap outside without one.
class SettingsChoiceDialog : public QWidget
{
    Q_OBJECT
public:
    struct Entry {
        QString value;
        QString label;
        QString description;
        std::optional<QFont> font;
    };

    SettingsChoiceDialog(const SettingsLook &look, const QString &icon, const QString &title, const QList<Entry> &entries,
                         const QString &current, int maxHeight, std::optional<QColor> background = std::nullopt,
                         QWidget *parent = nullptr);

    static QCoro::Task<std::optional<QString>> choose(QWidget *context, SettingsChoiceDialog *dialog, QString name);

    QPushButton *entry(const QString &value) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsLook m_look;
    QColor m_background;
    int m_maxHeight;
};
