/*
 * Shows a bottom sheet of actions and returns the id of the one pressed. The itemsFor functions
 * make the lists, the showFor functions pass them to showMenu(), and that puts a FileContextMenu
 * with one MenuRow per item on a modal route. A pressed row closes the route with its id, which
 * ends the wait in showMenu(). Callers compare ids, never labels, since labels change with the
 * language.
 */
#include "features/cloud_files/ui/file_context_menu.h"

#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/media_sheet_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/gradient_icon_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal kIconTile = 36;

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
        // Has the row repainted when the pointer enters or leaves, which paintEvent() needs for
        // its hover tint.
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        // The icon tile, then the label, on the reading side (the layout mirrors itself).
        row->setContentsMargins(20, 4, 20, 4);
        row->setSpacing(12);
        auto *tile = new GradientIconBox(item.icon, item.color, kIconTile, this);
        tile->setObjectName(QStringLiteral("icon"));
        // Lets the mouse through to the row, so a press on the icon counts like one on the label.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(tile);
        auto *label = new QLabel(item.label, this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(palette.font(14, QFont::DemiBold));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(item.destructive ? QColor(0xFFEF4444) : palette.ink)));
        row->addWidget(label, 1);
    }
    // The id given to close() becomes the result awaited in showMenu(). Without a route around the
    // row, nothing is closed.
    void activate()
    {
        Haptics::lightImpact();
        if (Route *route = Route::of(this))
            route->close(m_item.id);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter p(this);
        p.fillRect(rect(), Colors::withOpacity(m_palette.ink, 0.06));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only inside the row, so a press can be abandoned by sliding off it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            activate();
    }

private:
    // Item and palette are copies, as the row outlives the references its constructor was given.
    FileContextMenu::Item m_item;
    DrivePalette m_palette;
};

// Opens the sheet and waits for it to close. Title and items are taken by value, so they belong to
// the coroutine for as long as it waits.
QCoro::Task<std::optional<QString>> showMenu(QWidget *context, bool isPapercraft, QString title, QList<FileContextMenu::Item> items)
{
    SheetOptions options;
    options.name = QLatin1String(FileContextMenu::kRouteName);
    // The sheet paints its own rounded shape, and an opaque background would show around its
    // corners.
    options.backgroundColor = QColor(Qt::transparent);
    auto *sheet = new FileContextMenu(isPapercraft, title, items);
    const QVariant chosen = co_await showModalBottomSheet(context, sheet, options);
    // A pressed row gives a string; any other result means the sheet closed without a choice.
    if (chosen.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return chosen.toString();
}

} // namespace

// The ids are what callers act on, so changing one means changing the code that compares it.
// Adding to a playlist is offered for audio alone, and the delete entry is marked destructive,
// which colours its label as a warning.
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

// Serves both the selection bar and showForSelection(), so the two offer the same actions. `count`
// goes into the delete label, which is why the bar rebuilds its buttons when the count changes.
QList<FileContextMenu::Item> FileContextMenu::itemsForSelection(const QWidget *context, int count, bool anyAudio)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    QList<Item> items;
    items.append({QStringLiteral("round/drive_file_move"), t.filesMoveToFolder(), QStringLiteral("move"), QColor(0xFFF59E0B)});
    if (anyAudio)
        items.append({QStringLiteral("round/playlist_add"), t.playlistAddToPlaylist(), QStringLiteral("addToPlaylist"), QColor(0xFF8B5CF6)});
    items.append({QStringLiteral("round/delete_outline"), t.filesDeleteFiles(count), QStringLiteral("delete"), QColor(0xFFE53935), true});
    return items;
}

// Folders have no open or share entry, and their move label differs from the one for files.
QList<FileContextMenu::Item> FileContextMenu::itemsForFolder(const QWidget *context)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    QList<Item> items;
    items.append({QStringLiteral("round/edit"), t.filesRenameFile(), QStringLiteral("rename"), QColor(0xFFFBBF24)});
    items.append({QStringLiteral("round/drive_file_move"), t.filesMoveTo(), QStringLiteral("move"), QColor(0xFF818CF8)});
    items.append({QStringLiteral("round/delete_outline"), t.filesDeleteFolder(), QStringLiteral("delete"), QColor(0xFFEF4444), true});
    return items;
}

// These three ids are the ones FailedUploadActions::show() tells apart; an id it does not know
// would do nothing there.
QList<FileContextMenu::Item> FileContextMenu::itemsForFailedUpload(const QWidget *context)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    QList<Item> items;
    items.append({QStringLiteral("round/refresh"), t.filesRetryUpload(), QStringLiteral("retry"), QColor(0xFF38BDF8)});
    items.append({QStringLiteral("round/download"), t.filesSaveCopy(), QStringLiteral("saveCopy"), QColor(0xFF10B981)});
    items.append({QStringLiteral("round/delete_outline"), t.filesDiscardUpload(), QStringLiteral("discard"), QColor(0xFFEF4444), true});
    return items;
}

QCoro::Task<std::optional<QString>> FileContextMenu::showForFailedUpload(QWidget *context, bool isPapercraft, QString title)
{
    const QList<Item> items = itemsForFailedUpload(context);
    std::optional<QString> chosen = co_await showMenu(context, isPapercraft, title, items);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> FileContextMenu::showForFolder(QWidget *context, bool isPapercraft, QString folderName)
{
    const QList<Item> items = itemsForFolder(context);
    std::optional<QString> chosen = co_await showMenu(context, isPapercraft, folderName, items);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> FileContextMenu::showForFile(QWidget *context, bool isPapercraft, bool isAudio, QString title)
{
    const QList<Item> items = itemsForFile(context, isAudio);
    std::optional<QString> chosen = co_await showMenu(context, isPapercraft, title, items);
    co_return chosen;
}

// The heading is the same count text that the selection bar shows.
QCoro::Task<std::optional<QString>> FileContextMenu::showForSelection(QWidget *context, bool isPapercraft, int count, bool anyAudio)
{
    const QString title = CurrentTexts::of(context).filesSelectedCount(count);
    const QList<Item> items = itemsForSelection(context, count, anyAudio);
    std::optional<QString> chosen = co_await showMenu(context, isPapercraft, title, items);
    co_return chosen;
}

// Lays out the optional heading and then the rows, top to bottom in the order of `items`.
FileContextMenu::FileContextMenu(bool isPapercraft, const QString &title, const QList<Item> &items, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Set before the children are made, as the rows' layouts mirror by it and the heading's
    // alignment reads it below.
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight);
    const DrivePalette palette = DrivePalette::of(isPapercraft);
    auto *column = new QVBoxLayout(this);
    // The top margin leaves room for the grab handle, which paintSheet() draws from 10 to 14.
    column->setContentsMargins(0, 26, 0, 18);
    column->setSpacing(0);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(this);
        heading->setObjectName(QStringLiteral("title"));
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(palette.font(13, QFont::DemiBold));
        heading->setStyleSheet(QStringLiteral("color: %1; padding: 0 20px 8px 20px;").arg(DrivePalette::css(palette.muted)));
        // One line, cut with an ellipsis where it is too long.
        heading->setText(QFontMetrics(heading->font()).elidedText(title, Qt::ElideRight, 340));
        heading->setToolTip(title);
        // A Latin file name in a right-to-left sheet still starts on the reading side.
        heading->setAlignment(startEdge(layoutDirection() == Qt::RightToLeft) | Qt::AlignVCenter);
        column->addWidget(heading);
    }
    for (const Item &item : items)
        column->addWidget(new MenuRow(item, palette, this));
}

// The width is fixed and the height follows the content: three rows at their minimum of 52,
// without a heading, need 26 + 156 + 18 = 200.
QSize FileContextMenu::sizeHint() const
{
    return QSize(420, layout()->sizeHint().height());
}

void FileContextMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSheet(p, rect(), m_papercraft);
}

// Paints the sheet's background and grab handle from its arguments alone, and restores the
// painter's state at the end.
void FileContextMenu::paintSheet(QPainter &p, const QRect &rect, bool isPapercraft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Reaches 30 below the sheet, more than the corner radius of 24, so the lower corners fall
    // outside and just the upper ones look round. A sheet 200 high gets a shape of 230 whose lower
    // curves begin at 206.
    const QRectF r = QRectF(rect).adjusted(0, 0, 0, 30);
    shape.addRoundedRect(r, 24, 24);
    if (isPapercraft) {
        p.fillPath(shape, QColor(0xFFFAF6F0));
    } else {
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, QColor(0xFF283B54));
        fill.setColorAt(1, QColor(0xFF1B2838));
        p.fillPath(shape, fill);
        // A faint light line along the top edge.
        p.setClipPath(shape);
        p.setPen(QPen(QColor(255, 255, 255, 28), 1));
        // Runs between the two corner curves, along the straight part of the edge; the half pixel
        // puts the line on one row of pixels.
        p.drawLine(QPointF(r.left() + 24, r.top() + 0.5), QPointF(r.right() - 24, r.top() + 0.5));
        p.setClipping(false);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(isPapercraft ? QColor(0x405D4037) : QColor(0x40FFFFFF));
    // The handle is centred: on a sheet 420 wide it spans 192 to 228.
    p.drawRoundedRect(QRectF(rect.width() / 2.0 - 18, 10, 36, 4), 2, 2);
    p.restore();
}
