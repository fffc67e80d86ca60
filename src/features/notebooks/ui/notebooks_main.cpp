#include "features/notebooks/ui/notebooks_main.h"

#include "features/notebooks/note.h"
#include "features/notebooks/note_folder_rules.h"
#include "features/notebooks/note_item_rules.h"
#include "features/notebooks/ui/add_note_wizard.h"
#include "features/notebooks/ui/note_look.h"
#include "features/notebooks/ui/note_sections_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/delete_confirm_dialog.h"
#include "widgets/common/transparent_scroll.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[NotebooksTab] ");

QString typeName(const AppLocalizations &t, const QString &type)
{
    if (type == QLatin1String("full_review"))
        return t.noteFullReview();
    if (type == QLatin1String("treemap"))
        return t.noteTreemap();
    if (type == QLatin1String("example_learning"))
        return t.noteExampleLearning();
    return QString();
}

// One note in the list: its title, its type in the type's colour, and a line of its folder,
// subject, type and what the server is at.
class NoteRow : public QPushButton
{
public:
    NoteRow(const Note &note, const std::optional<NoteFolder> &folder, const AppLocalizations &t, QWidget *parent)
        : QPushButton(parent), m_type(NoteItemRules::typeColor(note.guideLength))
    {
        setObjectName(QStringLiteral("noteRow"));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setMinimumHeight(64);
        setAccessibleName(note.title);
        m_title = note.title;
        QStringList parts;
        for (const NoteItemRules::Badge &badge : NoteItemRules::badgesFor(note, folder, typeName(t, note.guideLength))) {
            if (badge.kind == NoteItemRules::Badge::Kind::processing)
                parts.append(t.noteCreating());
            else
                parts.append(badge.text);
        }
        m_detail = parts.join(QStringLiteral(" · "));
        m_more = new QToolButton(this);
        m_more->setObjectName(QStringLiteral("noteMore"));
        m_more->setText(QStringLiteral("⋮"));
        m_more->setAutoRaise(true);
        m_more->setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const NoteLook look = NoteLook::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(look.blockBorder(), 1));
        p.setBrush(look.papercraft ? QColor(0xFFFAF6F0) : Colors::atOpacity(Qt::white, underMouse() ? 0.08 : 0.04));
        p.drawRoundedRect(box, 14, 14);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF dot(rtl ? box.right() - 26 : box.left() + 16, box.center().y() - 5, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(m_type);
        p.drawEllipse(dot);
        const QRectF text = rtl ? QRectF(box.left() + 16, box.top(), box.width() - 52, box.height())
                                : QRectF(dot.right() + 12, box.top(), box.right() - dot.right() - 28, box.height());
        const Qt::Alignment edge = rtl ? Qt::AlignRight : Qt::AlignLeft;
        QFont title = look.font(15, QFont::DemiBold);
        p.setFont(title);
        p.setPen(look.text());
        p.drawText(text.adjusted(0, 10, 0, -box.height() / 2), edge | Qt::AlignBottom,
                   QFontMetricsF(title).elidedText(m_title, Qt::ElideRight, text.width()));
        p.setFont(look.font(12));
        p.setPen(look.dimText());
        p.drawText(text.adjusted(0, box.height() / 2 + 2, 0, 0), edge | Qt::AlignTop, m_detail);
    }

public:
    QToolButton *more() const { return m_more; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_more->setGeometry(rtl ? 4 : width() - 40, (height() - 36) / 2, 36, 36);
    }

private:
    QColor m_type;
    QString m_title;
    QString m_detail;
    QToolButton *m_more = nullptr;
};

// Buttons of one column in a sheet; the sheet closes with the tapped button's value.
QWidget *choiceSheet(const QString &title, const QList<std::pair<QString, QString>> &choices, const QString &name)
{
    const NoteLook look = NoteLook::current();
    auto *sheet = new QWidget;
    sheet->setObjectName(name);
    sheet->setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 16, 16, 24);
    auto *heading = new QLabel(title, sheet);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(look.font(17, QFont::DemiBold));
    column->addWidget(heading);
    for (const auto &[value, label] : choices) {
        auto *button = new QPushButton(label, sheet);
        button->setObjectName(name + QStringLiteral("_") + value);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        const QString chosen = value;
        QObject::connect(button, &QPushButton::clicked, sheet, [sheet, chosen] {
            if (Navigator *nav = Navigator::of(sheet))
                nav->pop(chosen);
        });
        column->addWidget(button);
    }
    return sheet;
}

} // namespace

NotebooksMain::NotebooksMain(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_empty(new QLabel(this))
{
    setObjectName(QStringLiteral("notebooksTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("notebooksTitle"));
    auto *titleBar = new QHBoxLayout;
    titleBar->addWidget(m_title, 1);
    auto *add = new QToolButton(this);
    add->setObjectName(QStringLiteral("notebooksAdd"));
    add->setText(QStringLiteral("+"));
    add->setAutoRaise(true);
    add->setCursor(Qt::PointingHandCursor);
    add->setMinimumSize(40, 40);
    connect(add, &QToolButton::clicked, this, [this] { Detached::start(addNote(), kTag); });
    titleBar->addWidget(add);
    auto *filter = new QToolButton(this);
    filter->setObjectName(QStringLiteral("notebooksFilter"));
    filter->setText(QStringLiteral("▾"));
    filter->setCheckable(true);
    filter->setAutoRaise(true);
    filter->setCursor(Qt::PointingHandCursor);
    filter->setMinimumSize(40, 40);
    titleBar->addWidget(filter);
    column->addLayout(titleBar);
    m_filters = new QWidget(this);
    m_filters->setObjectName(QStringLiteral("notebooksFilters"));
    auto *rows = new QVBoxLayout(m_filters);
    rows->setContentsMargins(0, 0, 0, 0);
    m_themeRow = new QHBoxLayout;
    m_typeRow = new QHBoxLayout;
    m_folderRow = new QHBoxLayout;
    rows->addLayout(m_themeRow);
    rows->addLayout(m_typeRow);
    rows->addLayout(m_folderRow);
    m_filters->hide();
    connect(filter, &QToolButton::toggled, this, [this, filter](bool open) {
        filter->setText(open ? QStringLiteral("▴") : QStringLiteral("▾"));
        m_filters->setVisible(open);
    });
    column->addWidget(m_filters);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setObjectName(QStringLiteral("notebooksEmpty"));
    column->addWidget(m_empty);
    QScrollArea *scroll = transparentScroll(this);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(10);
    m_list->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    NoteProvider &notes = AppState::get<NoteProvider>();
    connect(&notes, &NoteProvider::changed, this, &NotebooksMain::rebuild);
    Appearance::follow(this, [this] { rebuild(); });
    rebuild();
    PostFrame::afterNextPaint(this, [] { Detached::start(AppState::get<NoteProvider>().initialize(), kTag); });
}

void NotebooksMain::rebuild()
{
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    m_title->setText(t.notePageTitle());
    m_title->setFont(look.font(24, QFont::Bold));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, look.text());
    m_title->setPalette(pal);
    pal.setColor(QPalette::WindowText, look.dimText());
    m_empty->setPalette(pal);
    m_empty->setFont(look.font(15));
    m_empty->setText(t.noteNoNotes() + u'\n' + t.noteCreateFirst());
    const NoteProvider &notes = AppState::get<NoteProvider>();
    const QList<Note> shown = notes.filteredNotes();
    m_empty->setVisible(!notes.isLoading() && shown.isEmpty());
    rebuildFilters();
    while (m_list->count() > 1) {
        QLayoutItem *item = m_list->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    int at = 0;
    for (const Note &n : shown) {
        std::optional<NoteFolder> folder;
        for (const NoteFolder &f : notes.folders())
            if (n.folderUgid && f.folderUgid == *n.folderUgid)
                folder = f;
        auto *row = new NoteRow(n, folder, t, this);
        const QString id = n.noteUgid;
        connect(row, &QPushButton::clicked, this, [this, id] { openNote(id); });
        connect(row->more(), &QToolButton::clicked, this, [this, id] { Detached::start(showActions(id), kTag); });
        m_list->insertWidget(at++, row);
    }
    update();
}

void NotebooksMain::rebuildFilters()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    NoteProvider &notes = AppState::get<NoteProvider>();
    for (QHBoxLayout *row : {m_themeRow, m_typeRow, m_folderRow}) {
        while (QLayoutItem *item = row->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
    }
    auto chip = [this](QHBoxLayout *row, const QString &name, const QString &label, bool selected,
                       std::function<void()> tap) {
        auto *button = new QPushButton(label, m_filters);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setCursor(Qt::PointingHandCursor);
        // The provider's notice rebuilds the rows, this chip among them: act after the click,
        // on a copy (the chip may be gone by then).
        connect(button, &QPushButton::clicked, this, [this, tap = std::move(tap)] { QTimer::singleShot(0, this, [tap] { tap(); }); });
        row->addWidget(button);
    };
    const QStringList themes = notes.availableThemes();
    if (!themes.isEmpty()) {
        chip(m_themeRow, QStringLiteral("noteThemeChip_all"),
             QStringLiteral("%1 (%2)").arg(t.noteFilterAll()).arg(notes.totalNotesCount()),
             notes.selectedTheme() == NoteProvider::kAll, [] { AppState::get<NoteProvider>().setThemeFilter(NoteProvider::kAll); });
        for (const QString &theme : themes) {
            qsizetype count = 0;
            for (const Note &n : notes.notes())
                count += n.noteTheme == theme ? 1 : 0;
            chip(m_themeRow, QStringLiteral("noteThemeChip_") + theme, QStringLiteral("%1 (%2)").arg(theme).arg(count),
                 notes.selectedTheme() == theme, [theme] { AppState::get<NoteProvider>().setThemeFilter(theme); });
        }
    }
    m_themeRow->addStretch(1);
    const struct { QString value, label; } types[] = {
        {NoteProvider::kAll, t.noteFilterAll()},
        {QStringLiteral("full_review"), t.noteFullReview()},
        {QStringLiteral("treemap"), t.noteTreemap()},
        {QStringLiteral("example_learning"), t.noteExampleLearning()},
    };
    for (const auto &type : types) {
        const QString value = type.value;
        chip(m_typeRow, QStringLiteral("noteTypeChip_") + value, type.label, notes.selectedType() == value,
             [value] { AppState::get<NoteProvider>().setTypeFilter(value); });
    }
    m_typeRow->addStretch(1);
    if (!notes.folders().isEmpty()) {
        for (const NoteFolder &f : notes.folders()) {
            const QString id = f.folderUgid;
            chip(m_folderRow, QStringLiteral("noteFolderChip_") + id, f.folderName, notes.selectedFolderUgid() == id,
                 [id] { AppState::get<NoteProvider>().setFolderFilter(id); });
        }
        chip(m_folderRow, QStringLiteral("noteFolderChip_ungrouped"), t.noteFolderUngrouped(),
             notes.selectedFolderUgid() == NoteProvider::kUngrouped,
             [] { AppState::get<NoteProvider>().setFolderFilter(NoteProvider::kUngrouped); });
        chip(m_folderRow, QStringLiteral("noteFolderChip_all"), t.noteFolderShowAll(), !notes.selectedFolderUgid(),
             [] { AppState::get<NoteProvider>().setFolderFilter(std::nullopt); });
    }
    m_folderRow->addStretch(1);
}

void NotebooksMain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        Detached::start(AppState::get<NoteProvider>().refreshAll(), kTag);
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotebooksMain::openNote(const QString &noteUgid)
{
    if (Navigator *nav = Navigator::of(this))
        Detached::start(nav->push(new PageRoute(new NoteSectionsScreen(noteUgid), QStringLiteral("noteSections"))), kTag);
}

QCoro::Task<> NotebooksMain::addNote()
{
    QPointer<NotebooksMain> self(this);
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook look = NoteLook::current();
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("noteTypeSheet"));
    sheet->setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 16, 16, 24);
    auto *title = new QLabel(t.noteTypeSheetTitle(), sheet);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(look.font(17, QFont::DemiBold));
    column->addWidget(title);
    const struct { QString value, title, description; } types[] = {
        {QStringLiteral("full_review"), t.noteFullReview(), t.noteFullReviewDesc()},
        {QStringLiteral("treemap"), t.noteTreemap(), t.noteTreemapDesc()},
        {QStringLiteral("example_learning"), t.noteExampleLearning(), t.noteExampleLearningDesc()},
    };
    for (const auto &type : types) {
        auto *card = new QPushButton(type.title + u'\n' + type.description, sheet);
        card->setObjectName(QStringLiteral("noteType_") + type.value);
        card->setMinimumHeight(64);
        card->setCursor(Qt::PointingHandCursor);
        const QString value = type.value;
        connect(card, &QPushButton::clicked, sheet, [sheet, value] {
            if (Navigator *nav = Navigator::of(sheet))
                nav->pop(value);
        });
        column->addWidget(card);
    }
    SheetOptions options;
    options.name = QStringLiteral("noteTypeSheet");
    const QVariant chosen = co_await showModalBottomSheet(this, sheet, options);
    if (!self || chosen.toString().isEmpty())
        co_return; // dismissed without a choice
    if (Navigator *nav = Navigator::of(self))
        co_await nav->push(new PageRoute(new AddNoteWizard(chosen.toString()), QStringLiteral("addNoteWizard")));
}

QCoro::Task<> NotebooksMain::showActions(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    const AppLocalizations &t = CurrentTexts::of(this);
    SheetOptions options;
    options.name = QStringLiteral("noteActions");
    const QString title = [&] {
        for (const Note &n : AppState::get<NoteProvider>().notes())
            if (n.noteUgid == noteUgid)
                return n.title;
        return QString();
    }();
    QWidget *sheet = choiceSheet(title,
                                 {{QStringLiteral("rename"), t.noteRename()},
                                  {QStringLiteral("move"), t.noteFolderMove()},
                                  {QStringLiteral("delete"), t.noteDelete()}},
                                 QStringLiteral("noteActions"));
    const QString chosen = (co_await showModalBottomSheet(this, sheet, options)).toString();
    if (!self)
        co_return;
    if (chosen == QLatin1String("rename"))
        co_await rename(noteUgid);
    else if (chosen == QLatin1String("move"))
        co_await move(noteUgid);
    else if (chosen == QLatin1String("delete"))
        co_await remove(noteUgid);
}

QCoro::Task<> NotebooksMain::rename(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    NoteProvider &notes = AppState::get<NoteProvider>();
    QString current;
    for (const Note &n : notes.notes())
        if (n.noteUgid == noteUgid)
            current = n.title;
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook look = NoteLook::current();
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("noteRenameDialog"));
    dialog->setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    dialog->setMinimumWidth(320);
    auto *column = new QVBoxLayout(dialog);
    auto *heading = new QLabel(t.noteRename(), dialog);
    heading->setTextFormat(Qt::PlainText);
    column->addWidget(heading);
    auto *field = new QLineEdit(current, dialog);
    field->setObjectName(QStringLiteral("noteRenameField"));
    field->setPlaceholderText(t.noteTitlePlaceholder());
    column->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(t.commonCancel(), dialog);
    cancel->setObjectName(QStringLiteral("noteRenameCancel"));
    auto *save = new QPushButton(t.commonSave(), dialog);
    save->setObjectName(QStringLiteral("noteRenameSave"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        if (Navigator *nav = Navigator::of(dialog))
            nav->pop();
    });
    // The dialog stays until its request has finished; a refused rename keeps the typed text.
    connect(save, &QPushButton::clicked, dialog, [dialog, field, save, current, noteUgid] {
        const std::optional<QString> to = NoteFolderRules::renameTo(current, field->text());
        if (!to) {
            if (Navigator *nav = Navigator::of(dialog))
                nav->pop();
            return;
        }
        save->setEnabled(false);
        auto run = [](QPointer<QWidget> dialog, QPointer<QPushButton> save, QString noteUgid, QString title) -> QCoro::Task<> {
            bool done = false;
            try {
                done = co_await AppState::get<NoteProvider>().renameNote(noteUgid, title);
            } catch (...) {
                done = false;
            }
            if (done && dialog) {
                if (Navigator *nav = Navigator::of(dialog))
                    nav->pop();
            } else if (save) {
                save->setEnabled(true);
            }
        };
        Detached::start(run(dialog, save, noteUgid, *to), kTag);
    });
    DialogOptions options;
    options.name = QStringLiteral("noteRenameDialog");
    co_await showAppDialog(this, dialog, options);
    Q_UNUSED(self);
}

QCoro::Task<> NotebooksMain::move(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    NoteProvider &notes = AppState::get<NoteProvider>();
    std::optional<QString> folderOf;
    for (const Note &n : notes.notes())
        if (n.noteUgid == noteUgid)
            folderOf = n.folderUgid;
    const AppLocalizations &t = CurrentTexts::of(this);
    QList<std::pair<QString, QString>> choices;
    if (folderOf && !folderOf->isEmpty())
        choices.append({QStringLiteral("none"), t.noteFolderRemove()});
    for (const NoteFolder &f : notes.folders())
        choices.append({f.folderUgid, (folderOf == f.folderUgid ? QStringLiteral("✓ ") : QString()) + f.folderName});
    QWidget *sheet = choiceSheet(t.noteFolderMove(), choices, QStringLiteral("noteMove"));
    QScrollArea *scroll = transparentScroll(nullptr);
    scroll->setObjectName(QStringLiteral("noteMoveScroll"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(sheet);
    scroll->setMaximumHeight(qMax(240, window()->height() / 2));
    SheetOptions options;
    options.name = QStringLiteral("noteMove");
    const QString chosen = (co_await showModalBottomSheet(this, scroll, options)).toString();
    if (!self || chosen.isEmpty())
        co_return;
    // Made before the await: a conditional's temporary inside a co_await is destroyed twice by
    // this compiler.
    std::optional<QString> target;
    if (chosen != QLatin1String("none"))
        target = chosen;
    try {
        co_await AppState::get<NoteProvider>().moveNoteToFolder(noteUgid, target);
    } catch (...) {
        // The REST client has said why; the note stays where it was.
    }
}

QCoro::Task<> NotebooksMain::remove(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    const bool yes = co_await DeleteConfirmDialog::show(this, NoteLook::current().papercraft,
                                                        CurrentTexts::of(this).noteDeleteMessage());
    if (!self || !yes)
        co_return;
    try {
        co_await AppState::get<NoteProvider>().deleteNote(noteUgid);
    } catch (...) {
        // A refused delete leaves the note in the list.
    }
}

void NotebooksMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), NoteLook::current().page());
}
