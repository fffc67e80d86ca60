#include "screens/language_selection.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/login/entry_art.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Language] ");

// The "translate" mark: a speech bubble with a Latin letter over one with a CJK sign.
class TranslateMark : public QWidget
{
public:
    explicit TranslateMark(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(60, 60);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = EntryArt::kAccent;
        p.setPen(QPen(accent, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 6, 32, 28), 7, 7);
        p.setBrush(Colors::withOpacity(accent, 0.18));
        p.drawRoundedRect(QRectF(24, 24, 32, 28), 7, 7);
        QFont f;
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent);
        p.drawText(QRectF(4, 6, 32, 28), Qt::AlignCenter, QStringLiteral("文"));
        p.drawText(QRectF(24, 24, 32, 28), Qt::AlignCenter, QStringLiteral("A"));
    }
};

} // namespace

LanguageRow::LanguageRow(QString code, QString name, QWidget *parent)
    : QAbstractButton(parent)
    , m_code(std::move(code))
{
    setText(name);
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    const bool rtl = LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode());
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

QSize LanguageRow::sizeHint() const
{
    return QSize(320, 14 + 24 + 14 + 1);
}

void LanguageRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor accent = EntryArt::kAccent;
    const QRectF area = rect();
    if (selected)
        p.fillRect(area, Colors::withOpacity(accent, 0.15));
    else if (underMouse())
        p.fillRect(area, QColor(255, 255, 255, 8));
    p.fillRect(QRectF(0, area.bottom(), area.width(), 1), QColor(255, 255, 255, 13));

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto place = [&](double startOffset, double width) {
        return rtl ? area.right() - startOffset - width : area.left() + startOffset;
    };
    const double centreY = area.center().y();
    const QRectF circle(place(20, 22), centreY - 11, 22, 22);
    p.setPen(QPen(selected ? accent : QColor(255, 255, 255, 77), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QRectF(circle.center().x() - 6, circle.center().y() - 6, 12, 12));
    }

    // The name is drawn in its own language's family, so Arabic and Persian get theirs.
    p.setFont(EntryArt::font(m_code, 16, selected ? QFont::DemiBold : QFont::Normal));
    p.setPen(selected ? accent : QColor(Qt::white));
    const double textStart = 20 + 22 + 16;
    const double textWidth = area.width() - textStart - 20 - (selected ? 28 : 0);
    const QRectF textBox(place(textStart, textWidth), area.top(), textWidth, area.height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());

    if (selected) {
        const QRectF check(place(area.width() - 20 - 20, 20), centreY - 10, 20, 20);
        QPainterPath tick;
        tick.moveTo(check.left() + 3.5, check.top() + 10.5);
        tick.lineTo(check.left() + 8, check.top() + 15);
        tick.lineTo(check.left() + 16.5, check.top() + 5.5);
        p.setPen(QPen(accent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

LanguageSelectionScreen::LanguageSelectionScreen(QWidget *parent, std::optional<QString> deviceLanguage)
    : QWidget(parent)
    , m_skip(new QPushButton(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_continue(new QPushButton(this))
{
    m_defaultLanguage = preselectedLanguage(deviceLanguage.value_or(QLocale::system().name()));
    m_selected = m_defaultLanguage;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 20);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(16, 0, 16, 0);
    top->addStretch();
    top->addWidget(m_skip);
    column->addLayout(top);
    m_skip->setProperty("tavoraRole", QStringLiteral("plain"));
    m_skip->setCursor(Qt::PointingHandCursor);
    m_skip->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,0.7); background: transparent; border: none;"
                                         " padding: 6px 10px; } QPushButton:hover { color: white; }"));
    connect(m_skip, &QPushButton::clicked, this, [this] { continueWith(m_defaultLanguage); });

    column->addSpacing(20);
    auto *mark = new TranslateMark(this);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    for (QLabel *label : {m_title, m_subtitle}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); background: transparent;"));
    column->addWidget(m_title);
    column->addSpacing(8);
    column->addWidget(m_subtitle);
    column->addSpacing(30);

    // The panel: at most 450 wide, centred, its list scrolling inside it.
    auto *panelRow = new QHBoxLayout;
    panelRow->setContentsMargins(20, 0, 20, 0);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("languagePanel"));
    panel->setMaximumWidth(450);
    panel->setStyleSheet(QStringLiteral("#languagePanel { background: rgba(255,255,255,0.05);"
                                        " border: 1px solid rgba(255,255,255,0.1); border-radius: 16px; }"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 8px 2px; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,0.2); border-radius: 2px; min-height: 30px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 8, 0, 8);
    rows->setSpacing(0);
    for (const auto &[code, name] : LocaleProvider::supportedLanguages()) {
        auto *row = new LanguageRow(code, name, list);
        row->setChecked(code == m_selected);
        connect(row, &LanguageRow::clicked, this, [this, code = code] { select(code); });
        rows->addWidget(row);
        m_rows << row;
    }
    rows->addStretch();
    scroll->setWidget(list);
    panelLayout->addWidget(scroll);
    panelRow->addWidget(panel);
    column->addLayout(panelRow, 1);

    column->addSpacing(20);
    m_continue->setProperty("tavoraRole", QStringLiteral("plain"));
    m_continue->setCursor(Qt::PointingHandCursor);
    m_continue->setMaximumWidth(300);
    m_continue->setMinimumWidth(200);
    m_continue->setFixedHeight(50);
    m_continue->setStyleSheet(QStringLiteral(
        "QPushButton { background: #61E4DC; color: #00123E; border: none; border-radius: 25px; padding: 0 24px;"
        " min-height: 50px; max-height: 50px; }"
        "QPushButton:hover { background: #7BEAE3; } QPushButton:pressed { background: #4FCFC7; }"
        "QPushButton:disabled { background: rgba(158,158,158,0.3); color: rgba(0,18,62,0.5); }"));
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    bottom->addWidget(m_continue);
    column->addLayout(bottom);
    column->setAlignment(bottom, Qt::AlignHCenter);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        if (!m_selected.isEmpty())
            continueWith(m_selected);
    });

    Appearance::follow(this, [this] { reread(); });
    reread();
}

QString LanguageSelectionScreen::preselectedLanguage(const QString &deviceLanguage)
{
    QString code = AppLocale::fromTag(deviceLanguage).languageCode();
    if (code == QLatin1String("nb") || code == QLatin1String("nn"))
        code = QStringLiteral("no");
    for (const auto &language : LocaleProvider::supportedLanguages())
        if (language.first == code)
            return code;
    return QStringLiteral("en");
}

void LanguageSelectionScreen::reread()
{
    const QString language = LocaleProvider::currentLanguageCode();
    const AppLocalizations &l10n = CurrentTexts::of(this);
    m_skip->setText(l10n.commonSkip());
    m_title->setText(l10n.languageSelectTitle());
    m_subtitle->setText(l10n.languageSelectSubtitle());
    m_continue->setText(l10n.commonContinue());
    m_skip->setFont(EntryArt::font(language, 14, QFont::Normal));
    m_title->setFont(EntryArt::font(language, 24, QFont::Bold));
    m_subtitle->setFont(EntryArt::font(language, 14, QFont::Normal));
    m_continue->setFont(EntryArt::font(language, 16, QFont::DemiBold));
    m_continue->setEnabled(!m_selected.isEmpty());
    const Qt::LayoutDirection direction = LocaleProvider::isRtlLanguage(language) ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(direction);
    for (LanguageRow *row : m_rows)
        row->setLayoutDirection(direction);
}

void LanguageSelectionScreen::select(const QString &code)
{
    m_selected = code;
    for (LanguageRow *row : m_rows)
        row->setChecked(row->code() == code);
    m_continue->setEnabled(true);
    update();
}

void LanguageSelectionScreen::continueWith(QString code)
{
    QPointer<LanguageSelectionScreen> self(this);
    Detached::start([](QPointer<LanguageSelectionScreen> screen, QString chosen) -> QCoro::Task<> {
        co_await AppState::get<LocaleProvider>().setLocale(chosen);
        Preferences::instance().setBool(QStringLiteral("language_selected"), true);
        Preferences::instance().setString(QStringLiteral("ai_language"), chosen);
        if (!screen)
            co_return;
        Detached::start(NamedRoutes::replace(screen, QStringLiteral("login")), kTag);
    }(self, std::move(code)),
                    kTag);
}

void LanguageSelectionScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EntryArt::paintBackground(p, rect());
}
