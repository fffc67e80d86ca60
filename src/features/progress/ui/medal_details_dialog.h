#pragma once

#include "features/progress/medal_rules.h"

#include <QWidget>

class QLabel;

// One medal up close: a large circle with its picture (in its category's colour when earned,
// dark grey when not), its name and a chip saying whether it is unlocked. It has no buttons;
// a tap outside closes it.
class MedalDetailsDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 300;

    explicit MedalDetailsDialog(Medal medal, QWidget *parent = nullptr);

    const Medal &medal() const { return m_medal; }
    QString name() const;
    QString status() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reread();

    Medal m_medal;
    QLabel *m_name;
    QLabel *m_status;
};

// Opens the dialog over the screen of `context`.
void showMedalDetails(QWidget *context, const Medal &medal);
