#include "features/cloud_files/ui/file_context_menu.h"

#include "features/cloud_files/ui/drive_palette.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One action: an icon tile and its label; a press closes the sheet with the action's id.
class MenuRow : public QWidget
{
public:
    MenuRow(const FileContextMenu::Item &item, const DrivePalette &palette, QWidget *parent)
        : QWidget(parent)
        , m_item(item)
        , m_palette(palette)
    {
        setObjectName(item.id);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(52);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        // The label starts after the icon tile, on the reading side.
        if (parent->layoutDirection() == Qt::RightToLeft)
            row->setContentsMargins(20, 4, 20 + 44, 4);
        else
            row->setContentsMargins(20 + 44, 4, 20, 4);
        auto *label = new QLabel(item.label, this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(palette.font(15, QFont::Medium));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(item.destructive ? palette.danger : palette.ink)));
        row->addWidget(label, 1);
    }
    void activate()
    {
        Haptics::lightImpact();
        if (Route *route = Route::of(this))
            route->close(m_item.id);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            p.fillRect(rect(), Colors::withOpacity(m_palette.ink, 0.06));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF tile(rtl ? width() - 20 - 34 : 20, (height() - 34) / 2.0, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(m_item.color, 0.16));
        p.drawRoundedRect(tile, 9, 9);
        Icons::paint(p, tile.adjusted(7, 7, -7, -7), m_item.icon, m_item.color);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            activate();
    }

private:
    FileContextMenu::Item m_item;
    DrivePalette m_palette;
};

QCoro::Task<std::optional<QString>> showMenu(QWidget *context, bool isPapercraft, QString title, QList<FileContextMenu::Item> items)
{
    SheetOptions options;
    options.name = QLatin1String(FileContextMenu::kRouteName);
    options.backgroundColor = QColor(Qt::transparent);
    auto *sheet = new FileContextMenu(isPapercraft, title, items);
    const QVariant chosen = co_await showModalBottomSheet(context, sheet, options);
    if (chosen.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return chosen.toString();
}

} // namespace

QList<FileContextMenu::Item> FileContextMenu::itemsForFile(const QWidget *context, bool isAudio)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    QList<Item> items;
    items.append({QStringLiteral("round/open_in_new"), t.filesOpenFile(), QStringLiteral("open"), QColor(0xFF3B82F6)});
    if (isAudio)
        items.append({QStringLiteral("round/playlist_add"), t.playlistAddToPlaylist(), QStringLiteral("addToPlaylist"), QColor(0xFF8B5CF6)});
    items.append({QStringLiteral("round/edit"), t.filesRenameFile(), QStringLiteral("rename"), QColor(0xFF10B981)});
    items.append({QStringLiteral("round/drive_file_move"), t.filesMoveToFolder(), QStringLiteral("move"), QColor(0xFFF59E0B)});
    items.append({QStringLiteral("round/share"), t.stepShare(), QStringLiteral("share"), QColor(0xFF06B6D4)});
    items.append({QStringLiteral("round/delete_outline"), t.filesDeleteFile(), QStringLiteral("delete"), QColor(0xFFE53935), true});
    return items;
}

QList<FileContextMenu::Item> FileContextMenu::itemsForSelection(const QWidget *context, bool anyAudio)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    QList<Item> items;
    items.append({QStringLiteral("round/drive_file_move"), t.filesMoveToFolder(), QStringLiteral("move"), QColor(0xFFF59E0B)});
    if (anyAudio)
        items.append({QStringLiteral("round/playlist_add"), t.playlistAddToPlaylist(), QStringLiteral("addToPlaylist"), QColor(0xFF8B5CF6)});
    items.append({QStringLiteral("round/delete_outline"), t.filesDeleteFile(), QStringLiteral("delete"), QColor(0xFFE53935), true});
    return items;
}

QCoro::Task<std::optional<QString>> FileContextMenu::showForFile(QWidget *context, bool isPapercraft, bool isAudio, QString title)
{
    const QList<Item> items = itemsForFile(context, isAudio);
    std::optional<QString> chosen = co_await showMenu(context, isPapercraft, title, items);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> FileContextMenu::showForSelection(QWidget *context, bool isPapercraft, int count, bool anyAudio)
{
    const QString title = CurrentTexts::of(context).filesSelectedCount(count);
    const QList<Item> items = itemsForSelection(context, anyAudio);
    std::optional<QString> chosen = co_await showMenu(context, isPapercraft, title, items);
    co_return chosen;
}

FileContextMenu::FileContextMenu(bool isPapercraft, const QString &title, const QList<Item> &items, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight);
    const DrivePalette palette = DrivePalette::of(isPapercraft);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 26, 0, 18);
    column->setSpacing(0);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(this);
        heading->setObjectName(QStringLiteral("title"));
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(palette.font(16, QFont::DemiBold));
        heading->setStyleSheet(QStringLiteral("color: %1; padding: 0 20px 8px 20px;").arg(DrivePalette::css(palette.ink)));
        // One line, cut with an ellipsis where it is too long.
        heading->setText(QFontMetrics(heading->font()).elidedText(title, Qt::ElideRight, 340));
        heading->setToolTip(title);
        column->addWidget(heading);
    }
    for (const Item &item : items)
        column->addWidget(new MenuRow(item, palette, this));
}

QSize FileContextMenu::sizeHint() const
{
    return QSize(420, layout()->sizeHint().height());
}

void FileContextMenu::paintEvent(QPaintEvent *)
{
    const DrivePalette palette = DrivePalette::of(m_papercraft);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 20);
    shape.addRoundedRect(r, 22, 22);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.card);
    p.drawPath(shape);
    // The grab handle.
    p.setPen(Qt::NoPen);
    p.setBrush(Colors::withOpacity(palette.ink, 0.25));
    p.drawRoundedRect(QRectF(width() / 2.0 - 20, 10, 40, 4), 2, 2);
}
