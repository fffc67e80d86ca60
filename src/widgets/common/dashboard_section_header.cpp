/*
 * Builds a card's header row and dresses it for the current look. The constructor lays out the
 * labels once, setTexts fills them, and reread sets what depends on the look: the icon's pixmap,
 * the fonts, the text colours and the icon's alignment. setTexts ends with reread, and the
 * constructor also hands it to Appearance::follow.
 */
#include "widgets/common/dashboard_section_header.h"

#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DashboardSectionHeader::DashboardSectionHeader(QString icon, QString title, QString subtitle, QColor iconColor, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_iconColor(std::move(iconColor))
    , m_iconLabel(new QLabel(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_subtitle->setObjectName(QStringLiteral("sectionSubtitle"));
    for (QLabel *label : {m_title, m_subtitle})
        label->setTextFormat(Qt::PlainText);
    m_iconLabel->setFixedSize(18, 18);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_iconLabel);
    row->addLayout(texts, 1);
    setTexts(title, subtitle);
    Appearance::follow(this, [this] { reread(); });
}

void DashboardSectionHeader::setTexts(const QString &title, const QString &subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    // A hidden label takes no room in the layout, so a title without a subtitle is centred beside
    // the icon.
    m_subtitle->setVisible(!subtitle.isEmpty());
    // Has to come after the texts are set, because the icon's alignment depends on whether the
    // subtitle is empty.
    reread();
}

QString DashboardSectionHeader::title() const
{
    return m_title->text();
}

QString DashboardSectionHeader::subtitle() const
{
    return m_subtitle->text();
}

void DashboardSectionHeader::reread()
{
    const bool paper = ThemeLooks::papercraft();
    // Rendered for the widget's pixel ratio, so the icon stays sharp on a scaled screen.
    m_iconLabel->setPixmap(Icons::pixmap(m_icon, QSizeF(18, 18), m_iconColor, devicePixelRatioF()));
    m_title->setFont(ThemeLooks::font(14, QFont::DemiBold));
    m_subtitle->setFont(ThemeLooks::font(10));
    const QColor title = paper ? QColor(0xFF4E342E) : QColor(255, 255, 255, 230);
    const QColor subtitle = paper ? QColor(0xFF8D6E63) : QColor(255, 255, 255, 115);
    // HexArgb keeps the alpha, so white at 230 is written as #e6ffffff; the default format would
    // drop it and make the text opaque.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(title.name(QColor::HexArgb)));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(subtitle.name(QColor::HexArgb)));
    // The cast holds because the constructor installs a QHBoxLayout as this widget's layout.
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setAlignment(m_iconLabel, m_subtitle->text().isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
}
