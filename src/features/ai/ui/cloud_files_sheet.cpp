/*
 * Lists cloud files as rows to tick in a modal bottom sheet and passes the ticked ones to a
 * callback. show() builds the sheet, starts load() beside it and waits until the sheet closes.
 * load() shows what the local table holds, fetches the server's lists and reads the table again.
 * Changes to the files or the ticks end in showFiles(), which rebuilds the rows and the confirm
 * button from m_files and m_ticked.
 */
#include "features/ai/ui/cloud_files_sheet.h"

#include "features/ai/ui/ai_wizard_look.h"
#include "features/ai/ui/ai_wizard_pieces.h"
#include "features/cloud_files/file_folder_service.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/database.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");

QString iconOf(const CloudFile &f)
{
    const QString c = f.fileCategory();
    if (c == QLatin1String("pdf"))
        return QStringLiteral("round/picture_as_pdf");
    if (c == QLatin1String("image"))
        return QStringLiteral("round/image");
    if (c == QLatin1String("audio"))
        return QStringLiteral("round/audiotrack");
    return QStringLiteral("round/insert_drive_file");
}

} // namespace

// onPicked runs after the sheet has closed, and only if the confirm button was used. Dismissing
// the sheet leaves chosen false, so the callback isn't called at all.
QCoro::Task<> CloudFilesSheet::show(QWidget *context, bool papercraft, std::function<void(QList<CloudFile>)> onPicked,
                                    std::optional<QString> fileTypeFilter)
{
    auto *sheet = new CloudFilesSheet(papercraft, std::move(fileTypeFilter));
    sheet->setLayoutDirection(AiWizardLook::current().direction());
    QList<CloudFile> picked;
    bool chosen = false;
    // The references point into this coroutine's frame, which stays alive across the co_await
    // below. The files are copied out before the route closes, so nothing after the wait needs the
    // sheet.
    QObject::connect(sheet, &CloudFilesSheet::confirmed, sheet, [&picked, &chosen, sheet](const QList<CloudFile> &files) {
        picked = files;
        chosen = true;
        if (Route *route = Route::of(sheet))
            route->close(true);
    });
    // Not awaited, so the sheet can open while the server's lists are still on their way.
    Detached::start(sheet->load(), kTag);
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    const QVariant result = co_await showModalBottomSheet(context, sheet, options);
    if (chosen && result.isValid() && onPicked)
        onPicked(picked);
}

CloudFilesSheet::CloudFilesSheet(bool papercraft, std::optional<QString> filter, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(papercraft)
    , m_filter(std::move(filter))
{
    setObjectName(QLatin1String(kRouteName));
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    auto *title = AiPieces::label(t.noteFromCloud(), 18, QFont::Bold, this);
    column->addWidget(title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setMinimumHeight(280);
    auto *inner = new QWidget(scroll);
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(6);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    auto *confirm = new AiMainButton(QString(), this);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setTrailingIcon(QStringLiteral("round/check"));
    connect(confirm, &QPushButton::clicked, this, [this] {
        if (!m_ticked.isEmpty())
            emit confirmed(ticked());
    });
    m_confirm = confirm;
    column->addWidget(confirm);
    // Has to come last: it uses m_list and m_confirm, and it gives the button its first text and
    // disabled state.
    showFiles();
}

// Walks m_files, so the result has list order, not the order of ticking: with A, B, C listed and C
// ticked before A, it returns A, C.
QList<CloudFile> CloudFilesSheet::ticked() const
{
    QList<CloudFile> out;
    for (const CloudFile &f : m_files)
        if (m_ticked.contains(f.fileUgid))
            out << f;
    return out;
}

// Ticks are kept by id, apart from the rows and the file list, so they outlast both a rebuild and
// a fresh read of the table.
void CloudFilesSheet::toggle(const QString &fileUgid)
{
    if (m_ticked.contains(fileUgid))
        m_ticked.removeAll(fileUgid);
    else
        m_ticked << fileUgid;
    showFiles();
}

QCoro::Task<> CloudFilesSheet::readTable()
{
    QPointer<CloudFilesSheet> self(this);
    QList<CloudFile> all = co_await DatabaseService::instance().getCloudFiles();
    // The sheet may have been destroyed during the wait, and touching a member would then be an
    // access to a dead object. Code that resumes after a co_await here checks this first.
    if (!self)
        co_return;
    m_files.clear();
    for (const CloudFile &f : all)
        if (!m_filter || f.fileCategory() == *m_filter)
            m_files << f;
    showFiles();
}

// Reads the table twice, so known files appear before the network answers. If a request throws,
// the error is logged and the second read still runs, showing whatever arrived before the failure.
QCoro::Task<> CloudFilesSheet::load()
{
    QPointer<CloudFilesSheet> self(this);
    co_await readTable();
    if (!self)
        co_return;
    // Each list also lands in the local table, which the sheet then shows whole.
    try {
        const QList<FileFolder> folders = co_await FileFolderService::getFolders();
        if (!self)
            co_return;
        co_await FileFolderService::getFiles();
        for (const FileFolder &folder : folders) {
            if (!self)
                co_return;
            co_await FileFolderService::getFiles(folder.folderUgid);
        }
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("the file list could not be read: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    co_await readTable();
}

void CloudFilesSheet::showFiles()
{
    const AiWizardLook look = AiWizardLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    while (QLayoutItem *item = m_list->takeAt(0)) {
        // deleteLater, because toggle() gets here from the clicked signal of one of these rows,
        // and deleting the sender at once would pull it away mid-signal. The closing stretch has
        // no widget, hence the test. Deleting the item frees the layout's entry, not the row.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (m_files.isEmpty()) {
        auto *empty = AiPieces::label(t.filesEmptyFolder(), 15, QFont::Normal, this, 0.7);
        empty->setAlignment(Qt::AlignCenter);
        m_list->addWidget(empty);
    }
    for (const CloudFile &f : m_files) {
        const bool on = m_ticked.contains(f.fileUgid);
        auto *row = new AiPlainButton(on ? QStringLiteral("round/check_circle") : iconOf(f), f.originalFilename, true);
        row->setObjectName(QStringLiteral("file_") + f.fileUgid);
        row->setCheckable(true);
        row->setChecked(on);
        if (on)
            row->setInk(look.papercraft ? look.ink : look.accent.lighter(130));
        // A copy for the lambda, as f refers into m_files and a later read replaces that list.
        const QString ugid = f.fileUgid;
        connect(row, &QPushButton::clicked, this, [this, ugid] { toggle(ugid); });
        m_list->addWidget(row);
    }
    // Takes up the spare height so that a few rows stay at the top.
    m_list->addStretch(1);
    auto *confirm = static_cast<AiMainButton *>(m_confirm);
    confirm->setText(QStringLiteral("(") + QString::number(m_ticked.size()) + QStringLiteral(")"));
    confirm->setEnabled(!m_ticked.isEmpty());
}

void CloudFilesSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Reaches 24 pixels below the widget, the same as the radius, so the lower rounded corners
    // fall outside and only the top ones show.
    const QRectF r = QRectF(rect()).adjusted(0, 0, 0, 24);
    path.addRoundedRect(r, 24, 24);
    p.fillPath(path, m_papercraft ? QColor(0xFFFFF8E1) : QColor(0xFF0B1E4D));
}
