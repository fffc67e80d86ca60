/*
 * Puts the progress page and the success card on the navigator above a wizard, and answers whether
 * that wizard is still up. The lookup in find() is lazy: callers run it first, and it keeps
 * searching until the widget turns out to sit in a route. showProgress() and showSuccess() push a
 * route, and their closing counterparts close it only while it is active, then forget it. Widgets
 * and routes are held through QPointer, so one destroyed elsewhere reads as null here.
 */
#include "features/ai/ui/generation_presenter.h"

#include "features/ai/ui/generating_cards_dialog.h"
#include "features/ai/ui/success_dialog.h"
#include "l10n/current_texts.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[AiGeneration]");

// The progress page: the whole window, and neither the scrim nor Escape closes it.
class FullWindowRoute : public ModalRoute
{
public:
    explicit FullWindowRoute(QWidget *content)
        : ModalRoute(content, false, QColor(Qt::transparent), QString::fromLatin1(kGeneratingRouteName))
    {
    }
    QRect panelRect() const override { return rect(); }

protected:
    void animateIn() override
    {
        runTransition(200, true, [this](double p) { setProgress(p); }, [this] { Q_EMIT entered(); });
    }
    void animateOut(std::function<void()> done) override
    {
        runTransition(150, false, [this](double p) { setProgress(p); }, std::move(done));
    }
};

class WizardPresenter : public GenerationPresenter
{
public:
    explicit WizardPresenter(QWidget *wizard)
        : m_wizard(wizard)
    {
        find();
    }

    // Once a route has been found, its state alone decides, so replacing the wizard widget does
    // not end the request but closing the route does. Before that, the answer is whether the
    // widget still exists.
    bool mounted() const override
    {
        find();
        if (m_inRoute)
            return m_route && m_route->isActive();
        return !m_wizard.isNull();
    }

    // The navigator outlives the wizard's route, so the toast after closing it still shows.
    QObject *context() const override
    {
        find();
        if (m_navigator)
            return m_navigator.data();
        return m_wizard.data();
    }

    const AppLocalizations &texts() const override { return CurrentTexts::of(context()); }

    void showProgress() override
    {
        find();
        // A repeated call while the page's route exists does nothing, so a second page is not
        // stacked on the first.
        if (m_progress || !m_navigator)
            return;
        auto *dialog = new GeneratingCardsDialog;
        m_progressDialog = dialog;
        m_progress = new FullWindowRoute(dialog);
        Detached::start(m_navigator->push(m_progress), kTag);
    }

    void closeProgress() override
    {
        if (m_progress && m_progress->isActive())
            m_progress->close();
        m_progress = nullptr;
    }

    void showSendProgress(qint64 sent, qint64 total) override
    {
        // A total of 0 would make the share undefined, so it is skipped; 512 of 2048 bytes gives
        // 0.25.
        if (m_progressDialog && total > 0)
            m_progressDialog->setSentShare(double(sent) / double(total));
    }

    void showSuccess(std::function<void()> onComplete) override
    {
        find();
        if (!m_navigator)
            return;
        auto *dialog = new SuccessDialog(std::move(onComplete));
        DialogOptions options;
        options.barrierDismissible = false;
        options.name = QString::fromLatin1(kGenerationSuccessRouteName);
        auto *route = new DialogRoute(dialog, options);
        m_success = route;
        Detached::start(m_navigator->push(route), kTag);
    }

    void closeSuccess() override
    {
        if (m_success && m_success->isActive())
            m_success->close();
        m_success = nullptr;
    }

    void closeWizard() override
    {
        if (m_route && m_route->isActive())
            m_route->close();
    }

private:
    // The wizard's route once it has one: a wizard made before it was pushed finds it later.
    void find() const
    {
        // The search ends for good after the first hit. m_route may later turn null while
        // m_inRoute stays true, and mounted() needs that difference to tell a destroyed route from
        // one not found yet.
        if (m_inRoute || !m_wizard)
            return;
        m_route = Route::of(m_wizard);
        m_inRoute = m_route != nullptr;
        // Without a route this falls back to the navigator found from the widget, and the next
        // call searches again.
        m_navigator = m_route && m_route->navigator() ? m_route->navigator() : Navigator::of(m_wizard);
    }

    QPointer<QWidget> m_wizard;
    mutable QPointer<Route> m_route;
    mutable bool m_inRoute = false;
    mutable QPointer<Navigator> m_navigator;
    QPointer<Route> m_progress;
    QPointer<GeneratingCardsDialog> m_progressDialog;
    QPointer<Route> m_success;
};

} // namespace

std::shared_ptr<GenerationPresenter> makeGenerationPresenter(QWidget *wizard)
{
    return std::make_shared<WizardPresenter>(wizard);
}
