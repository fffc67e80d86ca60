#include "features/notebooks/ui/notebooks_main.h"

#include "features/notebooks/note.h"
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
#include "widgets/common/transparent_scroll.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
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

private:
    QColor m_type;
    QString m_title;
    QString m_detail;
};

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
    column->addLayout(titleBar);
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
    m_empty->setText(t.noteNoNotes());
    const NoteProvider &notes = AppState::get<NoteProvider>();
    m_empty->setVisible(!notes.isLoading() && notes.notes().isEmpty());
    while (m_list->count() > 1) {
        QLayoutItem *item = m_list->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    int at = 0;
    for (const Note &n : notes.notes()) {
        std::optional<NoteFolder> folder;
        for (const NoteFolder &f : notes.folders())
            if (n.folderUgid && f.folderUgid == *n.folderUgid)
                folder = f;
        auto *row = new NoteRow(n, folder, t, this);
        const QString id = n.noteUgid;
        connect(row, &QPushButton::clicked, this, [this, id] { openNote(id); });
        m_list->insertWidget(at++, row);
    }
    update();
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

void NotebooksMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), NoteLook::current().page());
}
