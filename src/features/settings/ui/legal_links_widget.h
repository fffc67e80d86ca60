#pragma once

#include "features/settings/ui/settings_ui_kit.h"

class QPushButton;

// Links to the maker's web site and its contact page, which open in the browser, and the three
// legal pages, which open inside the app.
class LegalLinksWidget : public SettingsCard
{
    Q_OBJECT
public:
    explicit LegalLinksWidget(QWidget *parent = nullptr);

    SettingsRow *websiteRow() const { return m_website; }
    SettingsRow *feedbackRow() const { return m_feedback; }
    // Terms, privacy, EULA.
    QPushButton *legalButton(int index) const;

private:
    void reread();
    void openLegalView(const QString &title, const QString &address);

    SettingsRow *m_website;
    SettingsRow *m_feedback;
    QList<QPushButton *> m_buttons;
};
