#pragma once

#include "toolkit/route.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class LibraryDetailsPanel;
class LibraryState;
class QGraphicsOpacityEffect;
class QScrollArea;

// The shared deck library, home tab 0: a language, a category and a subject lead to the shared
// decks of that subject; a deck opens its details, whose add button copies it into the
// learner's decks. The phone layout (chooser, browsing view, deck list) and the tablet layouts
// (three panels in landscape, a compact panel with a subject strip in portrait) show one
// state, so a resize keeps every choice.
class LibraryWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Face { phone, landscape, portrait };

    explicit LibraryWidget(QWidget *parent = nullptr);
    ~LibraryWidget() override;

    LibraryState &state() const { return *m_state; }
    Face face() const { return m_face; }
    // The details shown now, and the waiting view while they load.
    LibraryDetailsPanel *details() const;
    Route *waitingRoute() const { return m_waiting; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Face faceFor(QSize size) const;
    void rebuild();
    // Changes that come together build the page once, on the next turn of the event loop.
    void scheduleRebuild();
    void animate();
    QWidget *buildPhone();
    QWidget *phoneLanguageSection(bool large);
    QWidget *phoneBrowsing();
    QWidget *phoneDeckList();
    QWidget *buildTablet(bool landscape);
    QWidget *tabletLeft(bool compact);
    QWidget *tabletMiddle();
    QWidget *tabletRight();
    QWidget *subjectStrip();

    void tapLanguage(const QString &nameKey);
    void tapSubject(const QString &subject);
    QCoro::Task<> showDetails(QJsonObject item);
    QCoro::Task<> addToHome(QJsonObject item, QJsonObject info, QPointer<Route> detailsRoute);

    LibraryState *m_state;
    Face m_face = Face::phone;
    bool m_rebuildQueued = false;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_chooserLayer;
    QPointer<QWidget> m_browseLayer;
    QPointer<QWidget> m_sections;
    QPointer<QScrollArea> m_browseScroll;
    int m_browseScrollValue = 0;
    QPointer<Route> m_waiting;
    QPointer<Route> m_detailsRoute;
    QPointer<LibraryDetailsPanel> m_details;
};
