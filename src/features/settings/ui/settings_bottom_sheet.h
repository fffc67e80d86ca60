#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QWidget>

class QPushButton;
class Route;

// The short menu the home's settings button opens: AI settings, the app's language, app
// settings and the account, each closing the sheet and opening its page. It keeps the look it
// opened with.
class SettingsBottomSheet : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsBottomSheet(QWidget *context, QWidget *parent = nullptr);

    // AI, language, app settings, account.
    QPushButton *entry(int index) const;
    bool isPapercraft() const { return m_look.papercraft; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void open(int index);

    SettingsLook m_look;
    QList<QPushButton *> m_entries;
};

// The sheet's route, in the texts of `context`'s scope (the home opens it by the route name
// "settings_sheet").
Route *settingsBottomSheetRoute(QWidget *context);
