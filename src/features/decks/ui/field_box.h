#pragma once

#include "widgets/common/stand_in_page.h"

#include <QJsonObject>

#include <functional>

// Stands in for one deck's screen until the deck screen arrives: the deck's title.
class FieldBox : public StandInPage
{
    Q_OBJECT
public:
    FieldBox(QJsonObject deck, std::function<void()> onChanged, std::function<void()> onGone, QWidget *parent = nullptr);
    QJsonObject deck() const { return m_deck; }

private:
    QJsonObject m_deck;
    std::function<void()> m_onChanged;
    std::function<void()> m_onGone;
};
