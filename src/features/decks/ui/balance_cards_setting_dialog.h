#pragma once

#include "features/decks/balance_settings.h"
#include "features/decks/ui/deck_sheet_controls.h"

#include <QCoroTask>
#include <QWidget>

#include <array>
#include <functional>

// The deck's study settings sheet: the four shuffle and flip switches and, for a deck with cards
// in reserve, the cards per session. Nothing is stored until the learner saves.
class BalanceCardsSettingDialog : public QWidget
{
    Q_OBJECT
public:
    BalanceCardsSettingDialog(QString boxUgid, QString themeName, bool hasReserveCards, std::function<void()> onSaved,
                              QWidget *parent = nullptr);

    BalanceSettings &settings() const { return *m_settings; }
    QAbstractButton *switchButton(BalanceSettings::Switch s) const { return m_switches[s]; }
    // None when the deck has no reserve cards.
    BalanceStops *balanceStops() const { return m_stops; }
    QAbstractButton *saveButton() const;
    QAbstractButton *cancelButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void save();
    QCoro::Task<> runSave();
    void refresh();

    BalanceSettings *m_settings;
    std::function<void()> m_onSaved;
    DeckSheetLook m_look;
    std::array<PaperSwitch *, BalanceSettings::kSwitches> m_switches{};
    BalanceStops *m_stops = nullptr;
    GradientButton *m_save;
    GradientButton *m_cancel;
};
