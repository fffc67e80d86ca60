#pragma once

#include "widgets/common/stand_in_page.h"

#include <functional>

// Stands in for the decks tab until the deck list arrives: it refetches (counts) on every raise
// of the deck list's refresh tick.
class HomeMainWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit HomeMainWidget(std::function<void()> openLibrary, QWidget *parent = nullptr);
    int refetches() const { return m_refetches; }

private:
    std::function<void()> m_openLibrary;
    int m_refetches = 0;
};
