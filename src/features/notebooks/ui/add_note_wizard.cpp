#include "features/notebooks/ui/add_note_wizard.h"

#include "features/cloud_files/cloud_file_pick.h"
#include "features/decks/subjects_data.h"
#include "features/notebooks/note.h"
#include "features/notebooks/note_subjects.h"
#include "features/notebooks/ui/note_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/server_error_localizer.h"
#include "services/toast.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "widgets/common/transparent_scroll.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[AddNoteWizard] ");

AddNoteWizard::FilePicker &filePicker()
{
    static AddNoteWizard::FilePicker picker;
    return picker;
}

QLabel *plain(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

struct Category {
    const char *key;
    QColor color;
};

const Category kCategories[] = {
    {"all", QColor(0xFF818CF8)},      {"science", QColor(0xFF4ADE80)}, {"languages", QColor(0xFF38BDF8)},
    {"socialScience", QColor(0xFFFBBF24)}, {"arts", QColor(0xFFF472B6)},
};

QString categoryLabel(const AppLocalizations &t, const QString &key)
{
    if (key == QLatin1String("science"))
        return t.noteCategoryScience();
    if (key == QLatin1String("languages"))
        return t.noteCategoryLanguages();
    if (key == QLatin1String("socialScience"))
        return t.noteCategorySocial();
    if (key == QLatin1String("arts"))
        return t.noteCategoryArts();
    return t.noteFilterAll();
}

} // namespace

void AddNoteWizard::setFilePicker(FilePicker picker)
{
    filePicker() = std::move(picker);
}

QString AddNoteWizard::pickerFilter()
{
    QStringList patterns;
    for (const QString &extension : AddNoteDraft::pickerExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    return QStringLiteral("(%1)").arg(patterns.join(u' '));
}

AddNoteWizard::AddNoteWizard(QString noteType, QWidget *parent)
    : QWidget(parent)
    , m_noteType(std::move(noteType))
{
    setObjectName(QStringLiteral("addNoteWizard"));
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, look.text());
    setPalette(pal);
    setFont(look.font(14));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    auto *header = new QHBoxLayout;
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("wizardClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(t.commonClose());
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    header->addWidget(close);
    m_markers = new QLabel(this);
    m_markers->setObjectName(QStringLiteral("wizardMarkers"));
    m_markers->setAlignment(Qt::AlignCenter);
    header->addWidget(m_markers, 1);
    column->addLayout(header);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildSources());
    m_pages->addWidget(buildLanguages());
    m_pages->addWidget(buildSubjects());
    column->addWidget(m_pages, 1);

    m_footer = new QPushButton(this);
    m_footer->setObjectName(QStringLiteral("wizardFooter"));
    m_footer->setMinimumHeight(52);
    m_footer->setCursor(Qt::PointingHandCursor);
    connect(m_footer, &QPushButton::clicked, this, [this] {
        if (!m_draft.canAdvance(m_creating))
            return;
        if (m_draft.step < 2)
            goToStep(m_draft.step + 1);
        else
            Detached::start(handleCreate(), kTag);
    });
    column->addWidget(m_footer);
    refresh();
}

QWidget *AddNoteWizard::buildSources()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    QScrollArea *scroll = transparentScroll(this);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(plain(t.noteTitleLabel(), page));
    m_title = new QLineEdit(page);
    m_title->setObjectName(QStringLiteral("wizardTitle"));
    m_title->setPlaceholderText(t.noteTitlePlaceholder());
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_draft.title = text;
        refresh();
    });
    column->addWidget(m_title);

    auto *tabs = new QHBoxLayout;
    const struct { const char *name; QString label; AddNoteDraft::Mode mode; } modes[] = {
        {"wizardModeUpload", t.noteUploadFiles(), AddNoteDraft::Mode::upload},
        {"wizardModeLink", t.noteYoutubeLink(), AddNoteDraft::Mode::link},
        {"wizardModeCloud", t.noteFromCloud(), AddNoteDraft::Mode::cloud},
    };
    for (const auto &m : modes) {
        auto *tab = new QPushButton(m.label, page);
        tab->setObjectName(QString::fromLatin1(m.name));
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        const AddNoteDraft::Mode mode = m.mode;
        connect(tab, &QPushButton::clicked, this, [this, mode] {
            m_draft.setMode(mode);
            refresh();
        });
        tabs->addWidget(tab);
        m_modeTabs.append(tab);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    m_uploadArea = new QWidget(page);
    auto *upload = new QVBoxLayout(m_uploadArea);
    upload->setContentsMargins(0, 0, 0, 0);
    m_pickFiles = new QPushButton(t.noteDropFiles() + u'\n' + t.noteMaxFiles(), m_uploadArea);
    m_pickFiles->setObjectName(QStringLiteral("wizardPickFiles"));
    m_pickFiles->setMinimumHeight(96);
    connect(m_pickFiles, &QPushButton::clicked, this, &AddNoteWizard::pickFiles);
    upload->addWidget(m_pickFiles);
    upload->addWidget(plain(QStringLiteral("PDF · 40 MB   Audio · 50 MB   Video · 50 MB   Image · 10 MB   DOCX/TXT/PPTX · 5 MB"),
                            m_uploadArea));
    m_pickedRows = new QVBoxLayout;
    upload->addLayout(m_pickedRows);
    column->addWidget(m_uploadArea);

    m_linkArea = new QWidget(page);
    auto *link = new QVBoxLayout(m_linkArea);
    link->setContentsMargins(0, 0, 0, 0);
    m_link = new QLineEdit(m_linkArea);
    m_link->setObjectName(QStringLiteral("wizardLink"));
    m_link->setPlaceholderText(QStringLiteral("https://www.youtube.com/watch?v=..."));
    connect(m_link, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_draft.setLink(text);
        refresh();
    });
    link->addWidget(m_link);
    m_linkError = plain(t.noteYoutubeInvalid(), m_linkArea);
    m_linkError->setObjectName(QStringLiteral("wizardLinkError"));
    QPalette red = m_linkError->palette();
    red.setColor(QPalette::WindowText, QColor(0xFFEF4444));
    m_linkError->setPalette(red);
    link->addWidget(m_linkError);
    column->addWidget(m_linkArea);

    m_cloudArea = new QWidget(page);
    auto *cloud = new QVBoxLayout(m_cloudArea);
    cloud->setContentsMargins(0, 0, 0, 0);
    auto *pickCloud = new QPushButton(t.noteFromCloud(), m_cloudArea);
    pickCloud->setObjectName(QStringLiteral("wizardPickCloud"));
    pickCloud->setMinimumHeight(96);
    connect(pickCloud, &QPushButton::clicked, this, [this] { Detached::start(pickCloudFiles(), kTag); });
    cloud->addWidget(pickCloud);
    m_cloudRows = new QVBoxLayout;
    cloud->addLayout(m_cloudRows);
    column->addWidget(m_cloudArea);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QWidget *AddNoteWizard::buildLanguages()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    QScrollArea *scroll = transparentScroll(this);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    m_languageSummary = new QLabel(page);
    m_languageSummary->setObjectName(QStringLiteral("wizardLanguageSummary"));
    m_languageSummary->setTextFormat(Qt::PlainText);
    m_languageSummary->setAlignment(Qt::AlignCenter);
    column->addWidget(m_languageSummary);
    column->addWidget(plain(t.noteSelectLanguage(), page));
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    int i = 0;
    for (const NoteLanguage &language : AddNoteDraft::languages()) {
        auto *tile = new QPushButton(language.glyph + u'\n' + language.nativeName + u'\n' + language.englishName, page);
        tile->setObjectName(QStringLiteral("wizardLanguage_") + language.code);
        tile->setCheckable(true);
        tile->setMinimumHeight(88);
        tile->setMaximumWidth(118);
        const QString code = language.code;
        connect(tile, &QPushButton::clicked, this, [this, code] {
            m_draft.outputLanguage = code;
            refresh();
        });
        grid->addWidget(tile, i / 4, i % 4);
        m_languageTiles.append(tile);
        ++i;
    }
    column->addLayout(grid);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QWidget *AddNoteWizard::buildSubjects()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    m_subjectSummary = new QLabel(page);
    m_subjectSummary->setObjectName(QStringLiteral("wizardSubjectSummary"));
    m_subjectSummary->setTextFormat(Qt::PlainText);
    column->addWidget(m_subjectSummary);
    auto *tabs = new QHBoxLayout;
    for (const Category &c : kCategories) {
        const QString key = QString::fromLatin1(c.key);
        auto *tab = new QPushButton(categoryLabel(t, key), page);
        tab->setObjectName(QStringLiteral("wizardCategory_") + key);
        tab->setCheckable(true);
        connect(tab, &QPushButton::clicked, this, [this, key] {
            m_draft.category = key;
            refreshSubjects();
            refresh();
        });
        tabs->addWidget(tab);
        m_categoryTabs.append(tab);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);
    column->addWidget(plain(t.noteSelectSubject(), page));
    QScrollArea *scroll = transparentScroll(page);
    scroll->setWidgetResizable(true);
    m_subjectGrid = new QWidget;
    new QGridLayout(m_subjectGrid);
    scroll->setWidget(m_subjectGrid);
    column->addWidget(scroll, 1);
    refreshSubjects();
    return page;
}

void AddNoteWizard::refreshSubjects()
{
    auto *grid = static_cast<QGridLayout *>(m_subjectGrid->layout());
    clearLayout(grid);
    int i = 0;
    for (const QString &subject : NoteSubjects::subjectsOf(m_draft.category)) {
        auto *tile = new QPushButton(SubjectsData::getLocalizedTitle(CurrentTexts::of(this), subject), m_subjectGrid);
        tile->setObjectName(QStringLiteral("wizardSubject_") + subject);
        tile->setCheckable(true);
        tile->setMinimumHeight(72);
        tile->setMaximumWidth(118);
        connect(tile, &QPushButton::clicked, this, [this, subject] {
            m_draft.subject = subject;
            refresh();
        });
        grid->addWidget(tile, i / 4, i % 4);
        ++i;
    }
    grid->setRowStretch(grid->rowCount(), 1);
}

void AddNoteWizard::refreshSources()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    clearLayout(m_pickedRows);
    if (!m_draft.pickedFiles().isEmpty())
        m_pickedRows->addWidget(plain(t.noteFilesSelected(int(m_draft.pickedFiles().size())), m_uploadArea));
    for (int i = 0; i < m_draft.pickedFiles().size(); ++i) {
        auto *row = new QWidget(m_uploadArea);
        row->setObjectName(QStringLiteral("wizardPickedFile"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(plain(QFileInfo(m_draft.pickedFiles().at(i)).fileName(), row), 1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("wizardRemoveFile"));
        remove->setText(QStringLiteral("✕"));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            m_draft.removePickedFile(i);
            refreshSources();
            refresh();
        });
        line->addWidget(remove);
        m_pickedRows->addWidget(row);
    }
    clearLayout(m_cloudRows);
    if (!m_draft.cloudFiles().isEmpty())
        m_cloudRows->addWidget(plain(t.noteFilesSelected(int(m_draft.cloudFiles().size())), m_cloudArea));
    for (int i = 0; i < m_draft.cloudFiles().size(); ++i) {
        auto *row = new QWidget(m_cloudArea);
        row->setObjectName(QStringLiteral("wizardCloudFile"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(plain(m_draft.cloudFiles().at(i).originalFilename, row), 1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("wizardRemoveCloudFile"));
        remove->setText(QStringLiteral("✕"));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            m_draft.removeCloudFile(i);
            refreshSources();
            refresh();
        });
        line->addWidget(remove);
        m_cloudRows->addWidget(row);
    }
}

void AddNoteWizard::refresh()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    QStringList marks;
    for (int i = 0; i < AddNoteDraft::kStepCount; ++i)
        marks.append(i < m_draft.step ? QStringLiteral("✓") : QString::number(i + 1));
    m_markers->setText(marks.join(QStringLiteral("  —  ")));
    const AddNoteDraft::Mode mode = m_draft.mode();
    m_modeTabs[0]->setChecked(mode == AddNoteDraft::Mode::upload);
    m_modeTabs[1]->setChecked(mode == AddNoteDraft::Mode::link);
    m_modeTabs[2]->setChecked(mode == AddNoteDraft::Mode::cloud);
    m_uploadArea->setVisible(mode == AddNoteDraft::Mode::upload);
    m_linkArea->setVisible(mode == AddNoteDraft::Mode::link);
    m_cloudArea->setVisible(mode == AddNoteDraft::Mode::cloud);
    m_pickFiles->setEnabled(m_draft.canPickMore());
    m_linkError->setVisible(m_draft.linkInvalid());
    for (QPushButton *tile : m_languageTiles)
        tile->setChecked(tile->objectName() == QStringLiteral("wizardLanguage_") + m_draft.outputLanguage);
    const NoteLanguage &language = AddNoteDraft::languageOf(m_draft.outputLanguage);
    m_languageSummary->setText(language.glyph + QStringLiteral("  ") + language.nativeName + QStringLiteral("  ") +
                               language.code.toUpper());
    for (QPushButton *tab : m_categoryTabs)
        tab->setChecked(tab->objectName() == QStringLiteral("wizardCategory_") + m_draft.category);
    for (QPushButton *tile : m_subjectGrid->findChildren<QPushButton *>())
        tile->setChecked(m_draft.subject && tile->objectName() == QStringLiteral("wizardSubject_") + *m_draft.subject);
    m_subjectSummary->setVisible(m_draft.subject.has_value());
    if (m_draft.subject)
        m_subjectSummary->setText(SubjectsData::getLocalizedTitle(CurrentTexts::of(this), *m_draft.subject) + QStringLiteral("  ✓"));
    m_footer->setText(m_draft.step < 2 ? t.noteContinue() : (m_creating ? t.noteCreating() : t.noteGenerate()));
    m_footer->setEnabled(m_draft.canAdvance(m_creating));
}

void AddNoteWizard::pickFiles()
{
    if (!m_draft.canPickMore())
        return;
    const QString filter = pickerFilter();
    const QStringList picked = filePicker() ? filePicker()(this, filter)
                                            : QFileDialog::getOpenFileNames(this, QString(), QString(), filter);
    if (picked.isEmpty())
        return;
    m_draft.addPickedFiles(picked);
    refreshSources();
    refresh();
}

QCoro::Task<> AddNoteWizard::pickCloudFiles()
{
    QPointer<AddNoteWizard> self(this);
    const QVariantMap args{{CloudFilePick::kPapercraft, NoteLook::current().papercraft}};
    const QVariant result = co_await NamedRoutes::push(this, CloudFilePick::kRoute, args);
    if (!self)
        co_return;
    const QList<CloudFile> files = CloudFilePick::files(result);
    if (files.isEmpty())
        co_return; // dismissed
    QList<DraftCloudFile> chosen;
    for (const CloudFile &f : files)
        chosen.append({f.fileUgid, f.originalFilename});
    m_draft.chooseCloudFiles(chosen);
    refreshSources();
    refresh();
}

void AddNoteWizard::goToStep(int step)
{
    m_draft.step = step;
    m_pages->setCurrentIndex(step);
    refresh();
}

QCoro::Task<> AddNoteWizard::handleCreate()
{
    if (m_creating)
        co_return;
    QPointer<AddNoteWizard> self(this);
    m_creating = true;
    refresh();
    // The flow works from a copy: it goes on to its end when the page closes meanwhile.
    const AddNoteDraft draft = m_draft;
    const QString noteType = m_noteType;
    NoteProvider &notes = AppState::get<NoteProvider>();
    std::optional<Note> note;
    std::exception_ptr failure;
    try {
        note = co_await notes.createNote(draft.title.trimmed(), draft.outputLanguage, noteType,
                                         draft.subject.value_or(QString()));
        if (note) {
            switch (draft.mode()) {
            case AddNoteDraft::Mode::cloud: {
                QStringList ids;
                for (const DraftCloudFile &f : draft.cloudFiles())
                    ids.append(f.fileUgid);
                if (!ids.isEmpty())
                    co_await notes.copyCloudFiles(note->noteUgid, ids);
                break;
            }
            case AddNoteDraft::Mode::upload:
                if (!draft.pickedFiles().isEmpty())
                    co_await notes.uploadFiles(note->noteUgid, draft.pickedFiles());
                break;
            case AddNoteDraft::Mode::link:
                if (!draft.trimmedLink().isEmpty())
                    co_await notes.addYoutube(note->noteUgid, draft.trimmedLink());
                break;
            }
            notes.startPolling(note->noteUgid);
            if (self) {
                self->m_creating = false;
                if (Navigator *nav = Navigator::of(self))
                    nav->pop(true);
            }
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (note) {
            // No empty note is left behind when its sources could not be attached.
            try {
                co_await notes.deleteNote(note->noteUgid);
            } catch (...) {
            }
        }
        if (self)
            ToastService::showError(self, localizeServerError(CurrentTexts::of(self), failure, draft.filesSent()),
                                    kNoticeMs);
    }
    if (self) {
        self->m_creating = false;
        self->refresh();
    }
}

void AddNoteWizard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), NoteLook::current().page());
}
