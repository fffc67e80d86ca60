/*
 * Shows one note's study guide as a column of cards and lets the reader reveal answers, edit a
 * section or open the tutor on it. The notes' provider holds the data: each of its notices runs
 * through a follower that decides the view and title, then show() rebuilds the page if something
 * visible changed. An edit is not written into the page; it goes to the provider, whose notice
 * brings the new guide back. The provider has a single selection shared with other pages, so the
 * code compares its id with this page's note before using or clearing it.
 */
#include "features/notebooks/ui/note_sections_screen.h"

#include "features/notebooks/note.h"
#include "features/notebooks/note_page_rules.h"
#include "features/notebooks/study_guide.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "features/notebooks/ui/note_files_sheet.h"
#include "features/notebooks/ui/note_look.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/transparent_scroll.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The text format is fixed to plain text, so a title or question that contains tags shows them as
// typed. The colour goes through the palette, which leaves callers free to add a style sheet for
// the background alone.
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

// A section's card: corner radius 16, a faint outline and a faint fill (paper in papercraft).
class SectionFrame : public QWidget
{
public:
    SectionFrame(const NoteLook &look, QWidget *parent) : QWidget(parent), m_look(look) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_look.blockBorder(), 1));
        p.setBrush(m_look.papercraft ? QColor(0xFFFAF6F0) : Colors::atOpacity(Qt::white, 0.04));
        // The inset of half a pixel puts the one-pixel outline on pixel centres and inside the
        // widget; without it the outer half of the stroke would be cut off at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    NoteLook m_look;
};

} // namespace

// The order matters: the widgets are made first, then the provider is followed, then the page is
// filled from the state at hand, and last the note is requested. A notice that comes during the
// request thus finds a complete page.
NoteSectionsScreen::NoteSectionsScreen(QString noteUgid, QWidget *parent)
    : QWidget(parent)
    , m_noteUgid(std::move(noteUgid))
    , m_title(new ElidedLabel(QString(), this))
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
    // Back points towards the start of the line, which is the right-hand side in a right-to-left
    // language.
    back->setIcon(QIcon(Icons::pixmap(look.rtl ? QStringLiteral("round/arrow_forward") : QStringLiteral("round/arrow_back"),
                                      QSizeF(24, 24), look.text(), 2.0)));
    back->setIconSize(QSize(24, 24));
    // The selection is cleared before the page is popped, and only if it is still this page's
    // note; another page's selection is left alone.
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
    m_title->setFont(look.font(17, QFont::Bold));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, look.text());
    m_title->setPalette(pal);
    m_title->setAlignment(Qt::AlignCenter);
    top->addWidget(m_title, 1);
    auto *files = new QPushButton(CurrentTexts::of(this).noteViewFiles(), this);
    files->setObjectName(QStringLiteral("noteViewFiles"));
    files->setFlat(true);
    files->setCursor(Qt::PointingHandCursor);
    files->setFont(look.font(14, QFont::Medium));
    files->setStyleSheet(QStringLiteral("QPushButton { color: #818CF8; border: none; padding: 6px 8px; }"));
    // The click handler cannot await the sheet, so its task runs detached and carries the log tag.
    connect(files, &QPushButton::clicked, this, [this] { Detached::start(NoteFilesSheet::show(this, m_noteUgid), QStringLiteral("[NoteSections] ")); });
    top->addWidget(files);
    column->addLayout(top);
    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(look.blockBorder().name(QColor::HexArgb)));
    column->addWidget(line);
    m_scroll->setObjectName(QStringLiteral("noteScroll"));
    m_scroll->setWidgetResizable(true);
    column->addWidget(m_scroll, 1);

    NoteProvider &notes = AppState::get<NoteProvider>();
    // Only the selection of this page's note is shown: a late selection of the note shown
    // before must not be read, edited or sent from here.
    auto follow = [this] {
        const std::optional<Note> &note = AppState::get<NoteProvider>().selectedNote();
        const NotePageRules::View view = NotePageRules::viewFor(note, m_noteUgid);
        // While this page's note is loading, the title stays blank if nothing, or another note, is
        // selected, so the previous note's title does not flash up. The dereferences here and in
        // the next call rest on viewFor() answering loading when no note is selected, and sections
        // only when there is a guide.
        m_title->setFullText(view == NotePageRules::View::loading && (!note || note->noteUgid != m_noteUgid)
                             ? QString()
                             : note->title);
        show(view == NotePageRules::View::sections ? *note->studyGuide : QString(), view);
    };
    connect(&notes, &NoteProvider::changed, this, follow);
    // Fills the page from the present state; otherwise it would stay blank until the first notice.
    follow();
    Detached::start(notes.selectNote(m_noteUgid), QStringLiteral("[NoteSections] "));
}

// The provider is looked up with find(), which can give null, because this destructor can also run
// while the application is being taken down. The notices are cut off before clearSelection(),
// whose change would otherwise call back into a half-destroyed page.
NoteSectionsScreen::~NoteSectionsScreen()
{
    // Every way out (back, Escape, the window closing) ends here: the next page starts clean.
    if (NoteProvider *notes = AppState::find<NoteProvider>()) {
        disconnect(notes, nullptr, this, nullptr); // its notice must not rebuild a page going away
        if (notes->selectedNote() && notes->selectedNote()->noteUgid == m_noteUgid)
            notes->clearSelection();
    }
}

// Replaces the whole body, unless the view and the guide text are the ones already shown. That
// check does more than save work: a poll that brings nothing new leaves the cards alone, and with
// them an open editor and the text typed in it. The name hides QWidget::show() inside this class,
// so a plain show() call does not compile here.
void NoteSectionsScreen::show(const QString &guideJson, NotePageRules::View view)
{
    // The view is part of the key because processing, loading and error all come with the same
    // guide text and differ only in the number.
    const QString key = QString::number(int(view)) + u'\n' + guideJson;
    if (key == m_shown)
        return;
    m_shown = key;
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    // Made without a parent, since setWidget() below takes ownership and deletes the body shown
    // before. Pointers into the old cards are dead from then on, which is why saveSection() holds
    // its button in a QPointer.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("noteSectionsBody"));
    body->setLayoutDirection(layoutDirection());
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    // Processing, error and a finished note still without its guide are centred in the page.
    if (view != NotePageRules::View::sections) {
        column->addStretch(1);
        if (view == NotePageRules::View::error) {
            auto *icon = new QLabel(body);
            icon->setPixmap(Icons::pixmap(QStringLiteral("round/error_outline"), QSizeF(64, 64), QColor(0xFFEF4444), devicePixelRatioF()));
            icon->setAlignment(Qt::AlignCenter);
            column->addWidget(icon);
        } else {
            auto *ring = new ArcSpinner(NoteLook::kAccent, 40, 3, 2, body);
            ring->setObjectName(QStringLiteral("noteProgress"));
            column->addWidget(ring, 0, Qt::AlignHCenter);
        }
        // Loading shows the spinner alone; processing and error also get a line of text.
        if (view != NotePageRules::View::loading) {
            QLabel *text = plainLabel(view == NotePageRules::View::error ? t.noteErrorMessage() : t.noteProcessingMessage(),
                                      look.font(14), view == NotePageRules::View::error ? QColor(0xFFEF4444) : look.dimText(), body);
            text->setAlignment(Qt::AlignCenter);
            column->addWidget(text);
        }
    }
    const StudyGuide guide = StudyGuide::fromJsonString(guideJson);
    for (qsizetype i = 0; i < guide.sections.size(); ++i)
        column->addWidget(sectionCard(guide.sections[i], i, body));
    // Takes up the spare height. With cards it keeps them at the top of a tall window; with a
    // status it balances the stretch added first, which centres the status.
    column->addStretch(1);
    m_scroll->setWidget(body);
    m_body = body;
}

// A card holds two bodies under one header, the reading view and the editor, and shows one of them
// at a time. The index is the section's place in the guide: it numbers the badge, remembers a
// shown answer and tells saveSection() which section to replace. The connections use the card, or
// a widget inside it, as their context, so they end when show() throws the card away.
QWidget *NoteSectionsScreen::sectionCard(const GuideSection &s, qsizetype index, QWidget *parent)
{
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool qa = NotePageRules::asksQuestion(s);
    auto *card = new SectionFrame(look, parent);
    card->setObjectName(QStringLiteral("noteSection"));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    if (qa) {
        // The number counts every section, not just the questions: a question at index 2 shows 3
        // even if the two sections before it ask nothing.
        auto *badge = plainLabel(QString::number(index + 1), look.font(13, QFont::Bold), NoteLook::kAccent, card);
        badge->setObjectName(QStringLiteral("noteSectionNumber"));
        badge->setWordWrap(false);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(28, 28);
        badge->setStyleSheet(QStringLiteral("background: rgba(129,140,248,0.15); border-radius: 8px;"));
        head->addWidget(badge, 0, Qt::AlignTop);
    }
    auto *title = plainLabel(s.title, look.font(15, QFont::DemiBold), look.papercraft ? look.text() : NoteLook::kAccent, card);
    title->setObjectName(QStringLiteral("noteSectionTitle"));
    head->addWidget(title, 1, Qt::AlignTop);
    // No colour means no chip. The difficulty is dereferenced inside this branch only, so
    // difficultyColor() must not give a colour for a section without one.
    if (const std::optional<QColor> band = NotePageRules::difficultyColor(s.difficulty)) {
        auto *chip = plainLabel(QString::number(*s.difficulty), look.font(11, QFont::DemiBold), *band, card);
        chip->setObjectName(QStringLiteral("noteSectionDifficulty"));
        chip->setWordWrap(false);
        chip->setProperty("band", band->name());
        // The same colour serves twice, at full strength for the digits and at 15 % for the
        // background.
        chip->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,0.15); border-radius: 8px; padding: 2px 8px;")
                                .arg(band->red()).arg(band->green()).arg(band->blue()));
        head->addWidget(chip, 0, Qt::AlignTop);
    }
    auto *tutor = new QToolButton(card);
    tutor->setObjectName(QStringLiteral("noteSectionTutor"));
    tutor->setCursor(Qt::PointingHandCursor);
    tutor->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tutor->setText(t.noteAiTutor());
    tutor->setAccessibleName(t.noteAiTutor());
    tutor->setFont(look.font(11, QFont::DemiBold));
    tutor->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/auto_awesome"), QSizeF(14, 14), QColor(0xFF8B5CF6), 2.0)));
    tutor->setIconSize(QSize(14, 14));
    tutor->setStyleSheet(QStringLiteral("QToolButton { color: #8B5CF6; background: rgba(139,92,246,0.15); border: none;"
                                        " border-radius: 10px; padding: 3px 8px; }"));
    head->addWidget(tutor, 0, Qt::AlignTop);
    auto *edit = new QToolButton(card);
    edit->setObjectName(QStringLiteral("noteSectionEdit"));
    edit->setAutoRaise(true);
    edit->setCursor(Qt::PointingHandCursor);
    const QColor toggleInk = look.papercraft ? Colors::atOpacity(look.text(), 0.4) : Colors::atOpacity(Qt::white, 0.3);
    // Both icons are drawn once here and then swapped, as the one button opens the editor and
    // closes it again.
    const QIcon pencil(Icons::pixmap(QStringLiteral("round/edit"), QSizeF(18, 18), toggleInk, 2.0));
    const QIcon cross(Icons::pixmap(QStringLiteral("round/close"), QSizeF(18, 18), toggleInk, 2.0));
    edit->setIcon(pencil);
    edit->setIconSize(QSize(18, 18));
    head->addWidget(edit, 0, Qt::AlignTop);
    inner->addLayout(head);

    // The reading body: the content, or the question with its answer on request.
    auto *reading = new QWidget(card);
    reading->setObjectName(QStringLiteral("noteSectionReading"));
    auto *readColumn = new QVBoxLayout(reading);
    readColumn->setContentsMargins(0, 0, 0, 0);
    readColumn->setSpacing(12);
    // These stay null for a section that asks no question; the reveal code further down is skipped
    // on that sign.
    QPushButton *answerToggle = nullptr;
    QWidget *answer = nullptr;
    if (qa) {
        auto *question = plainLabel(*s.question, look.font(14), look.papercraft ? look.text() : Colors::atOpacity(Qt::white, 0.85), reading);
        question->setObjectName(QStringLiteral("noteSectionQuestion"));
        readColumn->addWidget(question);
        answerToggle = new QPushButton(t.noteShowAnswer(), reading);
        answerToggle->setObjectName(QStringLiteral("noteSectionAnswerToggle"));
        answerToggle->setCursor(Qt::PointingHandCursor);
        answerToggle->setFont(look.font(13, QFont::Medium));
        answerToggle->setStyleSheet(QStringLiteral("QPushButton { color: #818CF8; background: rgba(129,140,248,0.12); border: none;"
                                                   " border-radius: 14px; padding: 6px 16px; }"));
        // AlignLeading follows the layout direction, so the button sits at the right in a
        // right-to-left page.
        readColumn->addWidget(answerToggle, 0, Qt::AlignLeading);
        answer = new QWidget(reading);
        answer->setObjectName(QStringLiteral("noteSectionAnswer"));
        auto *answerColumn = new QVBoxLayout(answer);
        answerColumn->setContentsMargins(0, 0, 0, 0);
        answerColumn->setSpacing(12);
        auto *rule = new QFrame(answer);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: %1;").arg(
            (look.papercraft ? Colors::atOpacity(QColor(0xFFBEB5A0), 0.3) : Colors::atOpacity(Qt::white, 0.06)).name(QColor::HexArgb)));
        answerColumn->addWidget(rule);
        answerColumn->addWidget(new NoteContentRenderer(s.content, look.rtl, look.papercraft, look.family, answer));
        readColumn->addWidget(answer);
        // Restores what the learner had opened before a rebuild. The memory goes by place, not by
        // content, so it belongs to whichever section now stands at this index.
        if (m_answersShown.contains(index))
            answerToggle->setText(t.noteHideAnswer());
        else
            answer->hide();
    } else {
        readColumn->addWidget(new NoteContentRenderer(s.content, look.rtl, look.papercraft, look.family, reading));
    }
    inner->addWidget(reading);

    auto *editor = new QWidget(card);
    editor->setObjectName(QStringLiteral("noteSectionEditor"));
    auto *editColumn = new QVBoxLayout(editor);
    editColumn->setContentsMargins(0, 0, 0, 0);
    editColumn->setSpacing(10);
    auto *field = new QPlainTextEdit(editor);
    field->setObjectName(QStringLiteral("noteSectionField"));
    field->setPlainText(s.content);
    // Comes to 124 px: 96 for the text and 28 for the field's 14 px padding above and below.
    field->setMinimumHeight(4 * 24 + 28);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    field->setFont(mono);
    field->setFrameShape(QFrame::NoFrame);
    field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border-radius: 12px; padding: 14px; }")
                             .arg(look.papercraft ? QStringLiteral("#EDE8E0") : QStringLiteral("#1B2838"),
                                  (look.papercraft ? look.text() : Colors::atOpacity(Qt::white, 0.85)).name(QColor::HexArgb)));
    editColumn->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(t.commonCancel(), editor);
    cancel->setObjectName(QStringLiteral("noteSectionCancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFont(look.font(13));
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; }")
                              .arg((look.papercraft ? QColor(0xFFA1887F) : Colors::atOpacity(Qt::white, 0.54)).name(QColor::HexArgb)));
    auto *save = new QPushButton(t.commonSave(), editor);
    save->setObjectName(QStringLiteral("noteSectionSave"));
    save->setCursor(Qt::PointingHandCursor);
    save->setFont(look.font(13, QFont::DemiBold));
    save->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #818CF8; border: none; border-radius: 12px;"
                                       " padding: 6px 18px; } QPushButton:disabled { background: rgba(129,140,248,0.6); }"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    editColumn->addLayout(buttons);
    // A new card opens in the reading view.
    editor->hide();
    inner->addWidget(editor);

    if (answerToggle) {
        // The answer grows in and shrinks away over 300 ms; it stays shown when the guide is
        // built again (a save, a poll).
        auto *reveal = new AnimationController(answer, kAnswerRevealMs);
        // Asks for the answer's own state relative to its parent. isVisible() would be false here
        // in either case, as the card is not on the screen yet.
        reveal->setValue(answer->isVisibleTo(reading) ? 1 : 0);
        // The height is measured again at each step rather than once, because the text wraps and a
        // window resized during the animation changes it.
        auto fullHeight = [answer, reading] {
            const int width = reading->contentsRect().width();
            return answer->hasHeightForWidth() ? answer->heightForWidth(width) : answer->sizeHint().height();
        };
        connect(reveal, &AnimationController::valueChanged, answer, [answer, reveal, fullHeight] {
            // Halfway through, an answer 240 px high is capped at 120.
            answer->setMaximumHeight(qRound(reveal->value() * fullHeight()));
        });
        // At the closed end the answer is hidden first and the cap lifted after, so it does not
        // appear at full height for a moment. Lifting the cap is needed at the open end too, or
        // the answer could not grow when the window narrows.
        connect(reveal, &AnimationController::completed, answer, [answer, reveal] {
            if (reveal->value() <= 0)
                answer->hide();
            answer->setMaximumHeight(QWIDGETSIZE_MAX);
        });
        connect(answerToggle, &QPushButton::clicked, card, [this, index, answerToggle, answer, reveal] {
            // The set, not the widget's visibility, says which way to go. It changes at once, so a
            // second tap during the animation turns it round instead of waiting for it to end.
            const bool show = !m_answersShown.contains(index);
            if (show)
                m_answersShown.insert(index);
            else
                m_answersShown.remove(index);
            const AppLocalizations &texts = CurrentTexts::of(answerToggle);
            answerToggle->setText(show ? texts.noteHideAnswer() : texts.noteShowAnswer());
            if (!Route::animationsEnabled()) {
                reveal->setValue(show ? 1 : 0);
                // The cap is lifted after setValue(), since the valueChanged handler above may
                // just have set one.
                answer->setMaximumHeight(QWIDGETSIZE_MAX);
                answer->setVisible(show);
                return;
            }
            if (show) {
                // Capped at zero before it is shown, so the first frame does not have the full
                // answer in it.
                answer->setMaximumHeight(0);
                answer->show();
            }
            reveal->animateTo(show ? 1 : 0, kAnswerRevealMs, QEasingCurve::InOutCubic);
        });
    }
    // Shared by the pencil button and Cancel. It leaves the typed text in the field, as opening
    // the editor again resets it.
    auto leaveEditing = [reading, editor, edit, pencil] {
        editor->hide();
        reading->show();
        edit->setIcon(pencil);
    };
    // The section is captured by copy: the guide it belongs to is a local of show() and is gone by
    // the time anyone clicks.
    connect(edit, &QToolButton::clicked, card, [reading, editor, field, edit, cross, leaveEditing, s] {
        // isVisibleTo() reads the editor's own shown or hidden state, so the answer does not
        // depend on whether the page itself is on the screen.
        if (editor->isVisibleTo(editor->parentWidget())) {
            leaveEditing();
            return;
        }
        // Each edit starts from the stored text, not an abandoned one.
        field->setPlainText(s.content);
        reading->hide();
        editor->show();
        edit->setIcon(cross);
        field->setFocus();
    });
    connect(cancel, &QPushButton::clicked, card, leaveEditing);
    // Disabled for the length of the request, so a second click cannot send the edit twice. The
    // button travels as a QPointer because a rebuild may delete its card before the request ends.
    connect(save, &QPushButton::clicked, card, [this, index, field, save] {
        save->setEnabled(false);
        Detached::start(saveSection(index, field->toPlainText(), QPointer<QPushButton>(save)),
                        QStringLiteral("[NoteSections] "));
    });
    connect(tutor, &QToolButton::clicked, card, [this, s] {
        // The tutor needs the note's theme as well as the section, so the note is read at the time
        // of the click, and the click does nothing if the selection has moved to another note.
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

// The text and the button are taken by value, which keeps them in the coroutine's frame across the
// await; a reference to the caller's text would be dead by then. A refusal and an exception end
// the same way: the editor stays open with its text and Save can be pressed again.
QCoro::Task<> NoteSectionsScreen::saveSection(qsizetype index, QString content, QPointer<QPushButton> button)
{
    // Taken before the await, as the page may be closed while the request runs; no member is
    // touched after it.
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
    // The look is read at each paint, so the background needs no stored colour.
    p.fillRect(rect(), NoteLook::current().page());
}
