#include "features/study/ui/study_panel.h"

#include "toolkit/animation_controller.h"
#include "toolkit/curves.h"

#include <QWidget>

StudyPanelController::StudyPanelController(QWidget *owner)
    : QObject(owner)
    , m_slide(new AnimationController(owner, 300))
{
    m_slide->setValue(1.0);
}

double StudyPanelController::value() const
{
    return m_slide->value();
}

void StudyPanelController::reset()
{
    m_slide->setValue(1.0);
    m_answerVisible = false;
}

void StudyPanelController::_onDragStart(double globalY)
{
    m_slide->stop();
    if (m_gestureLock == GestureLockType::horizontal)
        return;
    _startGestureLock(GestureLockType::vertical);
    m_isDragging = true;
    m_dragStartY = globalY;
    m_dragStartValue = value();
}

void StudyPanelController::_onDragUpdate(double globalY)
{
    if (!m_isDragging || m_gestureLock != GestureLockType::vertical || m_panelTravel <= 0)
        return;
    m_slide->setValue(PanelRules::dragged(m_dragStartValue, globalY - m_dragStartY, m_panelTravel, value()));
}

void StudyPanelController::_onDragEnd(std::optional<double> velocity)
{
    _settlePanel(velocity.value_or(0));
}

void StudyPanelController::_settlePanel(double velocity)
{
    m_isDragging = false;
    _releaseGestureLock();
    const double p = value();
    const PanelRules::Settle s = PanelRules::settle(velocity, p, m_openPosition);
    m_openPosition = s.openPosition;
    if (s.target != p)
        m_slide->animateTo(s.target, PanelRules::kSettleMs, Curves::easeOutCubic());
    m_answerVisible = s.visible;
}

void StudyPanelController::_onAnswerPull(double distance)
{
    if (m_panelTravel <= 0)
        return;
    m_slide->setValue(PanelRules::pulled(value(), distance, m_panelTravel));
}

void StudyPanelController::_toggleAnswerView()
{
    double target;
    if (m_answerVisible) {
        m_answerVisible = false;
        target = 1;
    } else {
        m_answerVisible = true;
        target = m_openPosition;
    }
    m_slide->animateTo(target, PanelRules::kSettleMs, Curves::easeOutCubic());
}
