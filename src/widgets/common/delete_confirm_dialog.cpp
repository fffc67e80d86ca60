/*
 * Asks before a deletion and gives the answer to a waiting coroutine. show builds the dialog,
 * opens it through showAppDialog and suspends; the buttons close the surrounding route with false
 * or true, and show reads that value from the QVariant it gets back. Texts, fonts and colours are
 * chosen once, in the constructor, by the papercraft flag and the current language, so an open
 * dialog keeps them. The card is painted by paintEvent, with the labels and buttons laid out on
 * top.
 */
#include "widgets/common/delete_confirm_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// QColor's constructor from a QRgb ignores the alpha byte, so these colours are opaque; the
// see-through shades are made from them with Colors::withOpacity.
const QColor kRed(0xFFE53935);
const QColor kAmber(0xFFFFA000);
const QColor kPaperCard(0xFFFFF8E1);
const QColor kPaperInk(0xFF5D4037);
const QColor kNavyCard(0xFF0A1628);
const QColor kNavyBorder(0xFF1E3A5F);

// Writes a colour for a style sheet with its alpha, which a plain #rrggbb name would lose. Opaque
// kAmber becomes rgba(255,160,0,1.000).
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// The look comes from the dialog's own flag and not from the app's current look, so the fonts
// match the card the caller asked for.
QFont fontOf(bool papercraft, qreal size, int weight)
{
    return ThemeLooks::labelFont(papercraft ? ThemeLook::papercraft : ThemeLook::standard, size, weight);
}

// The amber box of a warning: a link icon and its text.
class WarningBox : public QWidget
{
public:
    WarningBox(const QString &text, const QFont &font, QWidget *parent)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        // The left margin of 38 is made of 12 to the edge, 18 for the icon that paintEvent draws
        // there, and 8 between icon and text. Change it together with the icon's rectangle below.
        row->setContentsMargins(12 + 18 + 8, 10, 12, 10);
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("extraWarning"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(css(kAmber.darker(115))));
        row->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Colors::withOpacity(kAmber, 0.5), 1));
        p.setBrush(Colors::withOpacity(kAmber, 0.12));
        // Half a pixel inwards puts the 1 pixel pen on whole pixels and keeps the border inside
        // the widget, where it is not clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        Icons::paint(p, QRectF(rtl ? width() - 12 - 18 : 12, 11, 18, 18), QStringLiteral("round/link"), kAmber);
    }
};

} // namespace

QCoro::Task<bool> DeleteConfirmDialog::show(QWidget *context, bool isPapercraft, QString message, QString extraWarning)
{
    DialogOptions options;
    options.name = QLatin1String(kRouteName);
    auto *dialog = new DeleteConfirmDialog(isPapercraft, message, extraWarning);
    const QVariant answer = co_await showAppDialog(context, dialog, options);
    // Just a bool that is true counts as yes. The type is checked first because toBool would also
    // turn a non-zero number or most texts into true; an empty variant reads as no.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

DeleteConfirmDialog::DeleteConfirmDialog(bool isPapercraft, const QString &message, const QString &extraWarning,
                                         QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
{
    // Leaves the corners outside the rounded card see-through instead of filled with the window's
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
    // The child widgets inherit this direction, so the text and the order of the buttons turn
    // together with the language.
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft
                                                                                          : Qt::LeftToRight);
    const AppLocalizations &texts = CurrentTexts::of(this);
    const QColor ink = m_papercraft ? kPaperInk : QColor(Qt::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(10);

    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("message"));
    // Plain text shows a message with angle brackets in it as written, instead of reading them as
    // markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(fontOf(m_papercraft, 16, QFont::DemiBold));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(css(ink)));
    column->addWidget(text);

    auto *note = new QLabel(texts.boxCannotBeUndone(), this);
    note->setObjectName(QStringLiteral("note"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(fontOf(m_papercraft, 13, QFont::Normal));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(css(Colors::withOpacity(ink, 0.6))));
    column->addWidget(note);

    // Without a warning no box is made, so neither an empty amber frame nor its spacing is left in
    // the column.
    if (!extraWarning.isEmpty())
        column->addWidget(new WarningBox(extraWarning, fontOf(m_papercraft, 13, QFont::Normal), this));

    column->addSpacing(6);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // The stretch takes the spare width and pushes both buttons to the reading end of the row.
    actions->addStretch();
    m_cancel = new QPushButton(texts.commonCancel(), this);
    m_delete = new QPushButton(texts.commonDelete(), this);
    for (QPushButton *b : {m_cancel, m_delete}) {
        b->setFont(fontOf(m_papercraft, 15, QFont::Medium));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(40);
        actions->addWidget(b);
    }
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                           " padding: 0 14px; min-height: 40px; }")
                                .arg(css(Colors::withOpacity(ink, 0.8))));
    m_delete->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 10px; padding: 0 22px; min-height: 40px; min-width: 64px; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(css(kRed), css(kRed.darker(110))));
    // The route is looked up at the click, since the dialog is built before showAppDialog puts it
    // on one. With no route around it, the click does nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close(false);
    });
    // The true given here is the value that show turns into its answer.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close(true);
    });
    column->addLayout(actions);
}

// The width is fixed and the height follows from it, because the labels wrap and a longer message
// needs more lines. Of the 380 pixels, the side margins of 24 leave 332 for the text. The layout's
// plain hint serves when its height does not depend on the width.
QSize DeleteConfirmDialog::sizeHint() const
{
    const int width = 380;
    return QSize(width, layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height());
}

void DeleteConfirmDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_papercraft ? Colors::withOpacity(QColor(0xFFCD853F), 0.5) : Colors::withOpacity(kNavyBorder, 0.8), 1));
    p.setBrush(m_papercraft ? kPaperCard : kNavyCard);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}
