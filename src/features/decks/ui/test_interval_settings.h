#pragma once

#include "features/decks/test_interval_requests.h"
#include "features/decks/ui/deck_sheet_controls.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

#include <functional>

class AppLocalizations;

// The bottom sheet of the deck's test interval: 12, 18 or 24 hours between tests, or the next
// test due at once. It keeps nothing itself; after either request it reports back and closes.
class TestIntervalSettings : public QWidget
{
    Q_OBJECT
public:
    TestIntervalSettings(QString boxUgid, int currentInterval, QString themeName,
                         std::function<void()> onIntervalChanged, QWidget *parent = nullptr);

    int selectedInterval() const { return m_selectedInterval; }
    bool isSaving() const { return m_isSaving; }
    bool isStartingTest() const { return m_isStartingTest; }

    QAbstractButton *startNowButton() const;
    QAbstractButton *saveButton() const;
    QAbstractButton *cancelButton() const;
    QAbstractButton *optionButton(int hours) const { return m_options.value(hours); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void select(int hours);
    void save();
    void startNow();
    QCoro::Task<> runSave();
    QCoro::Task<> runStartNow();
    // Reports back, tells how the request ended, clears `busy` and closes the sheet.
    QCoro::Task<> finish(QCoro::Task<TestIntervalRequests::Outcome> request, QString (AppLocalizations::*success)() const,
                         bool TestIntervalSettings::*busy);
    void refresh();

    QString m_boxUgid;
    QString m_themeName;
    std::function<void()> m_onIntervalChanged;
    DeckSheetLook m_look;
    int m_selectedInterval;
    bool m_isSaving = false;
    bool m_isStartingTest = false;
    GradientButton *m_start;
    GradientButton *m_save;
    GradientButton *m_cancel;
    QMap<int, QAbstractButton *> m_options;
};
