/*
 * Shows the files of one note in a bottom sheet and lets the reader delete them. rebuild() draws
 * the list from scratch out of NoteProvider's selected note, leaving out the files in m_going, so
 * the provider's list and that set together decide what is seen. It runs at construction, on the
 * provider's change signal, after a click on a bin and when a deletion ends. A click puts the file
 * in m_going before remove() sends the request; remove() takes it out again whatever the outcome,
 * and the next rebuild follows the provider.
 */
#include "features/notebooks/ui/note_files_sheet.h"

#include "features/notebooks/note.h"
#include "features/notebooks/ui/note_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/sheet_frame.h"
#include "widgets/common/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[NoteFiles] ");
const QColor kRed{0xFFEF4444};

// Plain text keeps a file name that contains markup from being rendered as rich text. The label
// comes back as the same pointer, so a call can wrap the new expression that creates it.
QLabel *textLabel(QLabel *l, const QFont &font, const QColor &color)
{
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace

// The id is taken by value because the coroutine outlives the caller's statement. The height cap
// has a floor of 200: a window 900 high gives 450, one 300 high gives 200 instead of 150.
QCoro::Task<> NoteFilesSheet::show(QWidget *context, QString noteUgid)
{
    auto *sheet = new NoteFilesSheet(noteUgid);
    // At most half the window; the rows scroll inside.
    if (context && context->window())
        sheet->setMaximumHeight(qMax(200, context->window()->height() / 2));
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    options.backgroundColor = QColor(Qt::transparent);
    co_await showModalBottomSheet(context, sheet, options);
}

QString NoteFilesSheet::iconFor(const QString &fileType)
{
    if (fileType == QLatin1String("pdf"))
        return QStringLiteral("round/picture_as_pdf");
    if (fileType == QLatin1String("audio"))
        return QStringLiteral("round/audiotrack");
    if (fileType == QLatin1String("video"))
        return QStringLiteral("round/videocam");
    if (fileType == QLatin1String("image"))
        return QStringLiteral("round/image");
    if (fileType == QLatin1String("youtube"))
        return QStringLiteral("filled/play_circle");
    return QStringLiteral("round/insert_drive_file");
}

// m_rows has to exist before the rebuild() at the end, which empties and fills it. The title stays
// outside the scroll area, so only the rows move.
NoteFilesSheet::NoteFilesSheet(QString noteUgid, QWidget *parent)
    : QWidget(parent), m_noteUgid(std::move(noteUgid))
{
    setObjectName(QLatin1String(kRouteName));
    setAttribute(Qt::WA_TranslucentBackground);
    const NoteLook look = NoteLook::current();
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new SheetFrame(look.sheetFrame(), false, this);
    outer->addWidget(frame);
    QVBoxLayout *column = frame->content();
    column->setContentsMargins(20, 4, 20, 16);
    column->setSpacing(10);
    auto *title = textLabel(new QLabel(CurrentTexts::of(this).noteViewFiles(), frame), look.forSheets().font(17, QFont::DemiBold),
                            look.text());
    title->setObjectName(QStringLiteral("noteFilesTitle"));
    column->addWidget(title);
    QScrollArea *scroll = transparentScroll(frame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    scroll->setWidget(body);
    // The stretch gives the rows all the height the title leaves, so under the sheet's height cap
    // it is the list that shrinks and scrolls.
    column->addWidget(scroll, 1);
    // Queued: a notice sent while the window comes down (the page clearing its selection) must
    // not rebuild a sheet whose window is half gone.
    connect(&AppState::get<NoteProvider>(), &NoteProvider::changed, this, &NoteFilesSheet::rebuild, Qt::QueuedConnection);
    rebuild();
}

// Must not run inside a row's own click handler, since it disposes of the rows, including the
// button that is still delivering the click.
void NoteFilesSheet::rebuild()
{
    // takeAt() hands over the layout item but not its widget, so the two are released separately;
    // the trailing stretch has no widget and loses just its item. The old row is hidden at once
    // because deleteLater() waits for the event loop, and until then it would still show among the
    // new rows.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const NoteLook look = NoteLook::current();
    const NoteLook sheet = look.forSheets();
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteProvider &notes = AppState::get<NoteProvider>();
    QList<NoteFile> files;
    // The provider holds files for its selected note alone. When the selection has moved to
    // another note or to none, the list stays empty instead of showing another note's files.
    if (notes.selectedNote() && notes.selectedNote()->noteUgid == m_noteUgid)
        for (const NoteFile &f : notes.selectedNoteFiles())
            if (!m_going.contains(f.fileUgid))
                files.append(f);
    // Also reached when the last file is being deleted: with one file and its id in m_going, the
    // empty text shows until the request ends, and the row returns if the file is still listed.
    if (files.isEmpty()) {
        auto *empty = textLabel(new QLabel(t.noteCloudEmpty()), sheet.font(14), look.dimText());
        empty->setObjectName(QStringLiteral("noteFilesEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(60);
        m_rows->addWidget(empty);
    }
    for (const NoteFile &f : files) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("noteFileRow"));
        row->setAccessibleName(f.originalFilename);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 6, 4, 6);
        line->setSpacing(12);
        auto *icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("noteFileIcon"));
        const QString iconName = iconFor(f.fileType);
        // The pixmap does not say which icon it was made from, so the name is kept on the label as
        // a property.
        icon->setProperty("icon", iconName);
        icon->setPixmap(Icons::pixmap(iconName, QSizeF(24, 24), NoteLook::kAccent, devicePixelRatioF()));
        icon->setFixedSize(28, 28);
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = new ElidedLabel(f.originalFilename, row);
        textLabel(name, sheet.font(14, QFont::Medium), look.text());
        texts->addWidget(name);
        const QString size = f.fileSizeFormatted();
        if (!size.isEmpty()) {
            auto *sizeLabel = textLabel(new QLabel(size, row), sheet.font(12), look.dimText());
            sizeLabel->setObjectName(QStringLiteral("noteFileSize"));
            texts->addWidget(sizeLabel);
        }
        // The stretch lets the texts take the width between icon and bin, which keeps the bins in
        // one column whatever the length of the names.
        line->addLayout(texts, 1);
        auto *bin = new QToolButton(row);
        bin->setObjectName(QStringLiteral("noteFileDelete"));
        bin->setAutoRaise(true);
        bin->setCursor(Qt::PointingHandCursor);
        bin->setToolTip(t.commonDelete());
        bin->setAccessibleName(t.commonDelete());
        bin->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/delete_outline"), QSizeF(22, 22), kRed, 2.0)));
        bin->setIconSize(QSize(22, 22));
        // The handler keeps its own copy of the id, since f refers into a list that is gone when
        // rebuild() returns. The bare row pointer is fine there because the button is a child of
        // the row and the connection ends with it.
        const QString id = f.fileUgid;
        connect(bin, &QToolButton::clicked, this, [this, id, row] {
            // Marked before remove() starts, so a rebuild caused by the provider while the request
            // runs does not bring the row back.
            m_going.insert(id);
            row->hide();
            // Rebuilt after the click has left the button it deletes.
            QTimer::singleShot(0, this, [this] { rebuild(); });
            Detached::start(remove(id), kTag);
        });
        line->addWidget(bin);
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
}

// Runs on after the sheet is closed: the request is not cancelled, and the sheet is touched again
// only if it still exists.
QCoro::Task<> NoteFilesSheet::remove(QString fileUgid)
{
    QPointer<NoteFilesSheet> self(this);
    // Copied into the coroutine's frame, so the request's arguments do not depend on the sheet's
    // life.
    const QString noteUgid = m_noteUgid;
    try {
        co_await AppState::get<NoteProvider>().deleteFile(noteUgid, fileUgid);
    } catch (...) {
        // The REST client has said why; the row comes back.
    }
    if (!self)
        co_return;
    // Success and failure both end here. With the mark gone the provider's list alone decides: a
    // file it no longer has stays away, one it still has is drawn again.
    self->m_going.remove(fileUgid);
    self->rebuild();
}
