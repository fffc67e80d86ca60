/*
 * Asks whether a card should be removed and shows a waiting panel while the removal runs. ask()
 * opens the dialog and suspends; the two buttons close the surrounding route with a bool, which
 * comes back as the coroutine's result. showProgress() opens its panel without waiting and returns
 * a guarded pointer, which the caller later hands to closeProgress(). Both widgets paint their own
 * rounded background and pick their colours by CardEditingLook::papercraft().
 */
#include "features/card_editing/ui/card_remove_dialog.h"

#include "features/card_editing/card_side.h"
#include "features/card_editing/ui/card_editing_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/detached.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kRed{0xFFEF4444};

// Plain text format keeps a card's own characters literal, so HTML tags typed into a side show up
// as typed. The colour is written as #AARRGGBB because the short name() form would drop its alpha.
QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return l;
}

class ProgressPanel : public QWidget
{
public:
    explicit ProgressPanel(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        const AppLocalizations &t = CurrentTexts::of(parent);
        const bool paper = CardEditingLook::papercraft();
        const QColor ink = paper ? QColor(0xFF3E2723) : QColor(Qt::white);
        setAttribute(Qt::WA_TranslucentBackground);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(28, 26, 28, 26);
        col->setSpacing(12);
        col->addWidget(new CardSpinner(paper ? CardEditingLook::paperBrown : kRed, 40, this), 0, Qt::AlignHCenter);
        auto *title = label(paper ? QStringLiteral("✂️ ") + t.cardRemoving() : t.cardRemoving(), CardEditingLook::font(17, QFont::DemiBold),
                            ink, this, "title");
        title->setAlignment(Qt::AlignHCenter);
        col->addWidget(title);
        // darker(100) leaves the paper ink as it is, while darker(130) divides the brightness by
        // 1.3, so the white of the standard look drops from 255 to about 196 and the line reads as
        // secondary to the title.
        auto *line = label(paper ? t.manageRemovingPaper() : t.cardRemovingWait(), CardEditingLook::font(14), ink.darker(paper ? 100 : 130),
                           this, "line");
        line->setAlignment(Qt::AlignHCenter);
        col->addWidget(line);
    }
    QSize sizeHint() const override { return QSize(320, layout()->sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = CardEditingLook::papercraft();
        p.setPen(Qt::NoPen);
        p.setBrush(paper ? CardEditingLook::paperCream : CardEditingLook::navyDeep);
        p.drawRoundedRect(QRectF(rect()), 20, 20);
    }
};

} // namespace

QCoro::Task<bool> CardRemoveDialog::ask(QWidget *context, QString front, QString back)
{
    DialogOptions options;
    options.name = QLatin1String(kRouteName);
    auto *dialog = new CardRemoveDialog(front, back);
    const QVariant answer = co_await showAppDialog(context, dialog, options);
    // Only a variant that really holds a bool can mean yes. toBool() alone would also turn other
    // values, such as a non-empty string, into true.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

QPointer<QWidget> CardRemoveDialog::showProgress(QWidget *context)
{
    DialogOptions options;
    options.name = QLatin1String(kProgressRouteName);
    options.barrierDismissible = false;
    // The context is the parent only during construction, because the constructor looks up its
    // texts through it. The panel is then taken out again, so it is no child of the context when
    // it goes to showAppDialog().
    auto *panel = new ProgressPanel(context);
    panel->setParent(nullptr);
    QPointer<QWidget> guard(panel);
    // Nobody waits for the dialog's answer, so the task is started detached and the caller gets
    // control back to begin its work. The guard turns null by itself once the panel is destroyed.
    Detached::start(showAppDialog(context, panel, options), QStringLiteral("[CardEditing] "));
    return guard;
}

void CardRemoveDialog::closeProgress(const QPointer<QWidget> &progress)
{
    // A null guard means the panel is already gone, so a late or repeated call does nothing.
    if (!progress)
        return;
    if (Route *route = Route::of(progress))
        route->close(QVariant());
}

CardRemoveDialog::CardRemoveDialog(const QString &front, const QString &back, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // ask() creates the dialog without a parent, so there is no layout direction to inherit at
    // this point and it is set outright.
    setLayoutDirection(CardEditingLook::direction());
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = CardEditingLook::papercraft();
    const QColor ink = paper ? QColor(0xFF3E2723) : QColor(Qt::white);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 16);
    col->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/warning_amber"), QSizeF(40, 40), QColor(0xFFF59E0B), devicePixelRatioF()));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = label(t.cardRemoveTitle(), CardEditingLook::font(18, QFont::DemiBold), ink, this, "title");
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);
    auto *desc = label(t.cardRemoveDesc(), CardEditingLook::font(14), paper ? ink : QColor(0xFFB8C4D6), this, "description");
    desc->setAlignment(Qt::AlignHCenter);
    col->addWidget(desc);
    // The preview box appears when at least one side has text, and add() below skips the empty
    // one. With a front of "dog" and an empty back, the box holds just the front's caption and
    // text.
    if (!front.isEmpty() || !back.isEmpty()) {
        auto *box = new QWidget(this);
        box->setObjectName(QStringLiteral("preview"));
        box->setAttribute(Qt::WA_StyledBackground);
        // The selector names the box by its object name, so the labels inside do not pick up its
        // background. WA_StyledBackground above makes the plain widget draw it.
        box->setStyleSheet(QStringLiteral("#preview { border-radius: 10px; background: %1; }")
                               .arg(paper ? QStringLiteral("#F3E5C8") : QStringLiteral("#14284A")));
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(12, 10, 12, 10);
        inner->setSpacing(4);
        const QColor accent = paper ? CardEditingLook::paperBrown : CardEditingLook::cyan;
        auto add = [&](const QString &caption, const QString &text, const char *name) {
            if (text.isEmpty())
                return;
            inner->addWidget(label(caption, CardEditingLook::font(11, QFont::Bold), accent, box, "caption"));
            inner->addWidget(label(CardSide::preview(text), CardEditingLook::font(14), ink, box, name));
        };
        add(paper ? QStringLiteral("📝 ") + t.cardFront() : t.cardFront(), front, "front_preview");
        add(paper ? QStringLiteral("📄 ") + t.cardBack() : t.cardBack(), back, "back_preview");
        col->addWidget(box);
    }
    col->addSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_cancel = new QPushButton(t.commonCancel(), this);
    m_remove = new QPushButton(t.cardRemove(), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_remove->setObjectName(QStringLiteral("remove"));
    for (QPushButton *b : {m_cancel, m_remove}) {
        b->setFont(CardEditingLook::font(15, QFont::Medium));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(42);
        row->addWidget(b, 1);
    }
    // The border is the ink colour at alpha 90 of 255, hence the HexArgb form here and the short
    // form for the opaque text.
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(ink.name(), QColor(ink.red(), ink.green(), ink.blue(), 90).name(QColor::HexArgb)));
    m_remove->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; }").arg(kRed.name()));
    // Both buttons close the route with a bool, the type that ask() checks for. Outside a route a
    // click does nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close(false);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close(true);
    });
    col->addLayout(row);
}

QSize CardRemoveDialog::sizeHint() const
{
    // Narrow enough for a phone, so the wrapped previews get the height they were measured at.
    const int width = 320;
    // The labels wrap, so the height depends on the width. At 320 the margins of 24 leave 272 for
    // the title and description, and the preview box's own margins of 12 leave 248 for the side
    // texts.
    return QSize(width, layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height());
}

void CardRemoveDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = CardEditingLook::papercraft();
    p.setPen(paper ? QPen(QColor(0x558B4513), 1) : Qt::NoPen);
    p.setBrush(paper ? CardEditingLook::paperCream : CardEditingLook::navyDeep);
    // The half-pixel inset keeps the one-pixel outline inside the widget; drawn on the bare edge,
    // half of it would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
