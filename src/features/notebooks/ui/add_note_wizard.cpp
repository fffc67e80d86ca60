/*
 * Shows a three-step page that collects a note's sources, language and subject and then creates
 * the note. One AddNoteDraft holds the choices: handlers change the draft and call refresh(),
 * which sets the widgets from it. File rows and subject tiles are rebuilt by refreshSources() and
 * refreshSubjects(), and refresh() has to follow, since new tiles start unchecked. On the last
 * step the footer starts handleCreate(), a coroutine that creates the note, attaches the sources
 * of the chosen mode, starts polling and closes the page with true. The widgets in the unnamed
 * namespace paint themselves and mirror their own geometry for right to left.
 */
#include "features/notebooks/ui/add_note_wizard.h"

#include "features/cloud_files/cloud_file_pick.h"
#include "features/decks/subjects_data.h"
#include "features/notebooks/note.h"
#include "features/notebooks/note_subjects.h"
#include "features/notebooks/ui/note_files_sheet.h"
#include "features/notebooks/ui/note_look.h"
#include "platform/haptics.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/server_error_localizer.h"
#include "toolkit/animation_controller.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/swipe_pager.h"
#include "utils/app_state.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/transparent_scroll.h"

#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QPainterPath>
#include <QResizeEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[AddNoteWizard] ");
constexpr int kTileMaxWidth = 118;
constexpr int kTileGap = 8;
constexpr qreal kTileAspect = 0.95; // width to height
const QColor kRed(0xFFEF4444);

// One picker for the whole process, handed out by reference so that setFilePicker can replace it.
// An empty function means that pickFiles opens the system dialog.
AddNoteWizard::FilePicker &filePicker()
{
    static AddNoteWizard::FilePicker picker;
    return picker;
}

// Plain text is set because a QLabel otherwise guesses the format and could read a text with angle
// brackets as markup. Wrapping is on; callers that need a single line switch it off again.
QLabel *plain(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLabel *caption(const QString &text, const NoteLook &look, QWidget *parent)
{
    QLabel *l = plain(text, parent);
    l->setFont(look.font(13, QFont::DemiBold));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Colors::atOpacity(look.text(), look.papercraft ? 0.8 : 0.7));
    l->setPalette(pal);
    return l;
}

// Removes the layout's items and their widgets. The widgets are hidden at once and deleted later,
// because a row's own remove button can be the one whose click led here, and deleting it inside
// its signal would crash. Widgets inside a nested layout would not be reached.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // Deleting the layout item does not delete its widget, which deleteLater handles above.
        delete item;
    }
}

// Writes a colour for a style sheet with the alpha as a fraction: white at 0.05 becomes
// rgba(255,255,255,0.050).
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// The faint fill of fields, rows and unchosen tiles, and the faint outline around them.
QColor faintFill(const NoteLook &look)
{
    return look.papercraft ? QColor(0xFFF5F0E8) : Colors::atOpacity(Qt::white, 0.05);
}
QColor faintBorder(const NoteLook &look)
{
    return look.papercraft ? Colors::atOpacity(QColor(0xFFBEB5A0), 0.5) : Colors::atOpacity(Qt::white, 0.1);
}

struct Category {
    const char *key;
    const char *icon;
    QColor color;
};

// refresh() pairs these entries with the category tabs by index, and buildSubjects creates the
// tabs in this order. Apart from "all", the keys must match those in
// NoteSubjects::subjectCategories, or the tab would show the full list.
const Category kCategories[] = {
    {"all", "round/grid_view", QColor(0xFF818CF8)},       {"science", "round/science", QColor(0xFF4ADE80)},
    {"languages", "round/translate", QColor(0xFF38BDF8)}, {"socialScience", "round/groups", QColor(0xFFFBBF24)},
    {"arts", "round/palette", QColor(0xFFF472B6)},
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
    // "all" and any key without its own label end here, matching subjectsOf, which answers every
    // subject for them.
    return t.noteFilterAll();
}

// A speech bubble in the language's colour with its glyph on the bubble's body.
void paintLanguageBadge(QPainter &p, const QRectF &square, const NoteLanguage &language, const QString &family)
{
    const qreal w = square.width();
    const qreal h = square.height();
    const QPointF o = square.topLeft();
    QPainterPath bubble;
    // The body takes the upper 84 % of the height. The tail starts at 80 %, inside the body, so
    // that united() gives one outline with no line between them. In a 36 pixel square the body
    // ends at about 30 and the tail's tip touches 36.
    bubble.addRoundedRect(QRectF(o, QSizeF(w, 0.84 * h)), 0.28 * h, 0.28 * h);
    QPainterPath tail;
    tail.moveTo(o + QPointF(0.22 * w, 0.8 * h));
    tail.lineTo(o + QPointF(0.14 * w, h));
    tail.lineTo(o + QPointF(0.44 * w, 0.84 * h));
    tail.closeSubpath();
    bubble = bubble.united(tail);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Colors::atOpacity(language.color, 0.55), 1.4));
    p.setBrush(Colors::atOpacity(language.color, 0.16));
    p.drawPath(bubble);
    QFont font(family.isEmpty() ? QFont().family() : family);
    font.setWeight(QFont::ExtraBold);
    // Longer glyph texts get a smaller font to fit: 36 pixels wide gives 18 for one character and
    // 14 for two. The lower bound of 1 is needed because Qt rejects a pixel size of zero.
    font.setPixelSize(qMax(1, qRound((language.glyph.size() > 1 ? 0.38 : 0.5) * w)));
    p.setFont(font);
    p.setPen(language.color);
    // The text is centred in the bubble's body, not in the whole square, by leaving out the tail's
    // 16 %. The width is used for that share, which is right as long as the area is square.
    p.drawText(QRectF(o, QSizeF(w, h - 0.16 * w)), Qt::AlignCenter, language.glyph);
    // Gives the caller its pen, brush and font back; PickerTile goes on painting with the same
    // painter.
    p.restore();
}

// A fixed square that shows the chosen language above the tiles. It keeps its own copy of the
// language and repaints on each change; the wizard's constructor sets the first one through
// refresh().
class LanguageBadge : public QWidget
{
public:
    LanguageBadge(int size, QString family, QWidget *parent)
        : QWidget(parent), m_family(std::move(family))
    {
        setFixedSize(size, size);
    }
    void setLanguage(const NoteLanguage &language)
    {
        m_language = language;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintLanguageBadge(p, rect(), m_language, m_family);
    }

private:
    QString m_family;
    NoteLanguage m_language;
};

// The three step markers, joined by short lines: done steps filled with a check, the current
// one ringed, later ones faint.
class StepMarkers : public QWidget
{
public:
    StepMarkers(NoteLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
    {
        setObjectName(QStringLiteral("wizardMarkers"));
        setFixedHeight(32);
    }
    void setStep(int step)
    {
        m_step = step;
        update();
    }
    int step() const { return m_step; }
    // Three dots of 30 and two joints of 40 make 170. paintEvent uses the same sum, so a change in
    // the number of steps has to be made in both.
    QSize sizeHint() const override { return QSize(3 * kDot + 2 * kLine, 32); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor faint = Colors::atOpacity(m_look.text(), m_look.papercraft ? 0.3 : 0.25);
        const int total = 3 * kDot + 2 * kLine;
        // Centres the row in whatever width the header gives: at 200 wide it starts at 15, so the
        // dots begin at 15, 85 and 155.
        const qreal x0 = (width() - total) / 2.0;
        const qreal cy = height() / 2.0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Positions are worked out from left to right and mirrored here. At 200 wide, a dot of 30
        // at 15 lands at 155 in right to left.
        auto at = [&](qreal x, qreal w) { return rtl ? width() - x - w : x; };
        QFont number = m_look.font(13, QFont::Bold);
        p.setFont(number);
        for (int i = 0; i < AddNoteDraft::kStepCount; ++i) {
            const qreal x = x0 + i * (kDot + kLine);
            if (i > 0) {
                p.setPen(Qt::NoPen);
                // The line in front of a step is coloured once that step is reached, so on the
                // second step the first line is accented and the second one faint.
                p.setBrush(i <= m_step ? NoteLook::kAccent : faint);
                // The line keeps 6 pixels away from both dots. With the second dot at 85 it runs
                // from 51 to 79, leaving the first dot, which ends at 45, and the second
                // untouched.
                p.drawRoundedRect(QRectF(at(x - kLine + 6, kLine - 12), cy - 1, kLine - 12, 2), 1, 1);
            }
            // The circle is drawn one pixel inside its 30 pixel cell, so the 2 wide ring of the
            // current step stays within the cell.
            const QRectF dot(at(x, kDot) + 1, cy - kDot / 2.0 + 1, kDot - 2, kDot - 2);
            if (i < m_step) {
                p.setPen(Qt::NoPen);
                p.setBrush(NoteLook::kAccent);
                p.drawEllipse(dot);
                Icons::paint(p, dot.adjusted(6, 6, -6, -6), QStringLiteral("round/check"), Qt::white);
            } else if (i == m_step) {
                p.setPen(QPen(NoteLook::kAccent, 2));
                p.setBrush(Colors::atOpacity(NoteLook::kAccent, 0.15));
                p.drawEllipse(dot);
                p.setPen(NoteLook::kAccent);
                p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
            } else {
                p.setPen(QPen(faint, 1));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(dot);
                p.setPen(faint);
                p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
            }
        }
    }

private:
    static constexpr int kDot = 30;
    static constexpr int kLine = 40;
    NoteLook m_look;
    int m_step = 0;
};

// Runs `fade` to 1 or 0 over `ms` when `on` changes, at once while the widget is not shown.
void fadeTo(AnimationController *fade, QWidget *widget, bool on, int ms)
{
    const double target = on ? 1.0 : 0.0;
    // Equal values alone are not enough to stop here. A click on a chosen tile unchecks it and
    // starts a fade to 0, then refresh() checks it again while the value may still be 1; without
    // the isAnimating test that fade would run on and leave a chosen tile drawn as unchosen.
    if (fade->value() == target && !fade->isAnimating())
        return;
    // A widget that is not visible jumps to its end state, so a page that slides in later shows
    // its choice without a late fade.
    if (!Route::animationsEnabled() || !widget->isVisible())
        fade->setValue(target);
    else
        fade->animateTo(target, ms, QEasingCurve::InOutCubic);
}

// A rounded tile with an icon, a one-line title and an optional subtitle; when chosen, an
// accent outline with a glow and a check at its top end corner, eased in over 180 ms.
class PickerTile : public QPushButton
{
public:
    static constexpr int kFadeMs = 180;

    // The look follows the checked state through toggled, so it changes the same way after a click
    // and after setChecked from refresh(). Each animation value triggers a repaint, and paintEvent
    // derives everything from that value.
    PickerTile(NoteLook look, QString title, QString subtitle, QWidget *parent)
        : QPushButton(parent), m_look(std::move(look)), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
          m_chosen(new AnimationController(this, kFadeMs))
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // A language tile is announced with both names, native and English; a subject tile has no
        // subtitle and is announced by its title alone.
        setAccessibleName(m_subtitle.isEmpty() ? m_title : m_title + QStringLiteral(", ") + m_subtitle);
        setMinimumSize(60, 60);
        connect(m_chosen, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        connect(this, &QAbstractButton::toggled, this, [this](bool on) { fadeTo(m_chosen, this, on, kFadeMs); });
    }
    // A tile shows either a language badge or a picture. When a language with a code is set, the
    // badge wins and the asset is not drawn.
    void setLanguage(const NoteLanguage &language) { m_language = language; }
    void setIconAsset(const QString &asset) { m_asset = asset; }
    // 118 wide and 124 high, from 118 / 0.95. In a TileGrid the grid sets the real size.
    QSize sizeHint() const override { return QSize(kTileMaxWidth, qRound(kTileMaxWidth / kTileAspect)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal on = m_chosen->value();
        // The 2 pixel inset leaves room for the outer half of the glow, whose 4 wide pen is
        // centred on this edge.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (on > 0) {
            // A soft glow just outside the outline.
            p.setPen(QPen(Colors::atOpacity(NoteLook::kAccent, 0.18 * on), 4));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 16, 16);
        }
        // The same path is drawn over the glow, so the outline covers its middle and a soft rim
        // remains. The outline grows from 1 to 1.5 pixels as the tile becomes chosen.
        p.setPen(QPen(Colors::lerp(faintBorder(m_look), NoteLook::kAccent, on), 1 + 0.5 * on));
        p.setBrush(Colors::lerp(faintFill(m_look), Colors::atOpacity(NoteLook::kAccent, m_look.papercraft ? 0.1 : 0.12), on));
        p.drawRoundedRect(box, 16, 16);

        const bool language = !m_language.code.isEmpty();
        const qreal icon = language ? 36 : 34;
        const qreal textHeight = m_subtitle.isEmpty() ? 18 : 34;
        // Centres icon, gap and texts as one block. A language tile at its hinted size has a box
        // 120 high and a block of 36 + 8 + 34 = 78, so the icon starts at 2 + 21 = 23 and the
        // title at 67.
        const qreal top = box.top() + (box.height() - icon - 8 - textHeight) / 2;
        const QRectF iconRect(box.center().x() - icon / 2, top, icon, icon);
        if (language)
            paintLanguageBadge(p, iconRect, m_language, m_look.family);
        else if (!m_asset.isEmpty())
            Icons::paintPicture(p, iconRect, m_asset);
        const QRectF titleRect(box.left() + 6, iconRect.bottom() + 8, box.width() - 12, 18);
        const QFont titleFont = m_look.font(13, QFont::DemiBold);
        p.setFont(titleFont);
        p.setPen(Colors::lerp(m_look.text(), NoteLook::kAccent, on));
        // Elided to one line, because a wrapped title would run into the subtitle that starts 17
        // pixels below.
        p.drawText(titleRect, Qt::AlignCenter, QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, int(titleRect.width())));
        if (!m_subtitle.isEmpty()) {
            const QFont small = m_look.font(11);
            p.setFont(small);
            p.setPen(m_look.dimText());
            const QRectF subRect = titleRect.translated(0, 17);
            p.drawText(subRect, Qt::AlignCenter, QFontMetrics(small).elidedText(m_subtitle, Qt::ElideRight, int(subRect.width())));
        }
        if (on > 0) {
            // The check mark grows with the fade, from 10.8 pixels to the full 18, around a fixed
            // centre 15 pixels in from the box's corner.
            const qreal d = 18 * (0.6 + 0.4 * on);
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const QPointF centre(rtl ? box.left() + 6 + 9 : box.right() - 6 - 9, box.top() + 6 + 9);
            const QRectF mark(centre - QPointF(d / 2, d / 2), QSizeF(d, d));
            // The opacity is not reset afterwards, so anything painted after the check mark would
            // fade with it. The mark has to stay the last thing drawn.
            p.setOpacity(on);
            p.setPen(Qt::NoPen);
            p.setBrush(NoteLook::kAccent);
            p.drawEllipse(mark);
            Icons::paint(p, mark.adjusted(3, 3, -3, -3), QStringLiteral("round/check"), Qt::white);
        }
    }

private:
    NoteLook m_look;
    QString m_title;
    QString m_subtitle;
    NoteLanguage m_language;
    QString m_asset;
    AnimationController *m_chosen;
};

// The footer: filled with the accent and casting a soft accent shadow while it can be
// pressed, the accent at 30 % with its label at half opacity while not; the change eases over
// 200 ms.
class FooterButton : public QPushButton
{
public:
    static constexpr int kFadeMs = 200;

    // The start value is set before the signal is connected, because follow() uses the shadow,
    // which does not exist yet at that point. The direct call at the end then brings the shadow in
    // line with that value.
    explicit FooterButton(QWidget *parent) : QPushButton(parent), m_enabled(new AnimationController(this, kFadeMs))
    {
        m_enabled->setValue(1);
        m_shadow = new QGraphicsDropShadowEffect(this);
        m_shadow->setBlurRadius(18);
        m_shadow->setOffset(0, 4);
        setGraphicsEffect(m_shadow);
        connect(m_enabled, &AnimationController::valueChanged, this, [this] { follow(); });
        follow();
    }
    QGraphicsDropShadowEffect *shadow() const { return m_shadow; }
    // How far it shows enabled, 0 to 1.
    double enabledLook() const { return m_enabled->value(); }

protected:
    // Reacts to the enabled state itself instead of to a call from refresh(), so the fade also
    // runs when a parent is enabled or disabled.
    void changeEvent(QEvent *event) override
    {
        QPushButton::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            fadeTo(m_enabled, this, isEnabled(), kFadeMs);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal on = m_enabled->value();
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::atOpacity(NoteLook::kAccent, 0.3 + 0.7 * on));
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        // refresh() empties the text while a note is being created, and the spinner, a child of
        // this button, shows in its place.
        if (!text().isEmpty()) {
            p.setFont(font());
            p.setPen(Colors::atOpacity(Qt::white, 0.5 + 0.5 * on));
            p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignCenter,
                       fontMetrics().elidedText(text(), Qt::ElideRight, width() - 32));
        }
    }

private:
    // Keeps the shadow in step with the fill. At 0 the effect is switched off altogether, so a
    // disabled footer is painted directly and not through the effect.
    void follow()
    {
        const qreal on = m_enabled->value();
        m_shadow->setColor(Colors::atOpacity(NoteLook::kAccent, 0.4 * on));
        m_shadow->setEnabled(on > 0);
        update();
    }

    AnimationController *m_enabled;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
};

// Tiles at most 118 wide, 8 apart, as many to a row as fit; mirrored in right to left.
class TileGrid : public QWidget
{
public:
    // The height depends on how many tiles fit in a row, so the size policy has to announce height
    // for width; otherwise the surrounding layout would not ask heightForWidth.
    explicit TileGrid(QWidget *parent = nullptr) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Replaces the list and lays the tiles out at once, since no resize event comes when the
    // grid's own size stays the same. Tiles must already be children of the grid. They are shown
    // here because a child added to a visible parent starts hidden. The previous tiles are not
    // deleted; refreshSubjects does that.
    void setTiles(QList<QWidget *> tiles)
    {
        m_tiles = std::move(tiles);
        for (QWidget *t : std::as_const(m_tiles))
            t->show();
        place();
        updateGeometry();
    }
    const QList<QWidget *> &tiles() const { return m_tiles; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const auto [columns, tile] = metrics(width);
        // Rounds the number of rows up: 15 tiles in 4 columns need 5 - 1 = 4 rows. With no tiles
        // it comes to 0, and the next line answers a height of 0 instead of a negative gap.
        const int rows = (int(m_tiles.size()) + columns - 1) / columns;
        return rows <= 0 ? 0 : rows * qRound(tile / kTileAspect) + (rows - 1) * kTileGap;
    }
    // The hint is four full tiles and three gaps, 4 * 118 + 3 * 8 = 496 wide.
    QSize sizeHint() const override { return QSize(4 * kTileMaxWidth + 3 * kTileGap, heightForWidth(4 * kTileMaxWidth + 3 * kTileGap)); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    static std::pair<int, qreal> metrics(int width)
    {
        // Takes the smallest number of columns whose tiles need not exceed 118, and shrinks the
        // tiles to fill the row. At 360 wide, 368 / 126 rounds up to 3 columns, and each tile
        // becomes (360 - 16) / 3, about 114.7. The lower bound of 1 keeps the divisions valid for
        // a width of zero or less.
        const int columns = qMax(1, int(std::ceil((width + kTileGap) / qreal(kTileMaxWidth + kTileGap))));
        const qreal tile = qMin<qreal>(kTileMaxWidth, (width - (columns - 1) * kTileGap) / qreal(columns));
        return {columns, tile};
    }
    void place()
    {
        const auto [columns, tile] = metrics(width());
        const int h = qRound(tile / kTileAspect);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int col = i % columns;
            const int row = i / columns;
            // Each position is rounded from the exact one, so rounding errors do not add up along
            // the row. At 360 wide the columns start at 0, 123 and 245.
            const int x = qRound(col * (tile + kTileGap));
            const int w = qRound(tile);
            m_tiles[i]->setGeometry(rtl ? width() - x - w : x, row * (h + kTileGap), w, h);
        }
    }
    // Plain pointers, used again on every resize. Whoever deletes tiles must call setTiles with a
    // new list before control returns to the event loop.
    QList<QWidget *> m_tiles;
};

// Small labels in a row that wraps.
class WrapRow : public QWidget
{
public:
    explicit WrapRow(QWidget *parent = nullptr) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Stores the label without placing it, so labels are added before the row gets its first size.
    // The label must already be a child of this widget.
    void add(QWidget *w) { m_items.append(w); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return QSize(360, heightForWidth(360)); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place(width(), true);
    }

private:
    // One walk serves both measuring and placing, so the height reported to the layout matches the
    // lines that are really used. Just the call with apply set moves the labels.
    int place(int width, bool apply) const
    {
        int x = 0;
        int y = 0;
        int line = 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (QWidget *w : m_items) {
            const QSize s = w->sizeHint();
            // Testing x > 0 keeps a label that is wider than the row from leaving an empty line
            // above it. At 200 wide, labels of 90, 80 and 60 give two lines: the second ends at
            // 176, and the third would end at 242 and wraps.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += line + 6;
                line = 0;
            }
            if (apply)
                w->setGeometry(rtl ? width - x - s.width() : x, y, s.width(), s.height());
            x += s.width() + 6;
            line = qMax(line, s.height());
        }
        // Adds the height of the last line, which the loop has not yet counted. An empty row gives
        // 0.
        return y + line;
    }
    QList<QWidget *> m_items;
};

// The full-width, outlined tap target that opens a picker: an icon, a line and an optional
// smaller one.
class TapTarget : public QPushButton
{
public:
    TapTarget(NoteLook look, QString icon, QString text, QString detail, QColor textColor, QWidget *parent)
        : QPushButton(parent), m_look(std::move(look)), m_icon(std::move(icon)), m_text(std::move(text)),
          m_detail(std::move(detail)), m_textColor(textColor)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_text);
        setMinimumHeight(m_height);
    }
    // Its column may be laid out from the hints alone (a wrapping row beside it).
    QSize sizeHint() const override { return QSize(320, m_height); }

protected:
    bool event(QEvent *event) override
    {
        // The base class runs first, since the polish that changes the minimum happens there;
        // setting the height before it would be undone.
        const bool done = QPushButton::event(event);
        // The style gives buttons a small minimum when it polishes them; the target keeps its own.
        if (event->type() == QEvent::Polish)
            setMinimumHeight(m_height);
        return done;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.45);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPen pen(Colors::atOpacity(NoteLook::kAccent, 0.5), 1.5, Qt::DashLine);
        // Dash lengths count in pen widths, so at 1.5 pixels a dash is 9 long and a gap 6.
        pen.setDashPattern({6, 4});
        p.setPen(pen);
        p.setBrush(Colors::atOpacity(NoteLook::kAccent, underMouse() && isEnabled() ? 0.1 : 0.05));
        p.drawRoundedRect(box, 16, 16);
        // The height of icon, gap and texts: 64 without a detail line and 82 with one. At 124 high
        // the box is 122, so the icon starts 20 pixels below the box's top.
        const qreal block = 36 + 8 + 20 + (m_detail.isEmpty() ? 0 : 18);
        qreal y = box.top() + (box.height() - block) / 2;
        Icons::paint(p, QRectF(box.center().x() - 18, y, 36, 36), m_icon, NoteLook::kAccent);
        y += 44;
        p.setFont(m_look.font(15, QFont::DemiBold));
        p.setPen(m_textColor);
        p.drawText(QRectF(box.left() + 8, y, box.width() - 16, 20), Qt::AlignCenter, m_text);
        if (!m_detail.isEmpty()) {
            p.setFont(m_look.font(12));
            p.setPen(m_look.dimText());
            p.drawText(QRectF(box.left() + 8, y + 20, box.width() - 16, 18), Qt::AlignCenter, m_detail);
        }
    }

private:
    NoteLook m_look;
    QString m_icon;
    QString m_text;
    QString m_detail;
    QColor m_textColor;
    // Reads m_detail, so it has to stay declared below it: members are initialised in the order of
    // their declaration.
    int m_height = m_detail.isEmpty() ? 104 : 124;
};

// A tab of a horizontally scrolling row: icon and label, filled and drawn in its colour when
// chosen.
void styleTab(QPushButton *tab, const QString &icon, const QColor &color, bool chosen, bool outlineOthers, const NoteLook &look)
{
    // outlineOthers separates the two rows of tabs: source tabs always have a visible outline,
    // category tabs have one just when chosen. The border is 1 pixel in both states, transparent
    // if need be, so a tab keeps its size when it is chosen.
    const QColor ink = chosen ? color : Colors::atOpacity(look.text(), look.papercraft ? 0.65 : 0.6);
    const QColor outline = chosen ? Colors::atOpacity(color, outlineOthers ? 1.0 : 0.5)
                                  : (outlineOthers ? faintBorder(look) : QColor(Qt::transparent));
    tab->setIcon(QIcon(Icons::pixmap(icon, QSizeF(18, 18), ink, 2.0)));
    tab->setIconSize(QSize(18, 18));
    tab->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 14px;"
                                      " padding: 7px 14px; }")
                           .arg(rgba(ink), chosen ? rgba(Colors::atOpacity(color, 0.12)) : QStringLiteral("transparent"), rgba(outline)));
}

// Returns the scroll area and hands the strip's layout back through row. The scroll area owns the
// strip, and callers reach it with row->parentWidget() to create their tabs in it.
QScrollArea *sidewaysRow(QHBoxLayout *&row, QWidget *parent)
{
    QScrollArea *scroll = transparentScroll(parent);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by wheel or drag; a bar would cover the tabs.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(48);
    auto *strip = new QWidget;
    row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    scroll->setWidget(strip);
    return scroll;
}

// The border always takes its pixel, transparent while there is nothing to report, so the text
// does not shift when the border turns red.
QString fieldStyle(const NoteLook &look, const QColor &border)
{
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 11px 12px; }")
        .arg(rgba(faintFill(look)), rgba(look.text()), rgba(border));
}

} // namespace

// Applies to every wizard in the process, including open ones, from their next pick on. An empty
// function brings the system dialog back.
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

// Builds the whole page, then calls refreshSources() and refresh() once. They have to come last,
// because refresh() touches widgets of all three pages, the markers and the footer. The look is
// read once here and copied to the painted parts, so an open wizard keeps the look it started
// with.
AddNoteWizard::AddNoteWizard(QString noteType, QWidget *parent)
    : QWidget(parent)
    , m_noteType(std::move(noteType))
    , m_look(NoteLook::current())
{
    setObjectName(QStringLiteral("addNoteWizard"));
    const NoteLook &look = m_look;
    const AppLocalizations &t = CurrentTexts::of(this);
    // Set on the wizard so that its children inherit it; the painted widgets read it through
    // layoutDirection().
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, look.text());
    pal.setColor(QPalette::Text, look.text());
    pal.setColor(QPalette::PlaceholderText, look.dimText());
    setPalette(pal);
    setFont(look.font(14));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("wizardClose"));
    close->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(24, 24), look.text(), 2.0)));
    close->setIconSize(QSize(24, 24));
    close->setFixedSize(40, 40);
    close->setToolTip(t.commonClose());
    close->setAccessibleName(t.commonClose());
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] {
        // Closes without a result, whereas a successful creation pops with true, which lets the
        // opener tell the two apart.
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    header->addWidget(close);
    m_markers = new StepMarkers(look, this);
    header->addWidget(m_markers, 1);
    // The markers sit centred in what the close button leaves.
    header->addSpacing(40);
    column->addLayout(header);

    m_pages = new SwipePager(this);
    m_pages->setObjectName(QStringLiteral("wizardPages"));
    // Only the footer moves between the steps.
    m_pages->setSwipeEnabled(false);
    // The order of the pages is the step number: goToStep passes the step to slideTo as the page's
    // index.
    m_pages->addPage(buildSources());
    m_pages->addPage(buildLanguages());
    m_pages->addPage(buildSubjects());
    column->addWidget(m_pages, 1);

    auto *footer = new FooterButton(this);
    m_footer = footer;
    m_footer->setObjectName(QStringLiteral("wizardFooter"));
    m_footer->setFixedHeight(52);
    m_footer->setCursor(Qt::PointingHandCursor);
    m_footer->setFont(look.font(16, QFont::DemiBold));
    // A child of the footer but in no layout; resizeEvent keeps it centred.
    m_footerSpinner = new ArcSpinner(Qt::white, 22, 2.5, 0, m_footer);
    m_footerSpinner->hide();
    connect(m_footer, &QPushButton::clicked, this, [this] {
        // Asks the same rule that refresh() uses to enable the footer, so the handler does not
        // depend on the button's state being up to date.
        if (!m_draft.canAdvance(m_creating))
            return;
        // Steps 0 and 1 lead to the next page; step 2 creates the note, in a coroutine that runs
        // on after this handler returns.
        if (m_draft.step < 2)
            goToStep(m_draft.step + 1);
        else
            Detached::start(handleCreate(), kTag);
    });
    column->addWidget(m_footer);

    // Deliberately not added to the column, so showing it covers the page above the footer and
    // does not push the content. placeNotice() sets its place.
    m_notice = plain(QString(), this);
    m_notice->setObjectName(QStringLiteral("wizardNotice"));
    m_notice->setFont(look.font(14, QFont::Medium));
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: white; background: #EF4444; border-radius: 12px; padding: 12px 16px; }"));
    m_notice->hide();
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
    refreshSources();
    refresh();
}

double AddNoteWizard::footerLook() const
{
    // The cast holds because the constructor makes the footer a FooterButton, and just the
    // member's type is the plain button.
    return static_cast<const FooterButton *>(m_footer)->enabledLook();
}

QString AddNoteWizard::notice() const
{
    // isVisibleTo asks whether the notice would show together with the wizard, so the answer is
    // right even while the wizard itself is not on screen.
    return m_notice->isVisibleTo(this) ? m_notice->text() : QString();
}

// The text is set before the notice is placed, because its height follows from the wrapped text.
// Starting a running timer again restarts it, so a second notice gets its full time.
void AddNoteWizard::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->show();
    m_notice->raise();
    placeNotice();
    m_noticeTimer->start(kNoticeMs);
}

void AddNoteWizard::placeNotice()
{
    // 16 pixels stay free on each side, and the notice's lower edge sits 12 above the footer. At
    // 400 wide it is 368 wide, and a longer text makes it grow upwards.
    const int w = width() - 32;
    const int h = m_notice->heightForWidth(w);
    m_notice->setGeometry(16, m_footer->y() - 12 - h, w, h);
}

// Builds the three source areas below one another in the same column; refresh() shows the one of
// the current mode. Rows for picked files are not made here: refreshSources() fills the two empty
// row layouts.
QWidget *AddNoteWizard::buildSources()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook &look = m_look;
    QScrollArea *scroll = transparentScroll(this);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);
    column->addWidget(caption(t.noteTitleLabel(), look, page));
    m_title = new QLineEdit(page);
    m_title->setObjectName(QStringLiteral("wizardTitle"));
    m_title->setPlaceholderText(t.noteTitlePlaceholder());
    m_title->setFont(look.font(15));
    m_title->setStyleSheet(fieldStyle(look, Qt::transparent));
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The draft keeps the title as typed; handleCreate trims it when sending.
        m_draft.title = text;
        refresh();
    });
    column->addWidget(m_title);
    column->addSpacing(6);

    QHBoxLayout *tabs = nullptr;
    column->addWidget(sidewaysRow(tabs, page));
    // refresh() pairs these tabs with its own table of icons and colours by index, so both must
    // keep the order upload, link, cloud.
    const struct { const char *name; QString label; AddNoteDraft::Mode mode; } modes[] = {
        {"wizardModeUpload", t.noteUploadFiles(), AddNoteDraft::Mode::upload},
        {"wizardModeLink", t.noteYoutubeLink(), AddNoteDraft::Mode::link},
        {"wizardModeCloud", t.noteFromCloud(), AddNoteDraft::Mode::cloud},
    };
    for (const auto &m : modes) {
        auto *tab = new QPushButton(m.label, tabs->parentWidget());
        tab->setObjectName(QString::fromLatin1(m.name));
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFont(look.font(13, QFont::Medium));
        const AddNoteDraft::Mode mode = m.mode;
        connect(tab, &QPushButton::clicked, this, [this, mode] {
            // A click on a checkable button also flips its checked state, so the refresh below is
            // needed even when the mode stays the same: it checks the current tab again.
            m_draft.setMode(mode);
            refresh();
        });
        tabs->addWidget(tab);
        m_modeTabs.append(tab);
    }
    tabs->addStretch(1);

    m_uploadArea = new QWidget(page);
    auto *upload = new QVBoxLayout(m_uploadArea);
    upload->setContentsMargins(0, 0, 0, 0);
    upload->setSpacing(10);
    m_pickFiles = new TapTarget(look, QStringLiteral("round/cloud_upload"), t.noteDropFiles(), t.noteMaxFiles(), look.text(),
                                m_uploadArea);
    m_pickFiles->setObjectName(QStringLiteral("wizardPickFiles"));
    connect(m_pickFiles, &QPushButton::clicked, this, &AddNoteWizard::pickFiles);
    upload->addWidget(m_pickFiles);
    auto *formats = new WrapRow(m_uploadArea);
    formats->setObjectName(QStringLiteral("wizardFormats"));
    for (const char *format : {"PDF · 40 MB", "Audio · 50 MB", "Video · 50 MB", "Image · 10 MB", "DOCX/TXT/PPTX · 5 MB"}) {
        // The texts contain a middle dot, which is not ASCII, so they are read as UTF-8. Wrapping
        // goes off because WrapRow gives each label exactly its size hint.
        QLabel *chip = plain(QString::fromUtf8(format), formats);
        chip->setWordWrap(false);
        chip->setFont(look.font(11, QFont::Medium));
        chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 3px 8px; }")
                                .arg(rgba(look.dimText()), rgba(faintFill(look))));
        formats->add(chip);
    }
    upload->addWidget(formats);
    m_pickedRows = new QVBoxLayout;
    m_pickedRows->setSpacing(6);
    upload->addLayout(m_pickedRows);
    column->addWidget(m_uploadArea);

    m_linkArea = new QWidget(page);
    auto *link = new QVBoxLayout(m_linkArea);
    link->setContentsMargins(0, 0, 0, 0);
    link->setSpacing(6);
    m_link = new QLineEdit(m_linkArea);
    m_link->setObjectName(QStringLiteral("wizardLink"));
    m_link->setPlaceholderText(QStringLiteral("https://www.youtube.com/watch?v=..."));
    m_link->setFont(look.font(14));
    // Addresses read left to right in every language.
    m_link->setLayoutDirection(Qt::LeftToRight);
    m_link->addAction(QIcon(Icons::pixmap(QStringLiteral("filled/play_circle"), QSizeF(22, 22), QColor(0xFFF87171), 2.0)),
                      QLineEdit::LeadingPosition);
    connect(m_link, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The draft judges the link on every keystroke, and refresh() then shows or hides the
        // error line and the red border.
        m_draft.setLink(text);
        refresh();
    });
    link->addWidget(m_link);
    m_linkError = plain(t.noteYoutubeInvalid(), m_linkArea);
    m_linkError->setObjectName(QStringLiteral("wizardLinkError"));
    m_linkError->setFont(look.font(12));
    QPalette red = m_linkError->palette();
    red.setColor(QPalette::WindowText, kRed);
    m_linkError->setPalette(red);
    link->addWidget(m_linkError);
    column->addWidget(m_linkArea);

    m_cloudArea = new QWidget(page);
    auto *cloud = new QVBoxLayout(m_cloudArea);
    cloud->setContentsMargins(0, 0, 0, 0);
    cloud->setSpacing(10);
    auto *pickCloud = new TapTarget(look, QStringLiteral("round/cloud_upload"), t.noteFromCloud(), QString(), NoteLook::kAccent,
                                    m_cloudArea);
    pickCloud->setObjectName(QStringLiteral("wizardPickCloud"));
    connect(pickCloud, &QPushButton::clicked, this, [this] { Detached::start(pickCloudFiles(), kTag); });
    cloud->addWidget(pickCloud);
    m_cloudRows = new QVBoxLayout;
    m_cloudRows->setSpacing(6);
    cloud->addLayout(m_cloudRows);
    column->addWidget(m_cloudArea);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Builds the summary line and one tile per language. The tiles are made once and kept, unlike the
// subject tiles; later just their checked state changes.
QWidget *AddNoteWizard::buildLanguages()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook &look = m_look;
    QScrollArea *scroll = transparentScroll(this);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(12);
    auto *summary = new QWidget(page);
    summary->setObjectName(QStringLiteral("wizardLanguageSummary"));
    auto *line = new QHBoxLayout(summary);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    line->addStretch(1);
    m_languageBadge = new LanguageBadge(30, look.family, summary);
    line->addWidget(m_languageBadge);
    m_languageName = plain(QString(), summary);
    m_languageName->setWordWrap(false);
    m_languageName->setFont(look.font(17, QFont::Bold));
    line->addWidget(m_languageName);
    m_languageCode = plain(QString(), summary);
    m_languageCode->setWordWrap(false);
    m_languageCode->setFont(look.font(13, QFont::DemiBold));
    QPalette accent = m_languageCode->palette();
    accent.setColor(QPalette::WindowText, NoteLook::kAccent);
    m_languageCode->setPalette(accent);
    line->addWidget(m_languageCode);
    line->addStretch(1);
    column->addWidget(summary);
    column->addWidget(caption(t.noteSelectLanguage(), look, page));
    auto *grid = new TileGrid(page);
    grid->setObjectName(QStringLiteral("wizardLanguages"));
    QList<QWidget *> tiles;
    for (const NoteLanguage &language : AddNoteDraft::languages()) {
        auto *tile = new PickerTile(look, language.nativeName, language.englishName, grid);
        tile->setLanguage(language);
        // The name is more than a label: refresh() finds the chosen tile by comparing it with this
        // prefix and the draft's code.
        tile->setObjectName(QStringLiteral("wizardLanguage_") + language.code);
        // Copied so that the click handler, which lives as long as the tile, does not hold a
        // reference to the loop's variable.
        const QString code = language.code;
        connect(tile, &QPushButton::clicked, this, [this, code] {
            Haptics::lightImpact();
            m_draft.outputLanguage = code;
            refresh();
        });
        tiles.append(tile);
        m_languageTiles.append(tile);
    }
    grid->setTiles(tiles);
    column->addWidget(grid);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Just the grid sits in a scroll area, so the summary of the chosen subject and the category tabs
// stay in view while the tiles scroll.
QWidget *AddNoteWizard::buildSubjects()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook &look = m_look;
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    m_subjectSummary = new QWidget(page);
    m_subjectSummary->setObjectName(QStringLiteral("wizardSubjectSummary"));
    // Selected by object name, so the labels inside do not take on the background and rounded
    // corners too.
    m_subjectSummary->setStyleSheet(QStringLiteral("#wizardSubjectSummary { background: %1; border-radius: 14px; }")
                                        .arg(rgba(Colors::atOpacity(NoteLook::kAccent, 0.1))));
    m_subjectSummary->setAttribute(Qt::WA_StyledBackground);
    auto *chosen = new QHBoxLayout(m_subjectSummary);
    chosen->setContentsMargins(12, 8, 12, 8);
    chosen->setSpacing(10);
    m_subjectIcon = new QLabel(m_subjectSummary);
    m_subjectIcon->setFixedSize(26, 26);
    chosen->addWidget(m_subjectIcon);
    m_subjectName = new ElidedLabel(QString(), m_subjectSummary);
    m_subjectName->setFont(look.font(15, QFont::DemiBold));
    chosen->addWidget(m_subjectName, 1);
    auto *check = new QLabel(m_subjectSummary);
    check->setPixmap(Icons::pixmap(QStringLiteral("round/check_circle"), QSizeF(22, 22), NoteLook::kAccent, devicePixelRatioF()));
    chosen->addWidget(check);
    column->addWidget(m_subjectSummary);

    QHBoxLayout *tabs = nullptr;
    column->addWidget(sidewaysRow(tabs, page));
    for (const Category &c : kCategories) {
        const QString key = QString::fromLatin1(c.key);
        auto *tab = new QPushButton(categoryLabel(t, key), tabs->parentWidget());
        tab->setObjectName(QStringLiteral("wizardCategory_") + key);
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFont(look.font(13, QFont::Medium));
        connect(tab, &QPushButton::clicked, this, [this, key] {
            // A change of category leaves the chosen subject alone. The summary goes on showing it
            // even when the new category has no tile for it. The tiles are rebuilt before
            // refresh(), which then checks the matching one.
            m_draft.category = key;
            refreshSubjects();
            refresh();
        });
        tabs->addWidget(tab);
        m_categoryTabs.append(tab);
    }
    tabs->addStretch(1);
    column->addWidget(caption(t.noteSelectSubject(), look, page));
    QScrollArea *scroll = transparentScroll(page);
    scroll->setWidgetResizable(true);
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 8);
    m_subjectGrid = new TileGrid(holder);
    m_subjectGrid->setObjectName(QStringLiteral("wizardSubjects"));
    holderColumn->addWidget(m_subjectGrid);
    holderColumn->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    refreshSubjects();
    return page;
}

// Replaces the tiles with those of the draft's category. The new tiles come unchecked, so once the
// wizard is built a caller follows with refresh(); during construction the final refresh() does
// it.
void AddNoteWizard::refreshSubjects()
{
    auto *grid = static_cast<TileGrid *>(m_subjectGrid);
    for (QWidget *old : grid->tiles()) {
        // Hidden at once, because deletion waits for the event loop and the old tiles would
        // otherwise show under the new ones until then.
        old->hide();
        old->deleteLater();
    }
    QList<QWidget *> tiles;
    for (const QString &subject : NoteSubjects::subjectsOf(m_draft.category)) {
        auto *tile = new PickerTile(m_look, SubjectsData::getLocalizedTitle(CurrentTexts::of(this), subject), QString(), grid);
        // The asset path is relative, and ":/" points it to the Qt resources: "math" gives
        // :/assets/icons/subjects/math.svg.
        tile->setIconAsset(QStringLiteral(":/") + NoteSubjects::subjectIconAsset(subject));
        tile->setObjectName(QStringLiteral("wizardSubject_") + subject);
        connect(tile, &QPushButton::clicked, this, [this, subject] {
            Haptics::lightImpact();
            m_draft.subject = subject;
            refresh();
        });
        tiles.append(tile);
    }
    grid->setTiles(tiles);
}

// Rebuilds both lists of rows from the draft, also the one that is not shown. Call it after each
// change to the picked or cloud files, followed by refresh(), which updates what depends on the
// number of files.
void AddNoteWizard::refreshSources()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook &look = m_look;
    // Builds one row for either list; the remove button's name decides which name the row itself
    // gets. The lambda captures by reference and is used just within this call, while the remove
    // function is moved into the connection and outlives it.
    auto fileRow = [&](QWidget *parent, const QString &name, const QString &icon, const QString &removeName,
                       std::function<void()> remove) {
        auto *row = new QWidget(parent);
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: 12px; }")
                               .arg(removeName == QLatin1String("wizardRemoveFile") ? QStringLiteral("wizardPickedFile")
                                                                                   : QStringLiteral("wizardCloudFile"),
                                    rgba(faintFill(look))));
        row->setObjectName(removeName == QLatin1String("wizardRemoveFile") ? QStringLiteral("wizardPickedFile")
                                                                          : QStringLiteral("wizardCloudFile"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 6, 6, 6);
        line->setSpacing(10);
        auto *kind = new QLabel(row);
        kind->setPixmap(Icons::pixmap(icon, QSizeF(22, 22), NoteLook::kAccent, devicePixelRatioF()));
        // Keeps the icon's name readable on the label, since a pixmap does not tell which icon it
        // was made from.
        kind->setProperty("icon", icon);
        line->addWidget(kind);
        auto *label = new ElidedLabel(name, row);
        label->setFont(look.font(14));
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        line->addWidget(label, 1);
        auto *close = new QToolButton(row);
        close->setObjectName(removeName);
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(18, 18), look.dimText(), 2.0)));
        close->setIconSize(QSize(18, 18));
        close->setAccessibleName(t.commonClose());
        connect(close, &QToolButton::clicked, this, std::move(remove));
        line->addWidget(close);
        return row;
    };
    clearLayout(m_pickedRows);
    if (!m_draft.pickedFiles().isEmpty())
        m_pickedRows->addWidget(caption(t.noteFilesSelected(int(m_draft.pickedFiles().size())), look, m_uploadArea));
    for (int i = 0; i < m_draft.pickedFiles().size(); ++i) {
        const QString path = m_draft.pickedFiles().at(i);
        // Takes the part after the last slash and then the part after the last dot:
        // "/home/notes/unit.1.PDF" gives "unit.1.PDF" and "pdf". A name without a dot is looked up
        // whole and normally counts as "docs".
        const QString name = path.section(u'/', -1);
        const QString kind = NoteSubjects::getFileTypeCategory(name.section(u'.', -1).toLower());
        // The handler holds the row's index, which stays right because every removal rebuilds the
        // rows. After removing row 0 of three, the two that remain are made again as 0 and 1.
        m_pickedRows->addWidget(fileRow(m_uploadArea, name, NoteFilesSheet::iconFor(kind), QStringLiteral("wizardRemoveFile"), [this, i] {
            m_draft.removePickedFile(i);
            refreshSources();
            refresh();
        }));
    }
    clearLayout(m_cloudRows);
    if (!m_draft.cloudFiles().isEmpty())
        m_cloudRows->addWidget(caption(t.noteFilesSelected(int(m_draft.cloudFiles().size())), look, m_cloudArea));
    for (int i = 0; i < m_draft.cloudFiles().size(); ++i) {
        m_cloudRows->addWidget(fileRow(m_cloudArea, m_draft.cloudFiles().at(i).originalFilename, QStringLiteral("round/cloud_done"),
                                       QStringLiteral("wizardRemoveCloudFile"), [this, i] {
                                           m_draft.removeCloudFile(i);
                                           refreshSources();
                                           refresh();
                                       }));
    }
}

// Brings the widgets in line with the draft and m_creating without changing either, so it can be
// called after any change. Setting a button checked emits toggled but not clicked, so the click
// handlers are not started from here. It does not create rows or tiles.
void AddNoteWizard::refresh()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook &look = m_look;
    static_cast<StepMarkers *>(m_markers)->setStep(m_draft.step);
    const AddNoteDraft::Mode mode = m_draft.mode();
    const struct { AddNoteDraft::Mode mode; const char *icon; QColor color; } tabLooks[] = {
        {AddNoteDraft::Mode::upload, "round/upload_file", QColor(0xFF38BDF8)},
        {AddNoteDraft::Mode::link, "filled/play_circle", QColor(0xFFF87171)},
        {AddNoteDraft::Mode::cloud, "round/cloud", QColor(0xFF818CF8)},
    };
    for (int i = 0; i < 3; ++i) {
        const bool chosen = mode == tabLooks[i].mode;
        m_modeTabs[i]->setChecked(chosen);
        styleTab(m_modeTabs[i], QString::fromLatin1(tabLooks[i].icon), tabLooks[i].color, chosen, true, look);
    }
    m_uploadArea->setVisible(mode == AddNoteDraft::Mode::upload);
    m_linkArea->setVisible(mode == AddNoteDraft::Mode::link);
    m_cloudArea->setVisible(mode == AddNoteDraft::Mode::cloud);
    // At the draft's limit the target is disabled and drawn faint; removing a file makes it usable
    // again.
    m_pickFiles->setEnabled(m_draft.canPickMore());
    m_linkError->setVisible(m_draft.linkInvalid());
    m_link->setStyleSheet(fieldStyle(look, m_draft.linkInvalid() ? kRed : QColor(Qt::transparent)));
    for (QPushButton *tile : m_languageTiles)
        tile->setChecked(tile->objectName() == QStringLiteral("wizardLanguage_") + m_draft.outputLanguage);
    const NoteLanguage &language = AddNoteDraft::languageOf(m_draft.outputLanguage);
    static_cast<LanguageBadge *>(m_languageBadge)->setLanguage(language);
    m_languageName->setText(language.nativeName);
    m_languageCode->setText(language.code.toUpper());
    for (int i = 0; i < m_categoryTabs.size(); ++i) {
        const bool chosen = m_categoryTabs[i]->objectName() == QStringLiteral("wizardCategory_") + m_draft.category;
        m_categoryTabs[i]->setChecked(chosen);
        styleTab(m_categoryTabs[i], QString::fromLatin1(kCategories[i].icon), kCategories[i].color, chosen, false, look);
    }
    // The cast holds because refreshSubjects fills the grid with PickerTile objects. Without a
    // chosen subject no tile is checked.
    for (QWidget *tile : static_cast<TileGrid *>(m_subjectGrid)->tiles())
        static_cast<QPushButton *>(tile)->setChecked(m_draft.subject &&
                                                     tile->objectName() == QStringLiteral("wizardSubject_") + *m_draft.subject);
    m_subjectSummary->setVisible(m_draft.subject.has_value());
    if (m_draft.subject) {
        const qreal dpr = devicePixelRatioF();
        // Drawn at the screen's real resolution: at a ratio of 2 the picture has 52 by 52 pixels.
        // The ratio is set before painting, so the painter still works in the 26 by 26 coordinates
        // used below.
        QPixmap picture(QSize(26, 26) * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::paintPicture(painter, QRectF(0, 0, 26, 26), QStringLiteral(":/") + NoteSubjects::subjectIconAsset(*m_draft.subject));
        // Ends the painting before the pixmap is handed on, since a pixmap must not be copied
        // while a painter is active on it.
        painter.end();
        m_subjectIcon->setPixmap(picture);
        static_cast<ElidedLabel *>(m_subjectName)->setFullText(SubjectsData::getLocalizedTitle(t, *m_draft.subject));
    }
    const bool spinning = m_draft.step == 2 && m_creating;
    m_footer->setText(spinning ? QString() : (m_draft.step < 2 ? t.noteContinue() : t.noteGenerate()));
    // With the text empty the footer would have no name for a screen reader, so it gets one while
    // the spinner runs. The text must be set first, because the other case reads it back.
    m_footer->setAccessibleName(spinning ? t.noteCreating() : m_footer->text());
    m_footerSpinner->setVisible(spinning);
    const bool enabled = m_draft.canAdvance(m_creating);
    m_footer->setEnabled(enabled);
}

// The spinner and the notice are in no layout, so both are placed by hand whenever the size
// changes. A hidden notice is skipped; showNotice places it when it appears.
void AddNoteWizard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_footerSpinner->move((m_footer->width() - m_footerSpinner->width()) / 2, (m_footer->height() - m_footerSpinner->height()) / 2);
    if (m_notice->isVisibleTo(this))
        placeNotice();
}

void AddNoteWizard::pickFiles()
{
    if (!m_draft.canPickMore())
        return;
    const QString filter = pickerFilter();
    // An installed picker gets the wizard and the same filter that the dialog would. Either way
    // the call returns with the chosen paths, and an empty list means cancelled and leaves the
    // draft as it is.
    const QStringList picked = filePicker() ? filePicker()(this, filter)
                                            : QFileDialog::getOpenFileNames(this, QString(), QString(), filter);
    if (picked.isEmpty())
        return;
    m_draft.addPickedFiles(picked);
    refreshSources();
    refresh();
}

// Opens the cloud picker and waits for its result. The wizard can be destroyed during the wait, so
// the guarded pointer is checked before any member is used.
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
    // The draft keeps just the id, which is sent on creation, and the file name, which the row
    // shows.
    for (const CloudFile &f : files)
        chosen.append({f.fileUgid, f.originalFilename});
    m_draft.chooseCloudFiles(chosen);
    refreshSources();
    refresh();
}

// Expects a step from 0 to 2 and does not ask whether the draft may advance; the footer's handler
// checks that first. With animations off the page changes at once.
void AddNoteWizard::goToStep(int step)
{
    m_draft.step = step;
    m_pages->slideTo(step, Route::animationsEnabled() ? kStepSlideMs : 0);
    refresh();
}

// Creates the note, attaches its sources and closes the page. Waits lie between these parts, so
// the page may be gone after each one: from the first wait on, members are reached through self
// and just after testing it, while the flow itself uses local copies.
QCoro::Task<> AddNoteWizard::handleCreate()
{
    // The flag is set before the first wait, so a second start during the creation ends here and
    // no second note is made.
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
    // Note and exception are kept outside the try block because C++ does not allow co_await inside
    // a catch handler. The handler just stores the exception, and the clean-up that has to wait
    // runs after it.
    std::exception_ptr failure;
    try {
        // An unchosen subject is sent as an empty text, and the title without the spaces around
        // it.
        note = co_await notes.createNote(draft.title.trimmed(), draft.outputLanguage, noteType,
                                         draft.subject.value_or(QString()));
        if (note) {
            // Sends the sources of the current mode alone: files picked for upload stay behind
            // when the user has since switched to a link. A mode without any source makes no
            // second call.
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
            // Starts once the sources are attached, and also when the page has been closed
            // meanwhile, since the note exists either way.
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
    // Reached after a failure and also when createNote answers no note. In both cases the page, if
    // still open, stays on the last step with its draft, and the footer can be pressed again.
    if (failure) {
        if (note) {
            // No empty note is left behind when its sources could not be attached.
            try {
                // Has its own try, because a failing deletion must not replace the first failure,
                // which is the one the notice reports. A note that was never created is not
                // deleted.
                co_await notes.deleteNote(note->noteUgid);
            } catch (...) {
            }
        }
        if (self)
            self->showNotice(localizeServerError(CurrentTexts::of(self), failure, draft.filesSent()));
    }
    // Resets the flag before refreshing, since refresh() reads it to hide the spinner and enable
    // the footer.
    if (self) {
        self->m_creating = false;
        self->refresh();
    }
}

void AddNoteWizard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_look.page());
}
