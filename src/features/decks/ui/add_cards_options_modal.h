#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// The add-cards sheet of a deck: write cards by hand ("addedit") or generate them from a file
// ("ai_pdf"). Either choice closes the sheet first, then opens the module host on the deck;
// closing the host later runs `onRefresh`.
class AddCardsOptionsModal : public QWidget
{
    Q_OBJECT
public:
    // `boxData`'s box_ugid names the deck, `boxInfo`'s boxTheme is its subject. Returns at once.
    static void show(QJsonObject boxData, QJsonObject boxInfo, QWidget *context, std::function<void()> onRefresh);

    static constexpr const char *kRouteName = "add_cards_sheet";

    AddCardsOptionsModal(QJsonObject boxData, QJsonObject boxInfo, QWidget *context, std::function<void()> onRefresh,
                         QWidget *parent = nullptr);

private:
    void choose(const QString &type);

    QJsonObject m_boxData;
    QJsonObject m_boxInfo;
    QPointer<QWidget> m_context;
    std::function<void()> m_onRefresh;
};
