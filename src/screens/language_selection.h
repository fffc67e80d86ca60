#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// One language of the first-run list: a radio mark, the language's own name in its own script,
// and a check mark when chosen.
class LanguageRow : public QAbstractButton
{
    Q_OBJECT
public:
    LanguageRow(QString code, QString name, QWidget *parent = nullptr);
    QString code() const { return m_code; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_code;
};

// The first-run choice of the interface language before the first sign-in. The device's
// language is preselected; continuing takes the chosen one, skipping the device's.
class LanguageSelectionScreen : public QWidget
{
    Q_OBJECT
public:
    // `deviceLanguage` stands for the system's language (tests); by default the system's own.
    explicit LanguageSelectionScreen(QWidget *parent = nullptr, std::optional<QString> deviceLanguage = std::nullopt);

    // The device's language as one of the sixteen: Norwegian's written forms are "no", any
    // other language is English.
    static QString preselectedLanguage(const QString &deviceLanguage);

    QString selectedLanguage() const { return m_selected; }
    QString defaultLanguage() const { return m_defaultLanguage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reread();
    void select(const QString &code);
    void continueWith(QString code);

    QString m_defaultLanguage;
    QString m_selected;
    QPushButton *m_skip;
    QLabel *m_title;
    QLabel *m_subtitle;
    QPushButton *m_continue;
    QList<LanguageRow *> m_rows;
};
