#include "features/decks/ui/deck_module_stand_ins.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/named_modules.h"
#include "widgets/common/stand_in_page.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The study and test session: Escape ends it, which runs the opener's callback and closes the host.
class SessionStandIn : public StandInPage
{
public:
    SessionStandIn(const NamedModules::Request &request, const QString &title)
        : StandInPage(QStringLiteral("round/school"), title)
        , m_onClose(request.onClose)
        , m_closeHost(request.closeHost)
    {
        setFocusPolicy(Qt::StrongFocus);
        QTimer::singleShot(0, this, [this] { setFocus(); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Escape) {
            StandInPage::keyPressEvent(event);
            return;
        }
        m_onClose();
        m_closeHost();
    }

private:
    std::function<void()> m_onClose;
    std::function<void()> m_closeHost;
};

// The card editor: saving an edited card reports it 100 ms later, which closes the host;
// saving a new card keeps the editor open for the next one.
class CardEditorStandIn : public StandInPage
{
public:
    CardEditorStandIn(const NamedModules::Request &request, const QString &title, const QString &save)
        : StandInPage(QStringLiteral("round/edit_note"), title)
        , m_editing(request.args.contains(QStringLiteral("cardTop")))
        , m_onClose(request.onClose)
        , m_closeHost(request.closeHost)
    {
        auto *button = new QPushButton(save, this);
        button->setObjectName(QStringLiteral("save"));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(40);
        qobject_cast<QVBoxLayout *>(layout())->insertWidget(layout()->count() - 1, button, 0, Qt::AlignHCenter);
        connect(button, &QPushButton::clicked, this, [this] {
            if (!m_editing)
                return;
            QTimer::singleShot(100, this, [this] {
                m_onClose();
                m_closeHost();
            });
        });
    }

private:
    bool m_editing;
    std::function<void()> m_onClose;
    std::function<void()> m_closeHost;
};

// A module that shows the deck's title under its name once the host has looked it up.
void showDeckTitle(QWidget *body, const QVariantMap &args)
{
    if (auto *page = qobject_cast<StandInPage *>(body))
        page->setNote(args.value(QStringLiteral("title")).toString());
}

} // namespace

namespace DeckModuleStandIns {

void add()
{
    NamedModules::add(QStringLiteral("main"), [](const NamedModules::Request &r) -> QWidget * {
        const AppLocalizations &t = CurrentTexts::of(r.host);
        const QString mode = r.args.value(QStringLiteral("mode")).toString();
        const bool study = mode.isEmpty() || mode == QLatin1String("Study");
        return new SessionStandIn(r, study ? t.boxStudy() : t.boxStart());
    });
    NamedModules::add(QStringLiteral("review"), [](const NamedModules::Request &r) -> QWidget * {
        // The review setup is a whole screen of its own: its back button closes only the host's page.
        return new StandInPage(QStringLiteral("filled/style"), CurrentTexts::of(r.host).boxReviewAll(), true);
    });
    NamedModules::add(QStringLiteral("manage"), [](const NamedModules::Request &r) -> QWidget * {
        return new StandInPage(QStringLiteral("round/checklist"), CurrentTexts::of(r.host).boxManageYourBox());
    });
    NamedModules::add(QStringLiteral("addedit"), [](const NamedModules::Request &r) -> QWidget * {
        const AppLocalizations &t = CurrentTexts::of(r.host);
        return new CardEditorStandIn(r, t.boxAddCards(), t.commonSave());
    });
    NamedModules::add(
        QStringLiteral("ai_pdf"),
        [](const NamedModules::Request &r) -> QWidget * {
            auto *page = new StandInPage(QStringLiteral("filled/history_edu"), CurrentTexts::of(r.host).generateFromFile());
            showDeckTitle(page, r.args);
            return page;
        },
        showDeckTitle);
}

} // namespace DeckModuleStandIns
