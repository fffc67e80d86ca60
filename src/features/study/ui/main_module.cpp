/*
 * Runs the page of a card session: it shows the view that fits the session state and passes taps,
 * keys and swipes on to that state. A change in the state leads to rebuild, which compares a key
 * naming the wanted view with the one on show and swaps the whole content only when they differ.
 * Card faces are cached by index and side and parked under a hidden widget during a swap, so they
 * outlive the view that showed them. Buttons and keys swipe through a shared controller, and the
 * card's callbacks then report back to the state. Closing is final: once the flag is set,
 * rebuilds, keys and new edits are turned away.
 */
#include "features/study/ui/main_module.h"

#include "features/study/card_record.h"
#include "features/study/image_cache_utils.h"
#include "features/study/main_module_state.h"
#include "features/study/parsed_card.h"
#include "features/study/session_keys.h"
#include "features/study/star_path.h"
#include "features/study/tts_utils.h"
#include "features/study/ui/ai_tutor_dialog.h"
#include "features/study/ui/answer_pull_handoff.h"
#include "features/study/ui/audio_utils.h"
#include "features/study/ui/card_text.h"
#include "widgets/common/confetti.h"
#include "features/study/ui/dialog_image_utils.h"
#include "features/study/ui/flying_star_overlay.h"
#include "features/study/ui/hint_overlay_builder.h"
#include "features/study/ui/report_dialog.h"
#include "features/study/ui/stable_image_widget.h"
#include "features/study/ui/study_look.h"
#include "features/study/ui/study_panel.h"
#include "features/study/ui/study_toolbar.h"
#include "features/study/ui/study_view_builder.h"
#include "features/study/ui/swipe_card.h"
#include "features/study/ui/test_view_builder.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "widgets/common/ai_markdown_text.h"
#include "widgets/common/focus_ring.h"
#include "widgets/common/icon_text_button.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[MainModule] ");

// Reads a card side stored as JSON text. Anything that is not a JSON object, such as plain text,
// an array or an empty string, gives nullopt, and the callers then open no dialog.
std::optional<QJsonObject> sideObject(const QString &side)
{
    const QJsonDocument doc = QJsonDocument::fromJson(side.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

// The read-aloud and tutor buttons, the same in the study and the test view; the back side
// reads aloud only where the deck says so.
template<typename Actions>
void readAloudAndTutor(Actions &actions, QPointer<MainModule> self, bool readsBack)
{
    actions.speakFront = [self] {
        if (self)
            self->_handleTtsButtonTap();
    };
    if (readsBack)
        actions.speakBack = [self] {
            if (self)
                self->_handleTtsBackButtonTap();
        };
    actions.aiTutor = [self] {
        if (self)
            self->_handleAiTutorTap();
    };
}

// Equal stretches above and below keep the child in the middle. The layout makes the box the
// child's parent; the box itself has no parent until rebuild adds it to the page.
QWidget *centred(QWidget *child)
{
    auto *box = new StudyPaperBackground;
    auto *layout = new QVBoxLayout(box);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch();
    return box;
}

QFont cardFont(double size)
{
    return StudyLook::font(size);
}

} // namespace

// The order matters here: the stash must exist before the first rebuild builds faces into it, and
// the signals are connected before start() so that nothing it emits is missed.
MainModule::MainModule(QString boxUgid, QString boxTheme, QString mode, std::function<void()> onClose, std::function<void()> closeHost,
                       QWidget *parent)
    : QWidget(parent)
    , m_state(new MainModuleState(boxUgid, boxTheme, mode, this))
    , m_onClose(std::move(onClose))
    , m_closeHost(std::move(closeHost))
    , m_swipe(new SwipeCardController(this))
    , m_progress(new ProgressValue(this))
    , m_confetti(new ConfettiController(this, 3000))
    , m_panel(new StudyPanelController(this))
    , m_stash(new QWidget(this))
{
    setObjectName(QStringLiteral("mainModule"));
    // The page takes the keys itself; the controls a learner tabs to show a ring.
    setFocusPolicy(Qt::StrongFocus);
    setProperty("noFocusRing", true);
    // Children of a hidden widget are not drawn, so parked faces stay out of sight.
    m_stash->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QPointer<MainModule> self(this);
    connect(m_state, &MainModuleState::changed, this, &MainModule::rebuild);
    connect(m_state, &MainModuleState::cardsLoaded, this, [this] {
        // Faces are cached by card index, and after a load the same index can mean another card,
        // so both caches are emptied. The pointers are QPointers because a face can be destroyed
        // elsewhere, which leaves a null entry behind.
        for (auto *faces : {&m_frontFaces, &m_backFaces}) {
            for (const QPointer<QWidget> &w : std::as_const(*faces))
                if (w)
                    w->deleteLater();
            faces->clear();
        }
        m_panel->reset();
        // An empty key equals no view's key, so the next rebuild swaps the view even where the new
        // key would read the same as the old one.
        m_key.clear();
    });
    connect(m_state, &MainModuleState::advanced, this, [this] {
        const int current = m_state->currentIndex();
        for (auto *faces : {&m_frontFaces, &m_backFaces})
            for (auto it = faces->begin(); it != faces->end();) {
                // Going from card 4 to card 5 drops the faces of 4 and keeps the front of 5, which
                // may already have been built as the peek under 4.
                if (it.key() < current) {
                    if (it.value())
                        it.value()->deleteLater();
                    // erase returns the entry after the removed one, so this branch must not step
                    // the iterator again.
                    it = faces->erase(it);
                } else {
                    ++it;
                }
            }
        // The progress value is shared by all cards; without this the finished drag of the last
        // card would carry over to the next one and its hint.
        m_progress->setValue(0);
    });
    connect(m_state, &MainModuleState::upcomingImage, this, [this](const QString &image, const QByteArray &bytes) {
        StableImageWidget::provider(image, bytes, 300, devicePixelRatioF());
    });
    connect(m_state, &MainModuleState::answerSound, this, [this](bool know) {
        Detached::start(know ? AudioUtils::playCorrectSound(this, m_state->mode()) : AudioUtils::playIncorrectSound(this, m_state->mode()),
                        kTag);
    });
    connect(m_state, &MainModuleState::completionSound, this, [] { Detached::start(AudioUtils::playCompletionSound(), kTag); });
    connect(m_state, &MainModuleState::starRequested, this, [this](bool know, QPointF at) {
        // The star layer is made with the first test view, so it may not exist yet.
        if (m_stars)
            m_stars->showStar(know, at);
    });
    connect(m_state, &MainModuleState::choiceStarRequested, this, [this](bool know) {
        // The origin is worked out in this page's coordinates and mapped to the screen before it
        // is handed over.
        if (m_stars)
            m_stars->showStar(know, mapToGlobal(StarPath::choiceOrigin(QSizeF(size())).toPoint()));
    });
    connect(m_state, &MainModuleState::reportRequested, this, &MainModule::showReport);
    connect(m_state, &MainModuleState::closeRequested, this, &MainModule::close);

    // Installed on the application, so the page sees a key press before the widget that has the
    // focus does.
    qApp->installEventFilter(this);
    Detached::start(AudioUtils::initSoundPlayer(), kTag);
    Detached::start(TtsUtils::initTts([self] {
                        if (self)
                            self->refreshSpeechButtons();
                    }),
                    kTag);
    // Puts up a first view before the session starts, so the page already has content when the
    // state begins to report changes.
    rebuild();
    m_state->start();
}

MainModule::~MainModule()
{
    // close() may have removed the filter already; Qt ignores a second removal.
    qApp->removeEventFilter(this);
    AudioUtils::dispose();
    TtsUtils::dispose();
}

// Looked up each time instead of kept, because a swap replaces the view and the card in it. Null
// when the view on show holds no swipe card.
SwipeCard *MainModule::swipeCard() const
{
    return m_content ? m_content->findChild<SwipeCard *>() : nullptr;
}

// Names what the view depends on, with the cases in the same order as in buildView. A new piece of
// state that changes how a view is built has to be added here, or rebuild will keep the old view.
// Turning the card is left out on purpose of the key: it is handled in place, since a new view
// would cut the card off in the middle of its turn.
QString MainModule::viewKey() const
{
    const MainModuleState &s = *m_state;
    if (s.isLoading())
        return s.reportShown() ? QStringLiteral("empty") : QStringLiteral("spinner");
    if (s.savingPrevious())
        return QStringLiteral("saving");
    if (s.cards().isEmpty())
        return QStringLiteral("none");
    // For example study_2_5_20: load 2, card index 5, 20 cards.
    if (s.isStudy())
        return QStringLiteral("study_%1_%2_%3").arg(s.loadGeneration()).arg(s.currentIndex()).arg(s.cards().size());
    // For example test_1_3_0_-1_0_1: load 1, card index 3, not finishing, no option chosen, not
    // answered, back side read aloud. The third number is 1 while finishing and 2 once the report
    // is shown.
    return QStringLiteral("test_%1_%2_%3_%4_%5_%6")
        .arg(s.loadGeneration())
        .arg(s.currentIndex())
        .arg(s.isFinishing() ? (s.reportShown() ? 2 : 1) : 0)
        .arg(s.selectedOption().value_or(-1))
        .arg(s.optionAnswered())
        .arg(s.showBackCardTts());
}

// Qt deletes a widget together with its parent, so the cached faces must leave the old view before
// it goes. Faces already in the stash are skipped.
void MainModule::stashFaces()
{
    for (auto *faces : {&m_frontFaces, &m_backFaces})
        for (const QPointer<QWidget> &w : std::as_const(*faces))
            if (w && w->parentWidget() != m_stash) {
                w->hide();
                w->setParent(m_stash);
            }
}

void MainModule::rebuild()
{
    // After close() the host is taking the page away, so late signals must not build another view.
    if (m_closing)
        return;
    const QString key = viewKey();
    if (key == m_key && m_content) {
        // Same card: the swipe hint follows the turn and goes after the first swipe, in place.
        if (SwipeCard *card = swipeCard())
            if (auto *hint = card->findChild<SwipeHintOverlay *>()) {
                hint->setFlipped(m_state->showingBack());
                hint->setVisible(!m_state->swipeHintSeen());
            }
        refreshSpeechButtons();
        return;
    }
    m_key = key;
    // This has to come before the old view is dropped, and before buildView asks for the same
    // faces again.
    stashFaces();
    if (m_content) {
        // The old view may be the one calling (a button, the card's fly-out): it goes later.
        m_content->hide();
        // Without a parent the old view is out of the layout and of findChild at once, though it
        // lives on until the event loop deletes it.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = buildView();
    layout()->addWidget(m_content);
    m_content->show();
    // A widget added later lies on top of its siblings, so the new view would cover the star
    // layer.
    if (m_stars)
        m_stars->raise();
    keepKeys();
}

// Gives the keyboard back to the page after a swap, unless the learner has tabbed to a control or
// another route is on top.
void MainModule::keepKeys()
{
    QWidget *focused = QApplication::focusWidget();
    // m_chosenFocus is set only by Tab and Shift+Tab, so a control that got the focus by a click
    // does not keep it here.
    if (focused && focused == m_chosenFocus && focused->isVisible())
        return;
    Route *route = Route::of(this);
    if (m_closing || !route || !route->isCurrent() || !isVisible())
        return;
    setFocus(Qt::OtherFocusReason);
}

// The rebuild in the constructor ran while the page was still hidden, when keepKeys takes no
// focus, so it is asked again here. The page may also be shown without a route, hence the check.
void MainModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (Route *route = Route::of(this))
        FocusRing::attach(route);
    keepKeys();
}

// Builds the view for the present state and records its kind in m_view. The early returns matter:
// the code below them reads the current card and relies on a loaded, non-empty list. rebuild puts
// the returned widget into the page's layout.
QWidget *MainModule::buildView()
{
    const MainModuleState &s = *m_state;
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = StudyLook::papercraft();
    // The layer stays up only over a test with loaded cards. A reload in the middle of a test
    // hides it, and the end of this method shows it again once the cards are back.
    if (m_stars && !(s.isTest() && !s.isLoading() && !s.savingPrevious() && !s.cards().isEmpty()))
        m_stars->hide();
    if (s.isLoading()) {
        if (s.reportShown()) {
            m_view = View::empty;
            return new StudyPaperBackground;
        }
        m_view = View::spinner;
        auto *spinner = new StudySpinner(paper ? StudyLook::brown : StudyLook::teal, 36, 3);
        spinner->setObjectName(QStringLiteral("loadingSpinner"));
        return centred(spinner);
    }
    if (s.savingPrevious()) {
        m_view = View::savingPrevious;
        return savingPreviousView();
    }
    if (s.cards().isEmpty()) {
        m_view = View::noCards;
        auto *label = new QLabel(t.cardNoCardsAvailable());
        label->setObjectName(QStringLiteral("noCards"));
        // Left on its default, QLabel would guess whether the text is rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(cardFont(16));
        label->setStyleSheet(paper ? QStringLiteral("color:#4E342E;") : QStringLiteral("color:white;"));
        return centred(label);
    }
    QPointer<MainModule> self(this);
    if (s.isStudy()) {
        m_view = View::study;
        StudyViewBuilder::Actions actions;
        actions.edit = [self](QString top, QString bottom) {
            if (self)
                self->_openEditCard(top, bottom);
        };
        actions.toggle = [self] {
            if (self)
                self->m_panel->_toggleAnswerView();
        };
        actions.setIndex = [self](int index) {
            if (self)
                self->m_state->moveToCard(index);
        };
        readAloudAndTutor(actions, self, s.showBackCardTts());
        actions.colorsChanged = [self](QStringList colors) {
            if (self)
                self->m_state->_handleColorTagChanged(colors);
        };
        const int i = s.currentIndex();
        // Both sides are fetched at once, since the panel holds question and answer together.
        QWidget *question = _studyFace(i, false);
        QWidget *answer = _studyFace(i, true);
        // The offsets kept across panel moves are this card's; a side that cannot be read has
        // no scrolling area.
        m_panel->setCardIndex(i);
        m_panel->questionScroll().attach(qobject_cast<QAbstractScrollArea *>(question));
        m_panel->verticalAnswerScroll().attach(qobject_cast<QAbstractScrollArea *>(answer));
        // The one answer widget is attached twice, because the panel keeps a separate scroll
        // position for its vertical and its horizontal layout. The cast gives null for a face that
        // is not a scroll area.
        m_panel->horizontalAnswerScroll().attach(qobject_cast<QAbstractScrollArea *>(answer));
        return StudyViewBuilder::buildStudyView(this, m_panel, i, s.cards(), s.boxTheme(), question, answer, actions);
    }
    m_view = View::test;
    TestViewBuilder::Actions actions;
    readAloudAndTutor(actions, self, s.showBackCardTts());
    // The button does not answer by itself: it swipes through the same controller as the keys, and
    // the card's onCommit and onFlyOutComplete then tell the state.
    actions.know = [self] {
        if (self)
            self->m_swipe->swipe(true);
    };
    actions.dontKnow = [self] {
        if (self)
            self->m_swipe->swipe(false);
    };
    const ParsedCard *parsed = s.currentParsed();
    if (parsed && parsed->isOptionsCard()) {
        // Copied into the callback, because the pointer leads into the state's list, which may be
        // replaced while the view is still up.
        const QString explanation = parsed->explanation();
        actions.reveal = [self, explanation] {
            if (self)
                self->_showMcqAnswerSheet(explanation);
        };
        // While the session is finishing the options get no tap handler, so this view cannot send
        // another answer for the last card.
        if (!s.isFinishing()) {
            const int correct = parsed->correctOption();
            actions.optionTap = [self, correct](int index) {
                if (self)
                    self->m_state->_handleMcqOptionTap(index, correct);
            };
        }
    }
    QWidget *view = TestViewBuilder::buildTestView(this, s.currentIndex(), s.cards(), s.boxTheme(), buildTestArea(), actions,
                                                   s.optionAnswered(), parsed ? parsed->optionsSide : std::nullopt, s.selectedOption());
    // One star layer for the whole test, above every card's view, so stars outlive the card.
    if (!m_stars) {
        m_stars = new FlyingStarOverlay(nullptr, this);
        // The layer covers the whole page and would otherwise take the clicks meant for the card
        // and buttons below.
        m_stars->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The layer is in no layout, so its size is set by hand, here and in resizeEvent.
        m_stars->setGeometry(rect());
    }
    m_stars->show();
    m_stars->raise();
    return view;
}

// Builds the middle of the test view: the swipe card, or a spinner while the session finishes, or
// an empty widget once the report is up. It indexes the parsed cards unchecked, so the current
// index must be in range; buildView has already turned away an empty list.
QWidget *MainModule::buildTestArea()
{
    const MainModuleState &s = *m_state;
    if (s.isFinishing()) {
        if (s.reportShown())
            return new QWidget;
        auto *spinner = new StudySpinner(StudyLook::papercraft() ? StudyLook::brown : StudyLook::teal, 36, 3);
        spinner->setObjectName(QStringLiteral("finishingSpinner"));
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        return box;
    }
    const int i = s.currentIndex();
    const QList<ParsedCard> &parsed = s.parsedCards();
    const bool options = parsed[i].isOptionsCard();
    // A card shows through from below only when both it and the current one are swiped, not
    // answered by options. The size test must come before parsed[i + 1]: with 10 cards and i = 9,
    // 10 < 10 is false and nothing past the end is read.
    const bool peek = !options && i + 1 < parsed.size() && !parsed[i + 1].isOptionsCard();
    QPointer<MainModule> self(this);
    SwipeCard::Params params;
    params.front = _cardFace(i, false);
    // The back is handed over as a function, so its face is built when the card asks for it and
    // not along with the front.
    params.back = [self, i]() -> QWidget * { return self ? self->_cardFace(i, true) : nullptr; };
    params.peek = peek ? _cardFace(i + 1, false) : nullptr;
    // A hint already seen is ruled out here, which is why the builder is told false for dismissed.
    if (!options && !s.swipeHintSeen())
        params.overlay = HintOverlayBuilder::buildSwipeHintOverlay(this, false, s.showingBack(), m_progress);
    params.controller = m_swipe;
    params.progress = m_progress;
    // An options card is answered by tapping an option, so swiping is switched off for it.
    params.enabled = !options;
    params.isPapercraft = StudyLook::papercraft();
    params.flightParent = this;
    params.knowLabel = CurrentTexts::of(this).hintIKnow();
    params.dontKnowLabel = CurrentTexts::of(this).hintIDontKnow();
    // The answer is reported in two steps: the state hears of it at the commit, and is told to
    // advance only when the card has flown out. Advancing at the commit would replace the view
    // during the flight.
    params.onCommit = [self](bool know, QPointF star) {
        if (self)
            self->m_state->_onSwipeCommit(know, star);
    };
    params.onFlyOutComplete = [self](bool) {
        if (self)
            self->m_state->_advanceCard();
    };
    params.onFlipChanged = [self](bool flipped) {
        if (self)
            self->m_state->setShowingBack(flipped);
    };
    auto *card = new SwipeCard(std::move(params));
    card->setProperty("swipeKey", QStringLiteral("swipe_%1_%2").arg(s.loadGeneration()).arg(i));
    return card;
}

// Returns the cached face or builds it. A cached face that has been destroyed reads as null and is
// built again. The peek of card 4 is thus the very widget that later serves as the front of card
// 5.
QWidget *MainModule::_cardFace(int index, bool back)
{
    auto &faces = back ? m_backFaces : m_frontFaces;
    if (QWidget *face = faces.value(index))
        return face;
    const ParsedCard &card = m_state->parsedCards().at(index);
    const std::optional<QString> image = back ? card.backImage : card.frontImage;
    const QString text = back ? card.backText : card.frontText;
    QPointer<MainModule> self(this);
    auto onImageTap = [self](const QByteArray &bytes) {
        if (self)
            Detached::start(DialogImageUtils::showFullScreenImage(self, bytes), kTag);
    };
    QWidget *content = ContentBuilder::buildTestCardContent(this, m_state->boxUgid(), index, image, onImageTap, text);
    QWidget *face = TestViewBuilder::buildCardFace(
        this, content, image.has_value(), text.size() > TestViewBuilder::kLongText, back,
        [self] {
            // The tap opens whichever side is showing at that moment, not the index and side this
            // face was built for; the text dialog below works the same way.
            if (self)
                self->_showExpandedImageDialog();
        },
        [self] {
            if (self)
                self->_showExpandedTextDialog();
        });
    face->setObjectName(QStringLiteral("card_face_%1_%2").arg(index).arg(back ? QStringLiteral("back") : QStringLiteral("front")));
    // The stash owns the face until a view takes it, so a face that is never shown still goes with
    // the page.
    face->setParent(m_stash);
    faces.insert(index, face);
    // Counts real builds only; a face from the cache returns earlier.
    ++m_faceBuilds;
    return face;
}

// Keeps the faces of the card and its neighbours, so at index 7 those of 6, 7 and 8 stay. The test
// view drops all earlier cards, but study can move back as well as forward. buildView asks for
// front and back with the same index, so the second call finds nothing more to trim.
QWidget *MainModule::_studyFace(int index, bool back)
{
    for (auto *faces : {&m_frontFaces, &m_backFaces})
        for (auto it = faces->begin(); it != faces->end();) {
            if (std::abs(it.key() - index) > 1) {
                if (it.value())
                    it.value()->deleteLater();
                it = faces->erase(it);
            } else {
                ++it;
            }
        }
    auto &faces = back ? m_backFaces : m_frontFaces;
    if (QWidget *face = faces.value(index))
        return face;
    const QJsonObject &card = m_state->cards().at(index);
    QPointer<MainModule> self(this);
    auto onImageTap = [self](const QByteArray &bytes) {
        if (self)
            Detached::start(DialogImageUtils::showFullScreenImage(self, bytes), kTag);
    };
    QWidget *face;
    if (!back) {
        face = CardContentBuilder::buildStudyQuestionContent(this, CardRecord::top(card), index, m_state->boxUgid(), onImageTap);
    } else {
        // The answer is wrapped so that pulling on it can move the panel; the question needs no
        // such link and is used as it is.
        QWidget *content = CardContentBuilder::buildStudyAnswerContent(this, CardRecord::bottom(card), index, m_state->boxUgid(), onImageTap);
        face = new AnswerPullHandoff(
            [self](double d) {
                if (self)
                    self->m_panel->_onAnswerPull(d);
            },
            [self](double v) {
                if (self)
                    self->m_panel->_settlePanel(v);
            },
            content);
    }
    face->setObjectName(QStringLiteral("study_face_%1_%2").arg(index).arg(back ? QStringLiteral("back") : QStringLiteral("front")));
    face->setParent(m_stash);
    faces.insert(index, face);
    ++m_faceBuilds;
    return face;
}

// Shown as long as the state reports that an earlier session is still being saved. Retry asks the
// state to reload, and the view is replaced when the view key changes.
QWidget *MainModule::savingPreviousView()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = StudyLook::papercraft();
    auto *box = new StudyPaperBackground;
    box->setObjectName(QStringLiteral("savingPrevious"));
    auto *layout = new QVBoxLayout(box);
    layout->addStretch();
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/cloud_upload"), QSizeF(44, 44), paper ? StudyLook::brownMid : QColor(Qt::white),
                                  devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(t.testSavingPrevious());
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(cardFont(16));
    text->setStyleSheet(paper ? QStringLiteral("color:#4E342E;") : QStringLiteral("color:white;"));
    layout->addSpacing(12);
    layout->addWidget(text);
    layout->addSpacing(16);
    auto *retry = new IconTextButton(t.commonRetry());
    retry->setObjectName(QStringLiteral("retry"));
    retry->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/refresh"), QSizeF(18, 18), Qt::white, devicePixelRatioF())));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setMinimumHeight(40);
    retry->setStyleSheet(paper ? QStringLiteral("QPushButton{background:#6D4C41;color:white;border:none;border-radius:20px;padding:0 20px;}")
                               : QStringLiteral("QPushButton{background:#9F7DFF;color:white;border:none;border-radius:20px;padding:0 20px;}"));
    QPointer<MainModule> self(this);
    connect(retry, &QPushButton::clicked, this, [self] {
        if (self)
            self->m_state->reload();
    });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    return box;
}

// Finds the button by name, because a swap brings a new toolbar. Speech callbacks can come before
// the first view is built, hence the check for content. Only the front button changes its look.
void MainModule::refreshSpeechButtons()
{
    if (!m_content)
        return;
    const bool speaking = TtsUtils::isSpeaking();
    if (auto *button = m_content->findChild<ToolbarButton *>(QStringLiteral("speakFront")))
        button->setLook(speaking ? QStringLiteral("round/stop") : QStringLiteral("round/volume_up"), speaking);
}

// The stored text of the side facing up, or an empty string without a current card, which the
// dialogs then turn away as not being a JSON object.
QString MainModule::shownSide() const
{
    const QJsonObject *card = m_state->currentCard();
    if (!card)
        return {};
    return m_state->showingBack() ? CardRecord::bottom(*card) : CardRecord::top(*card);
}

void MainModule::_handleTtsButtonTap()
{
    speakSide(CardRecord::top);
}

void MainModule::_handleTtsBackButtonTap()
{
    speakSide(CardRecord::bottom);
}

// Takes the reader for a side instead of its text, so the card is looked up at the time of the
// tap. The callback is guarded, since speech can outlast the page.
void MainModule::speakSide(QString (*side)(const QJsonObject &))
{
    const QJsonObject *card = m_state->currentCard();
    if (!card)
        return;
    QPointer<MainModule> self(this);
    Detached::start(TtsUtils::speakText(side(*card), m_state->boxTheme(),
                                        [self] {
                                            if (self)
                                                self->refreshSpeechButtons();
                                        }),
                    kTag);
}

void MainModule::_handleAiTutorTap()
{
    const QJsonObject *card = m_state->currentCard();
    const QString bottom = card ? CardRecord::bottom(*card) : QString();
    const QString top = card ? CardRecord::top(*card) : QString();
    // The bottom goes before the top. Both are strings, so swapping them would still compile.
    Detached::start(AiTutorDialog::show(m_state->boxTheme(), bottom, top, this, AppLanguage::current()), kTag);
}

// Shows a choice card's explanation in a sheet from the bottom edge, as tall as the text needs but
// at most 60% of the window; longer text scrolls.
void MainModule::_showMcqAnswerSheet(const QString &text)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("explanationSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 12, 20, 20);
    auto *handle = new QWidget;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background:rgba(127,127,127,0.5);border-radius:2px;"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    TextStyle style;
    style.fontSize = 16;
    style.height = 1.6;
    AiMarkdownText *view = CardText::make(text, false, QColor(0xFF4E342E), CardText::resolve(style, QColor(0xFF4E342E), StudyLook::papercraft()));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(view);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    layout->addWidget(scroll, 1);
    // The 80 makes room for the handle and the margins. In a window 900 high the limit is 540: a
    // text 200 high gives a minimum of 280, while one 700 high gives 540, the same as the maximum.
    sheet->setMinimumHeight(std::min(int(0.6 * (window() ? window()->height() : 800)), view->heightForWidth(360) + 80));
    sheet->setMaximumHeight(int(0.6 * (window() ? window()->height() : 800)));
    SheetOptions options;
    options.name = QStringLiteral("explanation");
    options.backgroundColor = StudyLook::papercraft() ? QColor(0xFFFAF8F3) : QColor(0xFF1E293B);
    Detached::start(showModalBottomSheet(this, sheet, options), kTag);
}

// Opens the text of the side on show in a larger dialog. A side that is not a JSON object, or has
// no text, opens nothing.
void MainModule::_showExpandedTextDialog()
{
    const std::optional<QJsonObject> side = sideObject(shownSide());
    if (!side)
        return;
    const QString text = side->value(QStringLiteral("text")).toString();
    if (text.isEmpty())
        return;
    const bool paper = StudyLook::papercraft();
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("expandedText"));
    // The rule names the dialog by its id, so the background and the rounding do not spread to the
    // widgets inside.
    dialog->setStyleSheet(paper ? QStringLiteral("#expandedText{background:#FAF8F3;border-radius:20px;}")
                                : QStringLiteral("#expandedText{background:#1E293B;border-radius:20px;}"));
    // Makes the plain widget paint the background given in its style sheet.
    dialog->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 8, 16, 16);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeExpanded"));
    close->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(22, 22), paper ? StudyLook::brownMid : QColor(Qt::white),
                                       devicePixelRatioF())));
    close->setAutoRaise(true);
    close->setToolTip(CurrentTexts::of(this).commonClose());
    layout->addWidget(close, 0, Qt::AlignRight);
    TextStyle style;
    style.fontSize = 18;
    style.height = 1.6;
    AiMarkdownText *view = CardText::make(text, false, QColor(0xFF4E342E), CardText::resolve(style, QColor(0xFF4E342E), paper));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(view);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    layout->addWidget(scroll, 1);
    const int maxHeight = int(0.8 * (window() ? window()->height() : 800));
    // Leaves 32 px of the window free: 400 wide gives a dialog of 368, and from 592 on it stays at
    // 560.
    const int width = std::min(560, (window() ? window()->width() : 400) - 32);
    dialog->setFixedWidth(width);
    // The text is measured at width - 32, what the 16 px margins on both sides leave it. A text
    // 300 high gives 380 with the close button's row; in a window 1000 high the dialog stops at
    // 800 and the text scrolls.
    dialog->setFixedHeight(std::min(maxHeight, view->heightForWidth(width - 32) + 80));
    DialogOptions options;
    options.name = QStringLiteral("expanded_text");
    connect(close, &QToolButton::clicked, dialog, [dialog] {
        // The route is looked up at the click, because the dialog is handed to showAppDialog only
        // after this connection is made.
        if (Route *route = Route::of(dialog))
            route->close();
    });
    Detached::start(showAppDialog(this, dialog, options), kTag);
}

// Opens the picture of the side on show. Cached bytes open at once; otherwise they are fetched
// first, and a failed fetch opens nothing.
void MainModule::_showExpandedImageDialog()
{
    const std::optional<QJsonObject> side = sideObject(shownSide());
    if (!side)
        return;
    const QJsonValue value = side->value(QStringLiteral("image"));
    if (!value.isString() || value.toString().isEmpty())
        return;
    const QString image = value.toString();
    if (const std::optional<QByteArray> bytes = ImageCacheUtils::cached(image)) {
        Detached::start(DialogImageUtils::showFullScreenImage(this, *bytes), kTag);
        return;
    }
    QPointer<MainModule> self(this);
    // A coroutine lambda must take its values as parameters: they are copied into the coroutine's
    // frame, while captures stay in the lambda object, which is gone when this method returns and
    // the fetch is still waiting.
    auto open = [](QPointer<MainModule> self, QString image, QString boxUgid) -> QCoro::Task<> {
        const std::optional<QByteArray> bytes = co_await ImageCacheUtils::fetchImage(image, boxUgid);
        // The page may have been destroyed while the fetch was waiting.
        if (!self || !bytes)
            co_return;
        co_await DialogImageUtils::showFullScreenImage(self, *bytes);
    };
    Detached::start(open(self, image, m_state->boxUgid()), kTag);
}

// Opens the editor for the current card. Each side is chosen on its own: where the card carries a
// server text, that is edited, even if it is empty, and otherwise the text passed in by the view.
void MainModule::_openEditCard(const QString &cardTop, const QString &cardBottom)
{
    const QJsonObject *card = m_state->currentCard();
    if (m_closing || !card)
        return;
    const QString top = card->contains(CardRecord::kServerTop) ? CardRecord::serverTop(*card) : cardTop;
    const QString bottom = card->contains(CardRecord::kServerBottom) ? CardRecord::serverBottom(*card) : cardBottom;
    QPointer<MainModule> self(this);
    auto edit = [](QPointer<MainModule> self, QString boxUgid, QString boxTheme, QString top, QString bottom, QString ugid) -> QCoro::Task<> {
        co_await DialogImageUtils::openEditCard(self, boxUgid, boxTheme, top, bottom, ugid, [] {});
        // The editor closed, saved or not: the session reloads and keeps its place, and goes
        // on with the card as written here when the server cannot be reached.
        if (self && !self->m_closing)
            self->m_state->reloadAfterEdit(ugid);
    };
    // The id and texts are copied out now, since the card pointer leads into the state's list and
    // may not outlast the wait for the editor.
    Detached::start(edit(self, m_state->boxUgid(), m_state->boxTheme(), top, bottom, CardRecord::ugid(*card)), kTag);
}

// Closing the report ends the session through the state, which can then ask this page to close.
void MainModule::showReport(const QJsonArray &report, const ReportValues &)
{
    QPointer<MainModule> self(this);
    // This runs as a slot, and Qt does not support exceptions passing through a signal, so a
    // failure goes to the state as a message instead.
    try {
        m_report = ReportDialog::showReport(this, report, m_confetti, [self] {
            if (self)
                self->m_state->closeSession();
        });
    } catch (const std::exception &e) {
        m_state->reportFailed(QString::fromUtf8(e.what()));
    }
}

// Runs once, however often it is called. m_onClose is skipped when runOnClose is false, but the
// host is asked to close either way.
void MainModule::close(bool runOnClose)
{
    if (m_closing)
        return;
    // Set before the callbacks, so that a call from them back into this page finds it closing.
    m_closing = true;
    qApp->removeEventFilter(this);
    if (runOnClose && m_onClose)
        m_onClose();
    // The host comes last because it may take the page down; no member is touched after it.
    if (m_closeHost)
        m_closeHost();
}

void MainModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_stars)
        m_stars->setGeometry(rect());
}

// Does two jobs for the whole application: it notes which widget was reached by Tab, for keepKeys,
// and turns key presses into session actions. Returning false lets an event go on to its widget,
// returning true ends it here.
bool MainModule::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            m_chosenFocus = static_cast<QWidget *>(watched);
        return false;
    }
    // Qt also passes key events through window objects that are not widgets; skipping those keeps
    // one press from acting twice.
    if (event->type() != QEvent::KeyPress || m_closing || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key held down counts once, otherwise it could answer one card after another.
    if (key->isAutoRepeat())
        return false;
    // Only while this page is the topmost one; a dialog or sheet above it keeps the keys.
    Route *route = Route::of(this);
    Navigator *navigator = route ? Navigator::of(this) : nullptr;
    if (!route || !navigator || !navigator->isCurrent(route) || !isVisible())
        return false;
    // The filter also sees the keys of other windows of the application.
    if (static_cast<QWidget *>(watched)->window() != window())
        return false;
    // The state decides what the key means and handles some of it itself. Swipes and flips come
    // back as actions, because they have to move the card on show.
    const SessionKeys::Action action = m_state->_handleKeyEvent(key->key());
    switch (action) {
    case SessionKeys::Action::notHandled:
        return false;
    case SessionKeys::Action::swipeKnow:
        m_swipe->swipe(true);
        break;
    case SessionKeys::Action::swipeDontKnow:
        m_swipe->swipe(false);
        break;
    case SessionKeys::Action::flip:
        m_swipe->flip();
        break;
    // The state has already dealt with these actions, but the key still counts as used.
    default:
        break;
    }
    // Stops the key here, so the focused button does not react to it as well.
    return true;
}
