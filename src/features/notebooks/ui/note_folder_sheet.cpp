/*
 * Creates, edits or deletes a note folder in a bottom sheet with a name field, a row of colours
 * and action buttons. User input changes m_selected or the name and then calls refresh(), which
 * brings the dots, the save button and the spinners in line with the state, including m_saving and
 * m_deleting. handleSave() and handleDelete() are coroutines that set their flag, await one of the
 * NoteFolderOperations and then close the route or refresh for another try. Both hold the sheet
 * through a QPointer and test it after each await, since the sheet can be closed meanwhile. The
 * saved folder travels through the route's result back to show().
 */
#include "features/notebooks/ui/note_folder_sheet.h"

#include "features/notebooks/note.h"
#include "features/notebooks/note_folder_rules.h"
#include "features/notebooks/ui/note_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/sheet_frame.h"
#include "widgets/common/transparent_scroll.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[NoteFolderSheet] ");
const QColor kRed{0xFFEF4444};

// One palette colour: a circle that grows to 32 with a ring and a check when chosen.
class ColorDot : public QAbstractButton
{
public:
    ColorDot(QColor color, QColor ring, QWidget *parent)
        : QAbstractButton(parent), m_color(std::move(color)), m_ring(std::move(ring)), m_grow(new QVariantAnimation(this))
    {
        // Leaves just enough room for the chosen look: radius 16, the ring 2.5 further out and
        // half of its 2.5 pen make 19.75, within the 20 from the centre to the side. A larger dot
        // or ring needs a larger widget.
        setFixedSize(40, 44);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        m_grow->setDuration(180);
        connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_diameter = v.toReal();
            update();
        });
    }

    // Called for each dot on every refresh(), so also on each keystroke in the name field. A dot
    // already at rest in the wanted state returns early and starts no animation.
    void setChosen(bool chosen)
    {
        if (chosen == isChecked() && m_diameter == (chosen ? 32.0 : 26.0))
            return;
        setChecked(chosen);
        m_grow->stop();
        // A dot not on screen takes its final size directly, so the sheet opens with the chosen
        // dot already large.
        if (!Route::animationsEnabled() || !isVisible()) {
            m_diameter = chosen ? 32.0 : 26.0;
            update();
            return;
        }
        // Starts from the size shown now, not from 26 or 32. A dot that loses the choice at 29
        // shrinks from 29 without a jump.
        m_grow->setStartValue(m_diameter);
        m_grow->setEndValue(chosen ? 32.0 : 26.0);
        m_grow->start();
    }

protected:
    // A checkable button toggles itself here by default, which would let a second click on the
    // chosen colour uncheck it.
    void nextCheckState() override {} // the sheet decides what is chosen
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        const qreal r = m_diameter / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(c, r, r);
        // The ring follows the current radius, so it widens together with the dot while the dot
        // grows.
        if (isChecked()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(m_ring, 2.5));
            p.drawEllipse(c, r + 2.5, r + 2.5);
            Icons::paint(p, QRectF(c - QPointF(8, 8), QSizeF(16, 16)), QStringLiteral("round/check"), Qt::white);
        }
    }

private:
    QColor m_color;
    QColor m_ring;
    QVariantAnimation *m_grow;
    qreal m_diameter = 26;
};

// A rounded button painted in one fill; faint while disabled.
class FillButton : public QPushButton
{
public:
    static constexpr int kEaseMs = 200;

    FillButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}
    // The colour being eased to. Set directly it shows at once, as long as easeTo() has never been
    // called on the button.
    QColor fill;
    QColor ink = Qt::white;
    QString icon;
    bool round = false;
    // While set, the button paints its fill alone and stays at full opacity even when disabled.
    bool busy = false;

    // Takes the fill and the faded or full look its enabled state gives, easing from the look
    // it shows over 200 ms.
    void easeTo(QColor to, bool busyNow)
    {
        busy = busyNow;
        // Reads the enabled state, so the caller has to call setEnabled() first. A saving button
        // is disabled but busy and keeps 1.0; one disabled for want of a usable name fades to 0.4.
        const qreal opacity = isEnabled() || busy ? 1.0 : 0.4;
        // Without this, each keystroke would restart the ease although neither colour nor opacity
        // changes.
        if (m_ease && to == fill && opacity == m_opacity)
            return;
        // The first call has no earlier look to ease from, so start and target are the same and
        // the button shows its state at once.
        if (!m_ease) {
            m_ease = new AnimationController(this, kEaseMs);
            m_ease->setValue(1);
            connect(m_ease, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
            m_fromFill = to;
            m_fromOpacity = opacity;
        } else {
            // Both have to be read before fill and m_opacity change below, as they are computed
            // from them. Halfway from 0.4 to 1.0 the shown opacity is 0.7, and a new ease starts
            // from there.
            m_fromFill = shownFill();
            m_fromOpacity = shownOpacity();
        }
        fill = to;
        m_opacity = opacity;
        if (!Route::animationsEnabled() || !isVisible()) {
            m_ease->setValue(1);
            update();
            return;
        }
        m_ease->setValue(0);
        m_ease->animateTo(1, kEaseMs, QEasingCurve::InOutCubic);
    }
    // The opacity it is painted at, while it eases too.
    qreal shownOpacity() const
    {
        // A button that never eases, such as cancel or those of the delete question, follows its
        // enabled state directly.
        if (!m_ease)
            return isEnabled() || busy ? 1.0 : 0.4;
        return m_fromOpacity + (m_opacity - m_fromOpacity) * m_ease->value();
    }

protected:
    QColor shownFill() const { return m_ease ? Colors::lerp(m_fromFill, fill, m_ease->value()) : fill; }

    // Paints everything itself and does not call the base class, so the style's frame, hover and
    // focus looks do not appear.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(shownOpacity());
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(Qt::NoPen);
        p.setBrush(shownFill());
        const qreal radius = round ? box.height() / 2 : 14;
        p.drawRoundedRect(box, radius, radius);
        if (busy)
            return; // the spinner stands in for icon and label
        const QFontMetricsF fm(font());
        const qreal iconSide = icon.isEmpty() ? 0 : 20;
        // The gap counts only between an icon and a label; with one of them alone, that one sits
        // exactly in the middle.
        const qreal gap = icon.isEmpty() || text().isEmpty() ? 0 : 6;
        const qreal width = iconSide + gap + fm.horizontalAdvance(text());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Icon and label are centred as one group. With a label 60 wide the group is 20 + 6 + 60 =
        // 86, so in a button 200 wide it starts at 57: icon at 57, text at 83. Right to left, the
        // text starts at 57 and the icon at 123.
        qreal x = box.center().x() - width / 2;
        const QRectF iconRect(rtl ? x + width - iconSide : x, box.center().y() - iconSide / 2, iconSide, iconSide);
        if (!icon.isEmpty())
            Icons::paint(p, iconRect, icon, ink);
        p.setPen(ink);
        p.setFont(font());
        const QRectF textRect(rtl ? x : x + iconSide + gap, box.top(), width - iconSide - gap, box.height());
        p.drawText(textRect, Qt::AlignCenter, text());
    }

private:
    AnimationController *m_ease = nullptr;
    QColor m_fromFill;
    qreal m_fromOpacity = 1;
    qreal m_opacity = 1;
};

// Builds the question without a parent or a route; the caller shows it and reads the answer, true
// or false, from the route's result.
QWidget *deleteQuestion(const NoteLook &look, const AppLocalizations &t)
{
    SheetFrame::Look frame = look.sheetFrame();
    auto *dialog = new SheetFrame(frame, true);
    dialog->setObjectName(QLatin1String(NoteFolderSheet::kConfirmRouteName));
    dialog->setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    dialog->setMinimumWidth(320);
    dialog->setMaximumWidth(420);
    QVBoxLayout *column = dialog->content();
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(10);
    const NoteLook sheet = look.forSheets();
    auto *title = new QLabel(t.noteDeleteTitle(), dialog);
    title->setTextFormat(Qt::PlainText);
    title->setFont(sheet.font(17, QFont::DemiBold));
    auto *message = new QLabel(t.noteFolderDeleteMessage(), dialog);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(sheet.font(14));
    for (QLabel *l : {title, message}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, l == title ? look.text() : look.dimText());
        l->setPalette(pal);
        column->addWidget(l);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *no = new FillButton(t.commonCancel(), dialog);
    no->setObjectName(QStringLiteral("noteFolderDeleteNo"));
    no->fill = Qt::transparent;
    no->ink = look.dimText();
    auto *yes = new FillButton(t.commonDelete(), dialog);
    yes->setObjectName(QStringLiteral("noteFolderDeleteYes"));
    yes->fill = Colors::atOpacity(kRed, 0.15);
    yes->ink = kRed;
    for (FillButton *b : {no, yes}) {
        b->setFont(sheet.font(14, QFont::DemiBold));
        b->setMinimumSize(96, 40);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    // The route is looked up at the click because the dialog is not in one yet while it is being
    // built.
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog] {
        if (Route *route = Route::of(dialog))
            route->close(false);
    });
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog] {
        if (Route *route = Route::of(dialog))
            route->close(true);
    });
    return dialog;
}

} // namespace

// Binds the operations to the app's NoteProvider, fetched anew at each call. The sheet itself uses
// only these three functions, so it works with any other set that keeps their signatures.
NoteFolderOperations NoteFolderOperations::ofNotes()
{
    NoteFolderOperations ops;
    ops.create = [](QString name, QString color) { return AppState::get<NoteProvider>().createFolder(name, color); };
    ops.update = [](QString id, QString name, QString color) {
        return AppState::get<NoteProvider>().updateFolder(id, name, color);
    };
    ops.remove = [](QString id) { return AppState::get<NoteProvider>().deleteFolder(id); };
    return ops;
}

// Without a folder the sheet creates one, with a folder it edits that one. The result is the
// folder as saved; cancelling, dismissing and deleting all give nullopt, so a caller cannot tell a
// deletion from a cancel by it.
QCoro::Task<std::optional<NoteFolder>> NoteFolderSheet::show(QWidget *context, NoteFolderOperations operations,
                                                             std::optional<NoteFolder> folder)
{
    auto *sheet = new NoteFolderSheet(std::move(operations), std::move(folder));
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    const QVariant result = co_await showModalBottomSheet(context, sheet, options);
    // A route closed without a value leaves a variant that does not convert to a folder.
    if (result.canConvert<NoteFolder>())
        co_return result.value<NoteFolder>();
    co_return std::nullopt;
}

// The starting colour is read from m_folder, as the parameter has been moved from by then;
// m_folder therefore has to be declared before m_selected. A new folder takes the first palette
// colour, so the palette must not be empty.
NoteFolderSheet::NoteFolderSheet(NoteFolderOperations operations, std::optional<NoteFolder> folder, QWidget *parent)
    : QWidget(parent)
    , m_operations(std::move(operations))
    , m_folder(std::move(folder))
    , m_selected(m_folder ? m_folder->color().rgba() : NoteFolderRules::palette().first())
{
    setObjectName(QLatin1String(kRouteName));
    setAttribute(Qt::WA_TranslucentBackground);
    const NoteLook look = NoteLook::current();
    const NoteLook sheet = look.forSheets();
    const AppLocalizations &t = CurrentTexts::of(this);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new SheetFrame(look.sheetFrame(), false, this);
    outer->addWidget(frame);
    QVBoxLayout *column = frame->content();
    column->setContentsMargins(20, 4, 20, 16);
    column->setSpacing(14);

    m_name = new QLineEdit(frame);
    m_name->setObjectName(QStringLiteral("noteFolderName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setPlaceholderText(t.noteFolderName());
    m_name->setFont(sheet.font(18, QFont::Medium));
    m_name->setMinimumHeight(48);
    m_name->setFrame(false);
    QPalette pal = m_name->palette();
    pal.setColor(QPalette::Base, look.papercraft ? QColor(139, 69, 19, 18) : QColor(255, 255, 255, 15));
    pal.setColor(QPalette::Text, look.text());
    pal.setColor(QPalette::PlaceholderText, look.dimText());
    m_name->setPalette(pal);
    m_name->setAutoFillBackground(true);
    if (m_folder)
        m_name->setText(m_folder->folderName);
    // Connected after the text is filled in: setText() emits textChanged, and refresh() would then
    // use a save button that does not exist yet.
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(m_name);

    QScrollArea *scroll = transparentScroll(frame);
    scroll->setObjectName(QStringLiteral("noteFolderColors"));
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds one row of dots, each 44 high; more dots than fit the width scroll sideways.
    scroll->setFixedHeight(48);
    auto *row = new QWidget;
    auto *circles = new QHBoxLayout(row);
    circles->setContentsMargins(0, 0, 0, 0);
    circles->setSpacing(2);
    // With a stretch at both ends the dots sit in the middle while they fit, and the stretches
    // give way when they do not.
    circles->addStretch(1);
    const QColor ring = look.papercraft ? look.text() : QColor(Qt::white);
    for (QRgb color : NoteFolderRules::palette()) {
        auto *dot = new ColorDot(QColor::fromRgba(color), ring, row);
        dot->setObjectName(QStringLiteral("noteFolderColor_") + NoteFolderRules::colorToHex(color).mid(1));
        // The dot does not check itself. The click records the colour, and refresh() then grows
        // this dot, shrinks the former one and eases the save button to the new colour.
        connect(dot, &QAbstractButton::clicked, this, [this, color] {
            Haptics::lightImpact();
            m_selected = color;
            refresh();
        });
        circles->addWidget(dot);
        m_circles.append(dot);
    }
    circles->addStretch(1);
    scroll->setWidget(row);
    column->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_cancel = new FillButton(t.commonCancel(), frame);
    m_cancel->setObjectName(QStringLiteral("noteFolderCancel"));
    // FillButton is local to this source file, so the members hold a base type and are cast back
    // here. Whatever is stored in m_cancel or m_save has to be a FillButton.
    static_cast<FillButton *>(m_cancel)->fill = Qt::transparent;
    static_cast<FillButton *>(m_cancel)->ink = look.dimText();
    m_cancel->setFont(sheet.font(15, QFont::Medium));
    m_cancel->setMinimumSize(88, 48);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    actions->addWidget(m_cancel);
    // Only an existing folder can be deleted. For a new one neither the button nor its spinner is
    // made, which is why refresh() tests the spinner first.
    if (m_folder) {
        m_delete = new QToolButton(frame);
        m_delete->setObjectName(QStringLiteral("noteFolderDelete"));
        m_delete->setToolTip(t.commonDelete());
        m_delete->setFixedSize(48, 48);
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/delete"), QSizeF(22, 22), kRed, 2.0)));
        m_delete->setIconSize(QSize(22, 22));
        // The same red as kRed, at 0.15 opacity; the radius is half of the button's 48, which
        // makes it a circle.
        m_delete->setStyleSheet(QStringLiteral("QToolButton { background: rgba(239,68,68,0.15); border: none; border-radius: 24px; }"));
        m_deleteSpinner = new ArcSpinner(kRed, 20, 2, 0, m_delete);
        // Centred once and for all, as the button has a fixed size: (48 - 20) / 2 = 14.
        m_deleteSpinner->setGeometry(14, 14, 20, 20);
        m_deleteSpinner->hide();
        connect(m_delete, &QToolButton::clicked, this, [this] {
            if (!m_deleting)
                Detached::start(handleDelete(QPointer<NoteFolderSheet>(this)), kTag);
        });
        actions->addWidget(m_delete);
    }
    auto *save = new FillButton(m_folder ? t.commonSave() : t.noteFolderNew(), frame);
    save->icon = m_folder ? QStringLiteral("round/check") : QStringLiteral("round/add");
    save->setFont(sheet.font(15, QFont::DemiBold));
    m_save = save;
    m_save->setObjectName(QStringLiteral("noteFolderSave"));
    m_save->setMinimumHeight(48);
    m_save->setCursor(Qt::PointingHandCursor);
    m_saveSpinner = new ArcSpinner(Qt::white, 20, 2, 0, m_save);
    m_saveSpinner->hide();
    connect(m_save, &QPushButton::clicked, this, [this] { Detached::start(handleSave(QPointer<NoteFolderSheet>(this)), kTag); });
    actions->addWidget(m_save, 1);
    column->addLayout(actions);
    // Comes last because refresh() touches the dots, both action buttons and the spinners. It
    // gives the sheet its first state: the chosen dot, the save button's colour and whether it can
    // be pressed.
    refresh();
}

// Gives -1 when the folder's colour is not in the palette. No dot is then chosen, but m_selected
// keeps that colour and a save writes it back unchanged unless another is picked.
int NoteFolderSheet::chosenIndex() const
{
    return int(NoteFolderRules::palette().indexOf(m_selected));
}

void NoteFolderSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A new folder starts with its name; an edit leaves the keyboard alone.
    if (!m_folder && !m_focused) {
        // Focus is given on the first show only, so a later show does not pull it back to the
        // name.
        m_focused = true;
        m_name->setFocus();
    }
}

// The opacity as painted at this moment, so it lies between 0.4 and 1 while the button eases.
qreal NoteFolderSheet::saveOpacity() const
{
    return static_cast<const FillButton *>(m_save)->shownOpacity();
}

// The one place that turns state into looks. Whoever changes m_selected, m_saving or m_deleting
// calls it afterwards, and calling it with nothing changed is harmless.
void NoteFolderSheet::refresh()
{
    const int chosen = chosenIndex();
    for (qsizetype i = 0; i < m_circles.size(); ++i)
        static_cast<ColorDot *>(m_circles.at(i))->setChosen(i == chosen);
    // Has to come before easeTo(), which derives the button's opacity from the enabled state.
    // Disabling it during a save also blocks a second click.
    m_save->setEnabled(NoteFolderRules::savableName(m_name->text()) && !m_saving);
    static_cast<FillButton *>(m_save)->easeTo(QColor::fromRgba(m_selected), m_saving);
    // Worked out again each time, as the save button stretches with the sheet: at 200 by 48 the
    // spinner goes to 90, 14.
    m_saveSpinner->setGeometry((m_save->width() - 20) / 2, (m_save->height() - 20) / 2, 20, 20);
    m_saveSpinner->setVisible(m_saving);
    if (m_deleteSpinner) {
        m_deleteSpinner->setVisible(m_deleting);
        // The icon is taken away while the spinner turns in its place, and set again after a
        // failed deletion.
        m_delete->setIcon(m_deleting ? QIcon() : QIcon(Icons::pixmap(QStringLiteral("round/delete"), QSizeF(22, 22), kRed, 2.0)));
    }
    // easeTo() returns early when colour and opacity stay the same, as they do when a save starts
    // from an enabled button. The repaint here makes the label give way to the spinner.
    m_save->update();
}

// The sheet has to exist at the call; after the await only the pointer tells whether it still
// does.
QCoro::Task<> NoteFolderSheet::handleSave(QPointer<NoteFolderSheet> self)
{
    const std::optional<QString> name = NoteFolderRules::savableName(self->m_name->text());
    // Checks again what the disabled button already prevents, so a call from elsewhere cannot send
    // an unusable name or a second request.
    if (!name || self->m_saving)
        co_return;
    self->m_saving = true;
    self->refresh();
    const QString color = NoteFolderRules::colorToHex(self->m_selected);
    // Stays empty unless the server took the change, and so decides below between closing the
    // sheet and keeping it open.
    std::optional<NoteFolder> closeWith;
    try {
        if (!self->m_folder) {
            // The operation's copy lives in this frame: a sheet closed meanwhile frees nothing it uses.
            auto create = self->m_operations.create;
            closeWith = co_await create(*name, color);
        } else {
            // A copy in the coroutine's frame, because copyWith() below runs after the await and
            // before the test for a closed sheet.
            const NoteFolder folder = *self->m_folder;
            auto update = self->m_operations.update;
            const bool updated = co_await update(folder.folderUgid, *name, color);
            // An update answered with false is treated like a thrown error: the sheet stays open
            // with the input as typed.
            if (updated)
                closeWith = folder.copyWith(*name, color);
        }
    } catch (...) {
        // The REST client has shown why; the sheet stays for another try.
    }
    // A sheet closed during the request has nothing left to update. The save itself may still have
    // succeeded, but show() has then returned without the folder.
    if (!self)
        co_return;
    self->m_saving = false;
    if (closeWith) {
        if (Route *route = Route::of(self))
            route->close(QVariant::fromValue(*closeWith));
        co_return;
    }
    self->refresh();
}

// Needs m_folder to be set, which holds because the delete button that starts it exists only when
// editing.
QCoro::Task<> NoteFolderSheet::handleDelete(QPointer<NoteFolderSheet> self)
{
    const NoteLook look = NoteLook::current();
    DialogOptions options;
    options.name = QLatin1String(kConfirmRouteName);
    const QVariant answer = co_await showAppDialog(self, deleteQuestion(look, CurrentTexts::of(self)), options);
    // Only an explicit true goes on. A question dismissed without a button gives a variant that
    // reads as false, and the sheet may have gone while the question was open.
    if (!self || answer.toBool() != true)
        co_return;
    // Set after the answer, so the spinner shows for the request and not while the question is
    // open.
    self->m_deleting = true;
    self->refresh();
    bool deleted = false;
    try {
        // Copied for the same reason as in handleSave(): the function object has to outlast a
        // sheet closed during the request.
        auto remove = self->m_operations.remove;
        deleted = co_await remove(self->m_folder->folderUgid);
    } catch (...) {
        deleted = false;
    }
    if (!self)
        co_return;
    self->m_deleting = false;
    if (deleted) {
        // Closed without a value, so show() returns nullopt and no folder is reported as saved.
        if (Route *route = Route::of(self))
            route->close();
        co_return;
    }
    self->refresh();
}
