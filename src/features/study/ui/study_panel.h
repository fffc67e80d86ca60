#pragma once

#include "features/study/panel_rules.h"
#include "features/study/ui/scroll_position_utils.h"

#include <QObject>
#include <QPointer>

class AnimationController;
class QWidget;

// The study answer panel's state and handlers: its place p (the slide value, 1 lowered), the
// travel H, the drag, the open place, the answer-visible flag and the gesture lock. The
// session screen owns one; the study view reports to it and follows its value.
class StudyPanelController : public QObject
{
    Q_OBJECT
public:
    explicit StudyPanelController(QWidget *owner);

    AnimationController *slide() const { return m_slide; }
    double value() const;
    double panelTravel() const { return m_panelTravel; }
    bool isDragging() const { return m_isDragging; }
    double openPosition() const { return m_openPosition; }
    bool answerVisible() const { return m_answerVisible; }
    GestureLockType gestureLock() const { return m_gestureLock; }

    // Stored without a rebuild on every layout pass of the card area.
    void setPanelTravel(double height) { m_panelTravel = height; }
    // A freshly loaded card list: lowered and hidden.
    void reset();

    // The session's three scrolling areas and its card index, which key the kept offsets.
    ScrollController &questionScroll() { return m_questionScroll; }
    ScrollController &verticalAnswerScroll() { return m_verticalAnswerScroll; }
    ScrollController &horizontalAnswerScroll() { return m_horizontalAnswerScroll; }
    void setCardIndex(int index) { m_cardIndex = index; }

    void _onDragStart(double globalY);
    void _onDragUpdate(double globalY);
    void _onDragEnd(std::optional<double> velocity);
    void _settlePanel(double velocity);
    void _onAnswerPull(double distance);
    void _toggleAnswerView();
    void _startGestureLock(GestureLockType type) { m_gestureLock = type; }
    void _releaseGestureLock() { m_gestureLock = GestureLockType::none; }

private:
    void saveScrollPositions();
    void restoreScrollPositions(bool withAnswer, double p);

    AnimationController *m_slide;
    double m_panelTravel = 0;
    double m_dragStartY = 0;
    double m_dragStartValue = 0;
    bool m_isDragging = false;
    double m_openPosition = PanelRules::kDefaultOpen;
    bool m_answerVisible = false;
    GestureLockType m_gestureLock = GestureLockType::none;
    ScrollController m_questionScroll;
    ScrollController m_verticalAnswerScroll;
    ScrollController m_horizontalAnswerScroll;
    int m_cardIndex = 0;
};
