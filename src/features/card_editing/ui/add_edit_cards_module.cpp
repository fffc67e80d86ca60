/*
 * Builds the card editor's widgets and connects them to CardEditorState, which holds the texts and
 * does the saving and removing. Taps go to the state; its changed signal comes back through
 * sync(), which refreshes the save row and both sides. Saving, removing, loading a picked file and
 * the discard question are coroutines started with Detached. This widget can be destroyed while
 * they or a dialog wait, so the code here checks a QPointer before touching the module again.
 */
#include "features/card_editing/ui/add_edit_cards_module.h"

#include "features/card_editing/ui/card_editing_look.h"
#include "features/card_editing/ui/card_remove_dialog.h"
#include "features/card_editing/ui/card_side_area.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "utils/detached.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[AddEditCards] ");

// One picker for the whole process, built on first use, so a picker set through setFilePicker()
// applies to every editor.
AddEditCardsModule::FilePicker &picker()
{
    static AddEditCardsModule::FilePicker p;
    return p;
}

// The card: the front above the back on one rounded surface, a line between them.
class CardPanel : public QWidget
{
public:
    CardPanel(bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_papercraft(papercraft)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_papercraft ? QColor(0xFFD7B98E) : CardEditingLook::navyBorder, 1.5));
        p.setBrush(CardEditingLook::cardBackground());
        // The pen is 1.5 wide and centred on the outline. Drawing 0.75 further in keeps the whole
        // stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 18, 18);
    }

private:
    bool m_papercraft;
};

} // namespace

void AddEditCardsModule::setFilePicker(FilePicker p)
{
    picker() = std::move(p);
}

QString AddEditCardsModule::pickFile(QWidget *parent)
{
    // A picker that was set replaces the system dialog. Either way an empty path means that
    // nothing was chosen.
    if (picker())
        return picker()(parent);
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.tif *.tiff)"));
}

AddEditCardsModule::AddEditCardsModule(CardEditorState::Params params, std::function<void()> onSaved, QWidget *parent,
                                       std::function<void()> onLeave)
    : QWidget(parent)
    , m_state(new CardEditorState(std::move(params), this, this))
    , m_onSaved(std::move(onSaved))
    , m_onLeave(std::move(onLeave))
    , m_papercraft(CardEditingLook::papercraft())
{
    setObjectName(QStringLiteral("addedit"));
    setLayoutDirection(CardEditingLook::direction());
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 12);
    col->setSpacing(12);

    auto *card = new CardPanel(m_papercraft, this);
    card->setObjectName(QStringLiteral("card"));
    auto *halves = new QVBoxLayout(card);
    halves->setContentsMargins(1, 1, 1, 1);
    halves->setSpacing(0);
    m_front = new CardSideArea(*m_state, CardEditorState::Side::front, m_papercraft, card);
    m_back = new CardSideArea(*m_state, CardEditorState::Side::back, m_papercraft, card);
    // Both sides get stretch 1, so they share the height left by the divider equally.
    halves->addWidget(m_front, 1);
    auto *divider = new QWidget(card);
    divider->setFixedHeight(m_papercraft ? 2 : 1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(m_papercraft ? QStringLiteral("#D7B98E") : QStringLiteral("#1E3A5F")));
    halves->addWidget(divider);
    halves->addWidget(m_back, 1);
    col->addWidget(card, 1);
    // One handler serves both sides: the area is captured by value and compared with m_front when
    // the request comes.
    for (CardSideArea *area : {m_front, m_back})
        connect(area, &CardSideArea::pickRequested, this,
                [this, area] { pickImage(area == m_front ? CardEditorState::Side::front : CardEditorState::Side::back); });

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const QColor accent = m_papercraft ? CardEditingLook::paperBrown : CardEditingLook::cyan;
    // A new card has nothing to delete, so m_delete stays null for it. sync() and users of
    // deleteButton() have to allow for that.
    if (!m_state->isNew()) {
        m_delete = new QToolButton(this);
        m_delete->setObjectName(QStringLiteral("delete"));
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setFixedSize(50, 50);
        m_delete->setIconSize(QSize(24, 24));
        m_delete->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/delete"), QSizeF(24, 24), QColor(0xFFEF4444), devicePixelRatioF())));
        m_delete->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #EF4444; border-radius: 14px; background: transparent; }"));
        connect(m_delete, &QToolButton::clicked, this, &AddEditCardsModule::removeCard);
        row->addWidget(m_delete);
    }
    m_save = new QPushButton(m_state->isNew() ? t.cardAddCard() : t.cardUpdateCard(), this);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumHeight(50);
    m_save->setFont(CardEditingLook::font(16, QFont::DemiBold));
    m_save->setStyleSheet(m_papercraft
                              ? QStringLiteral("QPushButton { color: #FFF8E1; background: #8B4513; border: none; border-radius: 14px; }")
                              : QStringLiteral("QPushButton { color: #00123E; background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #42EAD8, stop:1 #3B82F6);"
                                               " border: none; border-radius: 14px; }"));
    // The spinner sits in a layout inside the button itself. sync() empties the label while it
    // shows, so the two do not overlap.
    auto *spinnerRow = new QHBoxLayout(m_save);
    m_saveSpinner = new CardSpinner(m_papercraft ? QColor(0xFFFFF8E1) : QColor(0xFF00123E), 22, m_save);
    spinnerRow->addWidget(m_saveSpinner, 0, Qt::AlignCenter);
    m_saveSpinner->hide();
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The button stays enabled during a save; this check is what keeps a second tap from
        // starting another one.
        if (!m_state->isSaving())
            Detached::start(m_state->save(), kTag);
    });
    row->addWidget(m_save, 1);
    m_hideKeyboard = new QToolButton(this);
    m_hideKeyboard->setObjectName(QStringLiteral("hide_keyboard"));
    m_hideKeyboard->setFixedSize(50, 50);
    m_hideKeyboard->setIconSize(QSize(24, 24));
    m_hideKeyboard->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/keyboard_hide"), QSizeF(24, 24), accent, devicePixelRatioF())));
    m_hideKeyboard->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 14px; background: transparent; }").arg(accent.name()));
    // visibleChanged reports only later changes, so the present state of the keyboard is read once
    // here.
    m_hideKeyboard->setVisible(QGuiApplication::inputMethod()->isVisible());
    connect(m_hideKeyboard, &QToolButton::clicked, this, [this] {
        // A tool button takes no focus from a click, so the text field being edited is still the
        // focus widget. Clearing its focus lets the on-screen keyboard go away.
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
    });
    connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
            [this] { m_hideKeyboard->setVisible(QGuiApplication::inputMethod()->isVisible()); });
    row->addWidget(m_hideKeyboard);
    col->addLayout(row);

    connect(m_state, &CardEditorState::changed, this, &AddEditCardsModule::sync);
    connect(m_state, &CardEditorState::saved, this, [this] {
        if (m_onSaved)
            m_onSaved();
    });
    // Typed text is not thrown away without a word: the way out asks first.
    BackRequest::addScope(this, [this](BackRequest::Trigger) {
        // With nothing unsaved the scope returns false and the way out goes on. Otherwise it
        // returns true at once, before the question is answered, and the leaving itself comes
        // later from askThenLeave().
        if (!m_state->hasUnsavedChanges())
            return false;
        Detached::start(askThenLeave(), kTag);
        return true;
    });
    // The first refresh is made by hand, so that the widgets match the state before any changed
    // signal.
    sync();
}

QCoro::Task<> AddEditCardsModule::askThenLeave()
{
    // A second back press while the question is up opens no second dialog.
    if (m_askingToLeave)
        co_return;
    QPointer<AddEditCardsModule> self(this);
    m_askingToLeave = true;
    const bool discard = co_await DeleteConfirmDialog::show(this, m_papercraft, CurrentTexts::of(this).cardDiscardConfirm());
    // The editor may have been destroyed while the dialog waited; m_askingToLeave and m_onLeave
    // would then be gone too.
    if (!self)
        co_return;
    m_askingToLeave = false;
    // This comes last, with the flag already cleared, since the callback may close the host and
    // this widget with it.
    if (discard && m_onLeave)
        m_onLeave();
}

CardSideArea *AddEditCardsModule::side(CardEditorState::Side side) const
{
    return side == CardEditorState::Side::front ? m_front : m_back;
}

void AddEditCardsModule::sync()
{
    const bool saving = m_state->isSaving();
    m_saveSpinner->setVisible(saving);
    const AppLocalizations &t = CurrentTexts::of(this);
    // The label is worked out anew each time, because a save empties it and it has to return
    // afterwards.
    m_save->setText(saving ? QString() : (m_state->isNew() ? t.cardAddCard() : t.cardUpdateCard()));
    if (m_delete)
        m_delete->setEnabled(!saving);
    m_front->sync();
    m_back->sync();
}

void AddEditCardsModule::pickImage(CardEditorState::Side side)
{
    // The state can refuse a pick, and then no dialog opens. A pick that has begun must go on to
    // endPick() when cancelled, or to the state's pickFile() with the chosen path.
    if (!m_state->beginPick(side))
        return;
    QPointer<AddEditCardsModule> self(this);
    const QString path = pickFile(this);
    // The file dialog runs its own event loop, in which this widget can be deleted.
    if (!self)
        return;
    if (path.isEmpty()) {
        m_state->endPick();
        return;
    }
    Detached::start(m_state->pickFile(side, path), kTag);
}

void AddEditCardsModule::removeCard()
{
    // Without a cardUgid there is no stored card to remove, and a removal must not start during a
    // save.
    if (m_state->isSaving() || !m_state->params().cardUgid)
        return;
    // The lambda captures nothing and takes the pointer as a parameter. Parameters are copied into
    // the coroutine's frame, whereas captures would die with the temporary lambda at the end of
    // this statement.
    Detached::start([](QPointer<AddEditCardsModule> self) -> QCoro::Task<> {
        const QString front = self->m_state->text(CardEditorState::Side::front);
        const QString back = self->m_state->text(CardEditorState::Side::back);
        const bool yes = co_await CardRemoveDialog::ask(self, front, back);
        if (!yes || !self)
            co_return;
        QPointer<QWidget> progress = CardRemoveDialog::showProgress(self);
        co_await self->m_state->remove();
        // Only the progress pointer is used after the removal, since a successful one may already
        // have closed the editor.
        CardRemoveDialog::closeProgress(progress);
    }(this),
                    kTag);
}
