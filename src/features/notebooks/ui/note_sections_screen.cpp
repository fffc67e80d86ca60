#include "features/notebooks/ui/note_sections_screen.h"

#include "features/notebooks/note.h"
#include "features/notebooks/study_guide.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "features/notebooks/ui/note_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/transparent_scroll.h"

#include <QLabel>
#include <QPainter>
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
    auto follow = [this] {
        const NoteProvider &n = AppState::get<NoteProvider>();
        std::optional<Note> note = n.selectedNote();
        if (!note || note->noteUgid != m_noteUgid)
            for (const Note &listed : n.notes())
                if (listed.noteUgid == m_noteUgid)
                    note = listed;
        if (!note)
            return;
        m_title->setText(note->title);
        show(note->studyGuide.value_or(QString()), note->status);
    };
    connect(&notes, &NoteProvider::changed, this, follow);
    follow();
    Detached::start(notes.selectNote(m_noteUgid), QStringLiteral("[NoteSections] "));
}

NoteSectionsScreen::~NoteSectionsScreen() = default;

void NoteSectionsScreen::show(const QString &guideJson, const QString &status)
{
    const QString key = status + u'\n' + guideJson;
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
    Note probe;
    probe.status = status;
    const StudyGuide guide = StudyGuide::fromJsonString(guideJson);
    if (probe.isProcessing()) {
        column->addWidget(plainLabel(t.noteProcessingMessage(), look.font(14), look.dimText(), body));
    } else if (probe.isError()) {
        column->addWidget(plainLabel(t.noteErrorMessage(), look.font(14), look.dimText(), body));
    }
    for (const GuideSection &s : guide.sections) {
        auto *card = new QWidget(body);
        card->setObjectName(QStringLiteral("noteSection"));
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(6);
        inner->addWidget(plainLabel(s.title, look.font(17, QFont::DemiBold), look.text(), card));
        if (s.question && !s.question->isEmpty())
            inner->addWidget(plainLabel(*s.question, look.font(14, QFont::Medium), NoteLook::kAccent, card));
        inner->addWidget(new NoteContentRenderer(s.content, look.rtl, look.papercraft, look.family, card));
        column->addWidget(card);
    }
    column->addStretch(1);
    m_scroll->setWidget(body);
    m_body = body;
}

void NoteSectionsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), NoteLook::current().page());
}
