#include "features/decks/ui/field_box.h"

FieldBox::FieldBox(QJsonObject deck, std::function<void()> onChanged, std::function<void()> onGone, QWidget *parent)
    : StandInPage(QStringLiteral("filled/style"), deck.value(QStringLiteral("box_title")).toString(), false, parent)
    , m_deck(std::move(deck))
    , m_onChanged(std::move(onChanged))
    , m_onGone(std::move(onGone))
{
}
