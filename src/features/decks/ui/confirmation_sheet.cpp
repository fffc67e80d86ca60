#include "features/decks/ui/confirmation_sheet.h"

#include "features/decks/ui/deck_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor cardFill(bool paper)
{
    return paper ? DeckLook::paperCream : DeckLook::navyCard;
}

QColor cardBorder(bool paper)
{
    return paper ? Colors::withOpacity(DeckLook::paperBrown, 0.3) : Colors::withOpacity(DeckLook::navyBorder, 0.3);
}

// The 56-pixel tile with the sheet's icon.
class IconTile : public QWidget
{
public:
    IconTile(QString icon, QPair<QColor, QColor> gradient, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_gradient(std::move(gradient))
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, m_gradient.first);
        g.setColorAt(1, m_gradient.second);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 14, 14);
        Icons::paint(p, QRectF(14, 14, 28, 28), m_icon, Qt::white);
    }

private:
    QString m_icon;
    QPair<QColor, QColor> m_gradient;
};

// Cancel (outlined) or the action (filled with the tile's gradient).
class AnswerButton : public QAbstractButton
{
public:
    AnswerButton(const QString &text, bool filled, QPair<QColor, QColor> gradient, bool paper, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_filled(filled)
        , m_gradient(std::move(gradient))
        , m_paper(paper)
        , m_font(DeckLook::font(15, filled ? QFont::Medium : QFont::Normal))
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(46);
    }
    QSize sizeHint() const override { return QSize(QFontMetrics(m_font).horizontalAdvance(text()) + 32, 46); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor ink = m_paper ? DeckLook::paperBrown : QColor(Qt::white);
        if (m_filled) {
            QLinearGradient g(box.topLeft(), box.bottomRight());
            g.setColorAt(0, Colors::withOpacity(m_gradient.first, isDown() ? 1.0 : 0.9));
            g.setColorAt(1, Colors::withOpacity(m_gradient.second, isDown() ? 1.0 : 0.9));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.setFont(m_font);
        } else {
            p.setPen(QPen(cardBorder(m_paper), 0.5));
            p.setBrush(isDown() ? Colors::withOpacity(ink, 0.08) : QColor(Qt::transparent));
        }
        p.drawRoundedRect(box, 10, 10);
        p.setFont(m_font);
        p.setPen(m_filled ? QColor(Qt::white) : Colors::withOpacity(ink, 0.7));
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QFontMetricsF(m_font).elidedText(text(), Qt::ElideRight, box.width() - 12));
    }

private:
    bool m_filled;
    QPair<QColor, QColor> m_gradient;
    bool m_paper;
    QFont m_font;
};

void answer(QWidget *sheet, bool yes)
{
    Haptics::lightImpact();
    if (Route *route = Route::of(sheet))
        route->close(yes);
}

} // namespace

ConfirmationSheet::Spec ConfirmationSheet::archiveDeck(const QWidget *context, const QString &title)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    const bool paper = DeckLook::papercraft();
    return Spec{
        QStringLiteral("round/archive"),
        paper ? qMakePair(DeckLook::paperPeru, DeckLook::paperBrown) : qMakePair(QColor(0xFF33C659), QColor(0xFF73F58D)),
        t.boxArchiveBox(),
        t.boxArchiveConfirm(title),
        QString(),
        t.commonCancel(),
        t.homeArchive(),
        QStringLiteral("archive_box_sheet"),
    };
}

ConfirmationSheet::Spec ConfirmationSheet::deleteDeck(const QWidget *context, const QString &title)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    const bool paper = DeckLook::papercraft();
    return Spec{
        QStringLiteral("round/delete"),
        paper ? qMakePair(DeckLook::paperPeru, DeckLook::paperBrown) : qMakePair(QColor(0xFFFF3B30), QColor(0xFFFF6B6B)),
        t.boxDeleteBox(),
        t.boxDeleteConfirm(title),
        t.boxCannotBeUndone(),
        t.commonCancel(),
        t.commonDelete(),
        QStringLiteral("delete_box_sheet"),
    };
}

QCoro::Task<bool> ConfirmationSheet::ask(QWidget *context, Spec spec)
{
    auto *sheet = new ConfirmationSheet(spec);
    SheetOptions options;
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    options.name = spec.name;
    const QVariant answer = co_await showModalBottomSheet(context, sheet, options);
    co_return answer.isValid() && answer.toBool();
}

ConfirmationSheet::ConfirmationSheet(const Spec &spec, QWidget *parent)
    : QWidget(parent)
{
    const bool paper = DeckLook::papercraft();
    const QColor ink = paper ? DeckLook::paperBrown : QColor(Qt::white);
    setLayoutDirection(DeckLook::direction());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new DeckSheetCard(cardFill(paper), cardBorder(paper), 1, this);
    outer->addWidget(card);
    QVBoxLayout *body = card->body();

    body->addSpacing(20);
    body->addWidget(new IconTile(spec.icon, spec.gradient), 0, Qt::AlignHCenter);
    body->addSpacing(16);
    auto *title = new DeckText(spec.title);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFont(DeckLook::font(18, QFont::DemiBold));
    title->setColor(ink);
    title->setAlignment(Qt::AlignHCenter);
    body->addWidget(title);
    body->addSpacing(8);
    auto *message = new DeckText(spec.message);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFont(DeckLook::font(14));
    message->setColor(Colors::withOpacity(ink, 0.7));
    message->setAlignment(Qt::AlignHCenter);
    message->setLineHeight(1.4);
    message->setContentsMargins(0, 0, 0, 0);
    auto *messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(32, 0, 32, 0);
    messageRow->addWidget(message);
    body->addLayout(messageRow);
    if (!spec.warning.isEmpty()) {
        body->addSpacing(8);
        auto *warning = new DeckText(spec.warning);
        warning->setObjectName(QStringLiteral("warning"));
        QFont f = DeckLook::font(12);
        f.setItalic(true);
        warning->setTextFont(f);
        warning->setColor(paper ? Colors::withOpacity(QColor(0xFFB8860B), 0.8) : Colors::withOpacity(QColor(0xFFF44336), 0.7));
        warning->setAlignment(Qt::AlignHCenter);
        body->addWidget(warning);
    }
    body->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 16);
    buttons->setSpacing(10);
    auto *cancel = new AnswerButton(spec.cancelText, false, spec.gradient, paper);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *confirm = new AnswerButton(spec.confirmText, true, spec.gradient, paper);
    confirm->setObjectName(QStringLiteral("confirm"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { answer(this, false); });
    connect(confirm, &QAbstractButton::clicked, this, [this] { answer(this, true); });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    body->addLayout(buttons);
}
