/*
 * Shows a single medal as a card whose circle and picture are painted by hand, while its name and
 * status are labels in a layout. The two halves meet in the column's top margin, which keeps the
 * labels clear of the painted circle. reread fills the labels from the medal and the current texts
 * and look, at construction and on each change of appearance. showMedalDetails builds the card and
 * hands it to the dialog route.
 */
#include "features/progress/ui/medal_details_dialog.h"

#include "features/progress/medal_catalogue.h"
#include "features/progress/ui/medal_picture.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/modal_route.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Used by the layout's margin, the size hint and the painting, which have to agree on it.
constexpr int kCircle = 120;

} // namespace

MedalDetailsDialog::MedalDetailsDialog(Medal medal, QWidget *parent)
    : QWidget(parent)
    , m_medal(std::move(medal))
    , m_name(new QLabel(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("medalDetails"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_name->setObjectName(QStringLiteral("medalName"));
    m_status->setObjectName(QStringLiteral("medalStatus"));
    // Plain text keeps any markup characters in a translated name from being interpreted.
    for (QLabel *l : {m_name, m_status}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
    }
    m_name->setWordWrap(true);
    Appearance::follow(this, [this] { reread(); });
    reread();
    auto *column = new QVBoxLayout(this);
    // The top margin is 24 + 120 + 16 = 160: the gap above the circle, the circle itself, and the
    // gap before the name.
    column->setContentsMargins(24, 24 + kCircle + 16, 24, 24);
    column->setSpacing(12);
    column->addWidget(m_name);
    column->addWidget(m_status, 0, Qt::AlignHCenter);
}

// Sets everything that depends on language, direction or look, and repaints because the card and
// circle colours change with the look as well.
void MedalDetailsDialog::reread()
{
    const AppLocalizations &texts = CurrentTexts::of(this);
    const bool paper = ThemeLooks::papercraft();
    setLayoutDirection(ThemeLooks::direction());
    m_name->setText(MedalCatalogue::displayName(texts, m_medal.medalName));
    m_name->setFont(ThemeLooks::font(18, QFont::Bold));
    m_name->setStyleSheet(paper ? QStringLiteral("color: #4E342E;") : QStringLiteral("color: white;"));
    m_status->setText(m_medal.achieved ? texts.medalUnlocked() : texts.medalLockedIcon());
    m_status->setFont(ThemeLooks::font(12, QFont::Bold));
    m_status->setStyleSheet(m_medal.achieved
                                ? QStringLiteral("color: #16A34A; background: rgba(74,222,128,0.18); border-radius: 12px; padding: 4px 12px;")
                                : QStringLiteral("color: #EA580C; background: rgba(251,146,60,0.18); border-radius: 12px; padding: 4px 12px;"));
    update();
}

QString MedalDetailsDialog::name() const
{
    return m_name->text();
}

QString MedalDetailsDialog::status() const
{
    return m_status->text();
}

// Asks the layout how tall it is at the full width of 300, where a long name wraps and adds
// height. The result is never below 260, which is the circle's 160 plus 100 for the labels.
QSize MedalDetailsDialog::sizeHint() const
{
    const int h = layout() ? layout()->heightForWidth(kMaxWidth) : 0;
    return {kMaxWidth, std::max(h, 24 + kCircle + 16 + 100)};
}

void MedalDetailsDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::papercraft();
    p.setPen(Qt::NoPen);
    p.setBrush(paper ? QColor(0xFFFFF8E7) : QColor(0xFF1E1B3A));
    p.drawRoundedRect(QRectF(rect()), 24, 24);
    // Centred on the actual width, so it stays in the middle if the dialog is made narrower than
    // its hint.
    const QRectF circle((width() - kCircle) / 2.0, 24, kCircle, kCircle);
    const QColor colour = MedalCatalogue::categoryColor(m_medal.category, paper);
    // An earned medal's fill fades from the full category colour at the centre to 70 % at the rim;
    // an unearned one ignores its category.
    if (m_medal.achieved) {
        QRadialGradient fill(circle.center(), kCircle / 2.0);
        fill.setColorAt(0, colour);
        QColor faded = colour;
        faded.setAlphaF(0.7);
        fill.setColorAt(1, faded);
        p.setBrush(fill);
    } else {
        p.setBrush(QColor(0xFF3F3F46));
    }
    p.drawEllipse(circle);
    MedalPicture::Style style;
    style.greyscale = !m_medal.achieved;
    style.opacity = m_medal.achieved ? 1.0 : 0.5;
    style.iconShare = 0.6;
    // An inset of 14 leaves a picture of 92 inside the circle of 120. Should there be no image,
    // the icon takes 60 % of that, about 55.
    MedalPicture::paint(p, circle.adjusted(14, 14, -14, -14), m_medal.medalName, style);
}

void showMedalDetails(QWidget *context, const Medal &medal)
{
    DialogOptions options;
    // The card has no button, so a tap on the barrier has to be able to close it.
    options.barrierDismissible = true;
    options.name = QStringLiteral("medalDetails");
    Detached::start(showAppDialog(context, new MedalDetailsDialog(medal, context), options), QStringLiteral("[Medals] "));
}
