#include "features/notebooks/ui/note_sections_screen.h"

#include "features/notebooks/note.h"
#include "features/notebooks/note_page_rules.h"
#include "features/notebooks/study_guide.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "features/notebooks/ui/note_look.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/transparent_scroll.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setText(text);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace

NoteSectionsScreen::NoteSectionsScreen(QString noteUgid, QWidget *parent)
    : QWidget(parent)
    , m_noteUgid(std::move(noteUgid))
    , m_title(new QLabel(this))
    , m_scroll(transparentScroll(this))
{
    setObjectName(QStringLiteral("noteSections"));
    BackRequest::leaveOnBack(this);
    const NoteLook look = NoteLook::current();
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 0, 16, 0);
    auto *back = new QToolButton(this);
    back->setObjectName(QStringLiteral("noteBack"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(QIcon(Icons::pixmap(look.rtl ? QStringLiteral("round/arrow_forward") : QStringLiteral("round/arrow_back"),
                                      QSizeF(24, 24), look.text(), 2.0)));
    back->setIconSize(QSize(24, 24));
    connect(back, &QToolButton::clicked, this, [this] {
        NoteProvider &notes = AppState::get<NoteProvider>();
        if (notes.selectedNote() && notes.selectedNote()->noteUgid == m_noteUgid)
            notes.clearSelection();
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    top->addWidget(back);
    m_title->setObjectName(QStringLiteral("noteTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(look.font(18, QFont::DemiBold));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, look.text());
    m_title->setPalette(pal);
    top->addWidget(m_title, 1);
    column->addLayout(top);
    m_scroll->setObjectName(QStringLiteral("noteScroll"));
    m_scroll->setWidgetResizable(true);
    column->addWidget(m_scroll, 1);

    NoteProvider &notes = AppState::get<NoteProvider>();
    // Only the selection of this page's note is shown: a late selection of the note shown
    // before must not be read, edited or sent from here.
    auto follow = [this] {
        const std::optional<Note> &note = AppState::get<NoteProvider>().selectedNote();
        const NotePageRules::View view = NotePageRules::viewFor(note, m_noteUgid);
        m_title->setText(view == NotePageRules::View::loading && (!note || note->noteUgid != m_noteUgid)
                             ? QString()
                             : note->title);
        show(view == NotePageRules::View::sections ? *note->studyGuide : QString(), view);
    };
    connect(&notes, &NoteProvider::changed, this, follow);
    follow();
    Detached::start(notes.selectNote(m_noteUgid), QStringLiteral("[NoteSections] "));
}

NoteSectionsScreen::~NoteSectionsScreen()
{
    // Every way out (back, Escape, the window closing) ends here: the next page starts clean.
    if (NoteProvider *notes = AppState::find<NoteProvider>()) {
        disconnect(notes, nullptr, this, nullptr); // its notice must not rebuild a page going away
        if (notes->selectedNote() && notes->selectedNote()->noteUgid == m_noteUgid)
            notes->clearSelection();
    }
}

void NoteSectionsScreen::show(const QString &guideJson, NotePageRules::View view)
{
    const QString key = QString::number(int(view)) + u'\n' + guideJson;
    if (key == m_shown)
        return;
    m_shown = key;
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("noteSectionsBody"));
    body->setLayoutDirection(layoutDirection());
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    if (view == NotePageRules::View::processing) {
        column->addWidget(plainLabel(t.noteProcessingMessage(), look.font(14), look.dimText(), body));
    } else if (view == NotePageRules::View::error) {
        column->addWidget(plainLabel(t.noteErrorMessage(), look.font(14), QColor(0xFFEF4444), body));
    }
    const StudyGuide guide = StudyGuide::fromJsonString(guideJson);
    for (qsizetype i = 0; i < guide.sections.size(); ++i)
        column->addWidget(sectionCard(guide.sections[i], i, body));
    column->addStretch(1);
    m_scroll->setWidget(body);
    m_body = body;
}

QWidget *NoteSectionsScreen::sectionCard(const GuideSection &s, qsizetype index, QWidget *parent)
{
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("noteSection"));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(plainLabel(s.title, look.font(17, QFont::DemiBold), look.text(), card), 1);
    auto *tutor = new QToolButton(card);
    tutor->setObjectName(QStringLiteral("noteSectionTutor"));
    tutor->setAutoRaise(true);
    tutor->setCursor(Qt::PointingHandCursor);
    tutor->setToolTip(t.noteAiTutor());
    tutor->setAccessibleName(t.noteAiTutor());
    tutor->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/auto_awesome"), QSizeF(20, 20), NoteLook::kAccent, 2.0)));
    head->addWidget(tutor);
    auto *edit = new QToolButton(card);
    edit->setObjectName(QStringLiteral("noteSectionEdit"));
    edit->setAutoRaise(true);
    edit->setCursor(Qt::PointingHandCursor);
    edit->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/edit"), QSizeF(20, 20), look.dimText(), 2.0)));
    head->addWidget(edit);
    inner->addLayout(head);
    if (s.question && !s.question->isEmpty())
        inner->addWidget(plainLabel(*s.question, look.font(14, QFont::Medium), NoteLook::kAccent, card));
    auto *content = new NoteContentRenderer(s.content, look.rtl, look.papercraft, look.family, card);
    inner->addWidget(content);

    auto *editor = new QWidget(card);
    editor->setObjectName(QStringLiteral("noteSectionEditor"));
    auto *editColumn = new QVBoxLayout(editor);
    editColumn->setContentsMargins(0, 0, 0, 0);
    auto *field = new QPlainTextEdit(editor);
    field->setObjectName(QStringLiteral("noteSectionField"));
    field->setPlainText(s.content);
    field->setMinimumHeight(160);
    editColumn->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(t.commonCancel(), editor);
    cancel->setObjectName(QStringLiteral("noteSectionCancel"));
    auto *save = new QPushButton(t.commonSave(), editor);
    save->setObjectName(QStringLiteral("noteSectionSave"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    editColumn->addLayout(buttons);
    editor->hide();
    inner->addWidget(editor);

    connect(edit, &QToolButton::clicked, card, [content, editor, field, s] {
        field->setPlainText(s.content);
        content->hide();
        editor->show();
        field->setFocus();
    });
    connect(cancel, &QPushButton::clicked, card, [content, editor] {
        editor->hide();
        content->show();
    });
    connect(save, &QPushButton::clicked, card, [this, index, field, save] {
        save->setEnabled(false);
        Detached::start(saveSection(index, field->toPlainText(), QPointer<QPushButton>(save)),
                        QStringLiteral("[NoteSections] "));
    });
    connect(tutor, &QToolButton::clicked, card, [this, s] {
        const std::optional<Note> &note = AppState::get<NoteProvider>().selectedNote();
        if (!note || note->noteUgid != m_noteUgid)
            return;
        const QVariantMap args{{QStringLiteral("cardTop"), NotePageRules::tutorFront(s)},
                               {QStringLiteral("cardBottom"), NotePageRules::tutorBack(s)},
                               {QStringLiteral("noteTheme"), NotePageRules::tutorTheme(*note)},
                               {QStringLiteral("languageCode"), AppLanguage::current()}};
        NamedRoutes::open(this, QStringLiteral("ai_tutor"), args, QStringLiteral("[NoteSections] "));
    });
    return card;
}

QCoro::Task<> NoteSectionsScreen::saveSection(qsizetype index, QString content, QPointer<QPushButton> button)
{
    QPointer<NoteSectionsScreen> self(this);
    NoteProvider &notes = AppState::get<NoteProvider>();
    const std::optional<Note> &note = notes.selectedNote();
    if (!note || note->noteUgid != m_noteUgid || !note->studyGuide)
        co_return;
    // The store's guide, not the one this page parsed: a poll may have brought a newer one.
    const std::optional<QString> guide = NotePageRules::guideWithEdit(*note->studyGuide, index, content);
    bool saved = false;
    if (guide) {
        try {
            saved = co_await notes.updateGuide(m_noteUgid, *guide);
        } catch (...) {
            saved = false;
        }
    }
    if (!self || saved)
        co_return; // a saved guide rebuilds the page from the store
    if (button)
        button->setEnabled(true);
}

void NoteSectionsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), NoteLook::current().page());
}
