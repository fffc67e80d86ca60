/*
 * Shows an icon in a tinted shape with a title and a message below, centred in the space it gets.
 * The constructor only lays the parts out; reread gives them their texts, fonts and colours, once
 * at the start and again at each appearance change. shapeLook picks the icon and colours for the
 * theme, and the Shape widget paints from the copy that reread hands it.
 */
#include "features/decks/ui/empty_box_state.h"

#include "features/decks/ui/deck_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

struct ShapeLook {
    QString icon;
    QColor accent;   // the icon at 70 %, the border at 30 %, the fill's start at 20 %
    QColor fillEnd;  // at 10 %
    bool square;
};

// Papercraft and the standard look share the last case; they differ only in the text colours that
// reread picks.
ShapeLook shapeLook(ThemeLook look)
{
    switch (look) {
    case ThemeLook::anime:
        return {QStringLiteral("round/post_add"), QColor(0xFFFF69B4), QColor(0xFFFF1493), true};
    case ThemeLook::fantasy:
        return {QStringLiteral("round/auto_stories"), QColor(0xFF9C27B0), QColor(0xFF673AB7), false};
    default:
        return {QStringLiteral("round/library_add"), QColor(0xFF42A5F5), QColor(0xFF1E88E5), false};
    }
}

} // namespace

class EmptyBoxState::Shape : public QWidget
{
public:
    explicit Shape(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(120, 120);
    }
    ShapeLook look;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The border is 2 wide and centred on its line, so an inset of 1 keeps it from being cut
        // off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, Colors::withOpacity(look.accent, 0.2));
        g.setColorAt(1, Colors::withOpacity(look.fillEnd, 0.1));
        p.setPen(QPen(Colors::withOpacity(look.accent, 0.3), 2));
        p.setBrush(g);
        if (look.square)
            p.drawRoundedRect(box, 25, 25);
        else
            p.drawEllipse(box);
        // 36 + 48 + 36 = 120, which centres the icon in the fixed size.
        Icons::paint(p, QRectF(36, 36, 48, 48), look.icon, Colors::withOpacity(look.accent, 0.7));
    }
};

// Both texts are made without a parent and get this widget as theirs through the layouts, which
// then makes it their owner.
EmptyBoxState::EmptyBoxState(QWidget *parent)
    : QWidget(parent)
    , m_shape(new Shape(this))
    , m_title(new DeckText)
    , m_message(new DeckText)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height and so keep the content in
    // the middle.
    column->addStretch(1);
    column->addWidget(m_shape, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addSpacing(8);
    // A row of its own, so that the side margins of 32 narrow the message but not the title.
    auto *messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(32, 0, 32, 0);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setLineHeight(1.4);
    messageRow->addWidget(m_message);
    column->addLayout(messageRow);
    column->addStretch(1);
    Appearance::follow(this, [this] { reread(); });
    reread();
}

QString EmptyBoxState::title() const
{
    return m_title->text();
}

QString EmptyBoxState::message() const
{
    return m_message->text();
}

void EmptyBoxState::reread()
{
    const ThemeLook look = ThemeLooks::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    // Must be set before the update below, since Shape paints from this copy. The icon name and
    // the square flag are copied too, for the accessors.
    m_shape->look = shapeLook(look);
    m_icon = m_shape->look.icon;
    m_square = m_shape->look.square;
    m_shape->update();
    const bool paper = look == ThemeLook::papercraft;
    setLayoutDirection(DeckLook::direction());
    m_title->setText(t.emptyBoxTitle());
    m_title->setTextFont(DeckLook::font(24, QFont::DemiBold));
    m_title->setColor(paper ? QColor(0xFF4A4A4A) : QColor(Qt::white));
    // Papercraft and the standard look both use the default message.
    m_message->setText(look == ThemeLook::anime     ? t.emptyBoxAnimeMessage()
                       : look == ThemeLook::fantasy ? t.emptyBoxFantasyMessage()
                                                    : t.emptyBoxDefaultMessage());
    m_message->setTextFont(DeckLook::font(16));
    m_message->setColor(paper ? QColor(0xFF666666) : Colors::withOpacity(Qt::white, 0.7));
}
