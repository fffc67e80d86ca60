#pragma once

#include "config/app_fonts.h"
#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppLocalizations;
class QPushButton;

// The sheet the app's font is chosen on: one tile per choice, each previewing its own font
// with its name and a sample line; the current one marked.
class AppFontSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "appFontSheet";

    AppFontSheet(const SettingsLook &look, const AppLocalizations &texts, AppFontChoice current, QWidget *parent = nullptr);

    // The tapped choice, or none when the sheet closed another way.
    static QCoro::Task<std::optional<AppFontChoice>> pick(QWidget *context, AppFontChoice current);
    // The name a choice is shown by.
    static QString nameOf(const AppLocalizations &texts, AppFontChoice choice);
    // The font that presents a choice, whatever the current choice is.
    static QFont fontOf(const SettingsLook &look, AppFontChoice choice, qreal pixelSize, int weight);

    QPushButton *tile(AppFontChoice choice) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsLook m_look;
};
