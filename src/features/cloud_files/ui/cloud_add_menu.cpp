/*
 * Shows a bottom sheet of actions and hands back the id of the one picked. show() opens the sheet
 * and waits on its route; a clicked row closes that route with its id, which comes back as the
 * awaited value. The sheet carries out no action itself, so the ids from rows() are what a caller
 * acts on. Rows take their reading direction from the sheet when they are built, so the sheet sets
 * its own first.
 */
#include "features/cloud_files/ui/cloud_add_menu.h"

#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/gradient_icon_box.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kIconTile = 40;

class AddRow : public QWidget
{
public:
    // The text margins are worked out once, from the parent's direction, and layout margins are
    // not mirrored by Qt, hence the swap by hand. The icon side takes 20 + 40 + 14 = 74 px; the
    // chevron side takes 44, which is 18 of edge, 18 of chevron and 8 of gap.
    AddRow(const CloudAddMenu::Row &row, const DrivePalette &palette, QWidget *parent)
        : QWidget(parent)
        , m_row(row)
        , m_palette(palette)
    {
        setObjectName(row.id);
        setCursor(Qt::PointingHandCursor);
        // Hover makes Qt repaint the row when the pointer enters or leaves, which the underMouse()
        // tint in paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(60);
        const bool rtl = parent->layoutDirection() == Qt::RightToLeft;
        auto *column = new QVBoxLayout(this);
        // Text sits between the icon box and the chevron, on the reading side.
        column->setContentsMargins(rtl ? 44 : 20 + 40 + 14, 8, rtl ? 20 + 40 + 14 : 44, 8);
        column->setSpacing(1);
        auto *title = new QLabel(row.title, this);
        title->setTextFormat(Qt::PlainText);
        title->setFont(palette.font(14, QFont::DemiBold));
        title->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette.ink)));
        m_subtitle = new QLabel(this);
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setFont(palette.font(11, QFont::Normal));
        m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette.muted)));
        column->addWidget(title);
        column->addWidget(m_subtitle);
        m_tile = new GradientIconBox(row.icon, row.accent, kIconTile, this);
        m_tile->setObjectName(QStringLiteral("icon"));
        // Mouse events over the tile go straight to the row, so the icon is part of the clickable
        // area.
        m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // One line, cut with an ellipsis.
        const int room = std::max(40, width() - 20 - 40 - 14 - 44);
        // Cut afresh from the full text in m_row at every resize, so a row that grows wider gets
        // its words back. A 420 px row leaves 420 - 118 = 302 px for the text; the floor of 40
        // keeps the room positive in a very narrow one.
        m_subtitle->setText(QFontMetrics(m_subtitle->font()).elidedText(m_row.subtitle, Qt::ElideRight, room));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The tile is outside the layout and has to be placed by hand: 20 px from the reading
        // edge, so x is 20 or, right to left at 420 px, 360.
        m_tile->move(rtl ? width() - 20 - int(kIconTile) : 20, (height() - int(kIconTile)) / 2);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            p.fillRect(rect(), Colors::withOpacity(m_palette.ink, 0.06));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF chevron(rtl ? 18 : width() - 18 - 18, (height() - 18) / 2.0, 18, 18);
        Icons::paint(p, chevron, rtl ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right"),
                     Colors::withOpacity(m_palette.muted, 0.8));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The row acts on release, and only inside its own bounds, so dragging off before letting
        // go cancels the press.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        Haptics::lightImpact();
        // The id must travel as a QString, since show() takes any other type for a dismissal.
        if (Route *route = Route::of(this))
            route->close(m_row.id);
    }

private:
    CloudAddMenu::Row m_row;
    DrivePalette m_palette;
    QLabel *m_subtitle;
    GradientIconBox *m_tile;
};

} // namespace

// The ids are fixed and also serve as the rows' object names; the titles and subtitles follow the
// language of the context. The list order is the order on screen.
QList<CloudAddMenu::Row> CloudAddMenu::rows(const QWidget *context)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    return {
        {QStringLiteral("upload"), t.filesUpload(), t.filesUploadSubtitle(), QStringLiteral("round/upload_file"), QColor(0xFF38BDF8)},
        {QStringLiteral("record"), t.filesRecordAudio(), t.filesRecordAudioSubtitle(), QStringLiteral("round/mic"), QColor(0xFFEF4444)},
        {QStringLiteral("folder"), t.filesNewFolder(), t.filesNewFolderSubtitle(), QStringLiteral("round/create_new_folder"), QColor(0xFFFBBF24)},
        {QStringLiteral("text"), t.filesNewTextFile(), t.filesNewTextFileSubtitle(), QStringLiteral("round/note_add"), QColor(0xFF4ADE80)},
        {QStringLiteral("refresh"), t.filesRefresh(), t.filesRefreshSubtitle(), QStringLiteral("round/refresh"), QColor(0xFF818CF8)},
    };
}

QCoro::Task<std::optional<QString>> CloudAddMenu::show(QWidget *context, bool isPapercraft)
{
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    // The sheet's own background stays clear because paintEvent() draws the surface.
    options.backgroundColor = QColor(Qt::transparent);
    const QVariant chosen = co_await showModalBottomSheet(context, new CloudAddMenu(isPapercraft), options);
    // A sheet closed without a row being picked carries no string, and that becomes nullopt here.
    if (chosen.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return chosen.toString();
}

CloudAddMenu::CloudAddMenu(bool isPapercraft, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Must come before the rows are made, as AddRow reads this direction in its constructor.
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight);
    const DrivePalette palette = DrivePalette::of(isPapercraft);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 26, 0, 18);
    column->setSpacing(0);
    auto *title = new QLabel(CurrentTexts::of(this).filesAddMenuTitle(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(palette.font(13, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1; padding: 0 20px 8px 20px;").arg(DrivePalette::css(palette.muted)));
    column->addWidget(title);
    for (const Row &row : rows(this))
        column->addWidget(new AddRow(row, palette, this));
}

QSize CloudAddMenu::sizeHint() const
{
    // The width is a fixed wish and the height follows the content: 26 + 18 of margins and five
    // rows of 60 give 344 px, plus the title.
    return QSize(420, layout()->sizeHint().height());
}

void CloudAddMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FileContextMenu::paintSheet(p, rect(), m_papercraft);
}
