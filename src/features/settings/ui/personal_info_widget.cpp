/*
 * Shows the user name and e-mail address held by a PersonalInfoState and turns input on the name
 * field into calls on that state. Data comes back one way: the state's changed signal runs
 * showState(), which copies the values and the editing flag into the widgets. A press on the name
 * begins an edit, typing feeds it, and the check button sends it through sendName(). Losing the
 * focus drops the edit, so the other ways out work by clearing the field's focus.
 */
#include "features/settings/ui/personal_info_widget.h"

#include "features/settings/personal_info_state.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/post_frame.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace {

const QString kTag = QStringLiteral("[PersonalInfo] ");

} // namespace

PersonalInfoWidget::PersonalInfoWidget(QWidget *parent)
    : SettingsCard(parent)
    , m_state(new PersonalInfoState(this))
    , m_nameRow(new SettingsRow(QStringLiteral("round/person"), box()))
    , m_emailRow(new SettingsRow(QStringLiteral("round/mail_outline"), box()))
    , m_username(new QLineEdit)
    , m_email(new QLineEdit)
    , m_confirm(new QToolButton)
    , m_note(settingsLabel(QString(), box(), QStringLiteral("emailNote")))
{
    setObjectName(QStringLiteral("personalInfo"));
    m_username->setObjectName(QStringLiteral("usernameField"));
    m_email->setObjectName(QStringLiteral("emailField"));
    m_confirm->setObjectName(QStringLiteral("confirmUsername"));
    m_username->setReadOnly(true);
    // Only a tap starts an edit; a page coming in never focuses (and selects) the name.
    m_username->setFocusPolicy(Qt::ClickFocus);
    // Being disabled, the address can't take focus or typing, and the :disabled colour in reread()
    // applies to it.
    m_email->setEnabled(false);
    // The check keeps the field's focus, so pressing it does not drop the edit it confirms.
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setFixedSize(32, 32);
    m_confirm->hide();
    for (QLabel *label : {m_nameRow->label(), m_emailRow->label()})
        label->hide();
    m_nameRow->setTrailing(m_username);
    m_nameRow->setTrailing(m_confirm);
    m_emailRow->setTrailing(m_email);
    // The stretch factor is set on an item already in the layout, so this must follow
    // setTrailing(). The casts rely on the rows having a QHBoxLayout.
    static_cast<QHBoxLayout *>(m_nameRow->layout())->setStretchFactor(m_username, 1);
    static_cast<QHBoxLayout *>(m_emailRow->layout())->setStretchFactor(m_email, 1);
    m_note->setWordWrap(true);
    m_note->setContentsMargins(50, 0, 16, 12);
    addRow(m_nameRow);
    addDivider();
    addRow(m_emailRow);
    addRow(m_note);

    m_username->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText(), so the values written by
    // showState() don't come back to the state as edits.
    connect(m_username, &QLineEdit::textEdited, m_state, &PersonalInfoState::edit);
    // Return ends the edit without sending it.
    connect(m_username, &QLineEdit::returnPressed, m_username, [this] { m_username->clearFocus(); });
    connect(m_confirm, &QToolButton::clicked, this, [this] { confirm(); });
    connect(m_state, &PersonalInfoState::changed, this, [this] { showState(); });
    Appearance::follow(this, [this] { reread(); });
    reread();
    // Runs after the changed signal is connected, so a change announced while loading reaches
    // showState().
    m_state->loadLocal();
    const QPointer<PersonalInfoState> state(m_state);
    // The fuller load waits for a later turn, outside the constructor. The QPointer covers a state
    // deleted before then.
    PostFrame::nextTurn(m_state, [state] { Detached::start(PersonalInfoState::loadUserInfo(state), kTag); });
}

void PersonalInfoWidget::reread()
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    title()->setText(t.settingsAccountSettings());
    m_username->setPlaceholderText(t.settingsUsername());
    m_email->setPlaceholderText(t.settingsEmail());
    m_note->setText(t.settingsEmailFromProvider());
    styleLabel(m_note, look.muted, look.font(12));
    const QString field = QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; padding: 4px 0; }"
                                         "QLineEdit:disabled { color: %2; }")
                              .arg(SettingsLook::css(look.text), SettingsLook::css(Colors::withOpacity(look.text, 0.7)));
    for (QLineEdit *edit : {m_username, m_email}) {
        edit->setFont(look.font(15));
        edit->setStyleSheet(field);
    }
    m_confirm->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/check_circle"), QSizeF(24, 24), look.accent, devicePixelRatioF())));
    m_confirm->setIconSize(QSize(24, 24));
    m_confirm->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    m_nameRow->applyLook(look);
    m_emailRow->applyLook(look);
    applyCardLook(look);
}

// The name is written only when it differs, because setText() moves the cursor to the end and
// clears the undo history. Without the test, typing in the middle of a name could throw the cursor
// to the end whenever the state reports a change. The address is not editable, so it needs no such
// test.
void PersonalInfoWidget::showState()
{
    if (m_username->text() != m_state->username())
        m_username->setText(m_state->username());
    m_email->setText(m_state->email());
    m_username->setReadOnly(!m_state->isEditing());
    m_confirm->setVisible(m_state->isEditing());
}

void PersonalInfoWidget::confirm()
{
    Detached::start(sendName(QPointer<PersonalInfoWidget>(this)), kTag);
}

// self is used unchecked before the wait, which holds because confirm() passes a living widget and
// the task starts at once. The card may be gone when the update returns, hence the test
// afterwards.
QCoro::Task<> PersonalInfoWidget::sendName(QPointer<PersonalInfoWidget> self)
{
    co_await PersonalInfoState::updateUsername(QPointer<PersonalInfoState>(self->m_state));
    // Finally the field lets go of the focus, which ends the edit.
    if (self)
        self->m_username->clearFocus();
}

// Watches the name field without consuming anything: the base class decides the result, so a press
// can still place the cursor. FocusOut also arrives when the window is deactivated, so switching
// to another application drops an edit as well. The check button has no focus policy, which keeps
// a click on it from ending up here.
bool PersonalInfoWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_username) {
        if (event->type() == QEvent::MouseButtonPress)
            m_state->beginEditing();
        else if (event->type() == QEvent::FocusOut)
            m_state->dropEdit();
    }
    return SettingsCard::eventFilter(watched, event);
}

void PersonalInfoWidget::mousePressEvent(QMouseEvent *event)
{
    // A tap on the card beside the fields ends an unconfirmed edit.
    m_username->clearFocus();
    // If the field had the focus, clearFocus() has already led to dropEdit() through the event
    // filter, so one tap can call it twice. This direct call covers an edit whose field no longer
    // has the focus.
    m_state->dropEdit();
    SettingsCard::mousePressEvent(event);
}
