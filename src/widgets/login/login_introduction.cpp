/*
 * Hosts the introduction's modules and arranges them for a narrow or a tablet screen. setState()
 * drives it all: it builds the modules for the layout in use, adds or drops the later ones as the
 * phases change, and then positions them. A resize replays the last state through the same path.
 * Texts only reach modules that already exist, so retext() follows each creation. finish() removes
 * the modules for good, since setState() does nothing afterwards.
 */
#include "widgets/login/login_introduction.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "widgets/login/ai_card_generator_animation.h"
#include "widgets/login/animated_branding.h"
#include "widgets/login/device_drawings.h"
#include "widgets/login/entry_art.h"
#include "widgets/login/learning_analytics_animation.h"
#include "widgets/login/spaced_repetition_animation.h"

namespace {

// A widget laid at `top`, `height` tall but drawn at its full height and cut at the bottom.
void place(QWidget *w, double left, double top, double width, double height)
{
    // A negative height is raised to 0 before it reaches the geometry.
    w->setGeometry(QRectF(left, top, width, qMax(0.0, height)).toRect());
    // Under half a pixel the widget is hidden. For an IntroModule this also drops script steps
    // that fall due meanwhile.
    w->setVisible(height > 0.5);
}

} // namespace

LoginIntroduction::LoginIntroduction(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoginIntroduction::setLanguage(const QString &languageCode)
{
    m_language = languageCode;
    m_family = EntryArt::familyFor(languageCode);
    // Modules created later receive m_family in their constructors, so only the present ones need
    // telling.
    for (IntroModule *m : std::initializer_list<IntroModule *>{m_branding, m_spaced, m_analytics, m_card})
        if (m)
            m->setFontFamily(m_family);
    retext();
}

void LoginIntroduction::retext()
{
    // Which modules exist depends on layout and phase, hence the check on each.
    const AppLocalizations &l10n = CurrentTexts::of(this);
    if (m_branding)
        m_branding->setTexts(l10n.appName(), l10n.appMotto());
    if (m_spaced)
        m_spaced->setTexts(l10n.dynamicSpacedRepetition(), l10n.aiAdaptiveLearning(),
                           {l10n.subjectsMath(), l10n.subjectsEnglish(), l10n.subjectsMedicine()});
    if (m_analytics)
        m_analytics->setTexts(l10n.personalizedInsights(), l10n.learnHowYouLearn(),
                              {l10n.dayNightAnalysis(), l10n.visualMemory(), l10n.textFormatting(), l10n.subjectAnalysis()});
    if (m_card)
        m_card->setTexts(l10n.aiCardGenerator(), l10n.aiCardGeneratorSubtitle());
}

void LoginIntroduction::clear()
{
    // Deleting a null pointer does nothing, so modules that were not created need no check.
    for (QWidget *w : std::initializer_list<QWidget *>{m_branding, m_devices, m_spaced, m_analytics, m_card})
        delete w;
}

void LoginIntroduction::finish()
{
    if (m_finished)
        return;
    // From here on setState() returns at once, so a late state or resize cannot build the modules
    // again.
    m_finished = true;
    clear();
}

void LoginIntroduction::build(bool tablet)
{
    clear();
    m_builtTablet = tablet;
    m_branding = new AnimatedBranding(m_family, tablet ? 1.2 : 1.0, this);
    if (tablet) {
        // The same portrait rule as in layoutTablet(), which sets the scale again when the
        // orientation changes.
        const double s = height() > width() ? 1.1 : 1.0;
        // The tablet shows all three together and staggers them by 500 ms. The narrow layout
        // starts with one, and setState() adds the others with no delay, as their phase is then
        // already due.
        m_spaced = new SpacedRepetitionAnimation(3500, m_family, s, this);
        m_analytics = new LearningAnalyticsAnimation(4000, m_family, s, this);
        m_card = new AiCardGeneratorAnimation(4500, m_family, s, this);
    } else {
        m_devices = new DevicesPicture(this);
        m_spaced = new SpacedRepetitionAnimation(5000, m_family, 1.0, this);
    }
    retext();
    // Qt keeps a child added to a visible parent hidden until it is shown, and a hidden module
    // would skip its script steps.
    for (QWidget *w : std::initializer_list<QWidget *>{m_branding, m_devices, m_spaced, m_analytics, m_card})
        if (w)
            w->show();
}

void LoginIntroduction::setState(const State &state)
{
    if (m_finished)
        return;
    m_state = state;
    // Empty until the first build, so the first state always builds; later only a switch of layout
    // does.
    if (!m_builtTablet || *m_builtTablet != state.tablet)
        build(state.tablet);
    if (!state.tablet) {
        // The narrow layout brings each later module in when its phase comes, and drops it after;
        // the analytics finish their fade and rise first rather than vanish halfway.
        const bool third = state.phase3Shown && (!state.phase4Shown || state.phase3FadeOut > 0);
        if (third && !m_analytics) {
            m_analytics = new LearningAnalyticsAnimation(0, m_family, 1.0, this);
            retext();
            m_analytics->show();
        } else if (!third && m_analytics) {
            delete m_analytics;
        }
        // Once created, the card stays until clear() runs.
        if (state.phase4Shown && !m_card) {
            m_card = new AiCardGeneratorAnimation(0, m_family, 1.0, this);
            retext();
            m_card->show();
        }
        layoutNarrow();
    } else {
        layoutTablet();
    }
}

void LoginIntroduction::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the first state there is nothing to lay out.
    if (m_builtTablet && !m_finished)
        setState(m_state);
}

void LoginIntroduction::layoutNarrow()
{
    const double w = width();
    // The phase 2 fade shrinks the space as well as the opacity, so what follows moves up: at 0.5
    // a branding 100 high takes 50, plus 10 of its gap of 20.
    const double f2 = m_state.phase2FadeOut;
    double y = 40;
    const double brandingHeight = m_branding->sizeHint().height();
    m_branding->setOpacity(f2);
    place(m_branding, 0, y, w, brandingHeight * f2);
    y += brandingHeight * f2 + 20 * f2;

    m_devices->setOpacities(m_state.monitor, m_state.tabletPicture, m_state.mobile, f2);
    const QSize devices = m_devices->sizeHint();
    place(m_devices, (w - devices.width()) / 2, y, devices.width(), devices.height() * f2);
    y += devices.height() * f2 + 30;

    // Once phase 4 is shown, this module gives up its space whatever the fade says. With f2 and f3
    // both at 0, y ends at 40 + 30 = 70.
    const double f3 = m_state.phase4Shown ? 0.0 : m_state.phase3FadeOut;
    const QSize spaced = m_spaced->sizeHint();
    m_spaced->setOpacity(f3);
    place(m_spaced, (w - spaced.width()) / 2, y, spaced.width(), spaced.height() * f3);
    y += spaced.height() * f3;

    // The current module sits centred in what is left below.
    auto centred = [&](IntroModule *m, double opacity, double rise) {
        const QSize size = m->sizeHint();
        const double top = y + (height() - y - size.height()) / 2 + rise * size.height();
        m->setOpacity(opacity);
        m->setGeometry(QRectF((w - size.width()) / 2, top, size.width(), size.height()).toRect());
        m->setVisible(opacity > 0);
    };
    if (m_analytics)
        centred(m_analytics, m_state.phase3FadeOut, m_state.phase3SlideUp);
    if (m_card)
        centred(m_card, m_state.phase4FadeOut, 0);
}

void LoginIntroduction::layoutTablet()
{
    const double w = width();
    const double fade = m_state.tabletFadeOut;
    const bool portrait = height() > width();
    const double s = portrait ? 1.1 : 1.0;
    double y = 40;
    const double brandingHeight = m_branding->sizeHint().height();
    m_branding->setOpacity(fade);
    place(m_branding, 0, y, w, brandingHeight);
    y += brandingHeight + 30;

    IntroModule *modules[] = {m_spaced, m_analytics, m_card};
    for (IntroModule *m : modules) {
        // The scale has to be set before the size hints are read below, because they depend on it.
        m->setScale(s);
        m->setOpacity(fade);
    }
    const double left = 40, right = w - 40;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (portrait) {
        for (int i = 0; i < 3; ++i) {
            const QSize size = modules[i]->sizeHint();
            double x = (w - size.width()) / 2;
            // The first at the start side, the last at the end side, each 20 in.
            if (i == 0)
                x = rtl ? right - 20 - size.width() : left + 20;
            else if (i == 2)
                x = rtl ? left + 20 : right - 20 - size.width();
            modules[i]->setGeometry(QRectF(x, y, size.width(), size.height()).toRect());
            y += size.height() + 30;
        }
    } else {
        // Two margins of 40 and two gaps of 20 come off the width: 1000 leaves 880, so each share
        // is about 293. A module wider than its share reaches over it equally on both sides.
        const double share = (right - left - 2 * 20) / 3;
        for (int i = 0; i < 3; ++i) {
            const QSize size = modules[i]->sizeHint();
            // Right to left the slots are counted from the other end, so the first module stands
            // at the right.
            const int slot = rtl ? 2 - i : i;
            const double x = left + slot * (share + 20) + (share - size.width()) / 2;
            modules[i]->setGeometry(QRectF(x, y, size.width(), size.height()).toRect());
        }
    }
}
