#pragma once

#include "config/app_fonts.h"

#include <QCoroTask>
#include <QObject>

// The app-wide font choice. AppFonts::choice always follows it.
class FontProvider : public QObject
{
    Q_OBJECT
public:
    explicit FontProvider(AppFontChoice initialChoice, QObject *parent = nullptr);

    // The member named by "app_font"; anything else, or a failed read, gives tavora.
    static QCoro::Task<AppFontChoice> getInitialChoice();

    AppFontChoice choice() const { return m_choice; }

    // Applied at once; stored afterwards, and a failed write leaves it applied.
    QCoro::Task<> setChoice(AppFontChoice choice);

Q_SIGNALS:
    void changed();

private:
    AppFontChoice m_choice;
};
