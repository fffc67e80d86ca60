#pragma once

#include "models/folder.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;

// A folder chip of the tablet deck panel (dot, name, count, pencil), or its show-all chip
// without a folder. A tap selects; a long press, a secondary click or the pencil edits. A chip
// whose selection changed takes its new look over 200 ms from where it was.
class TabletFolderChip : public QWidget
{
public:
    static constexpr int kLookMs = 200;

    TabletFolderChip(std::optional<Folder> folder, const QString &label, bool selected, bool wasSelected, const QFont &font,
                     std::function<void()> onSelect, std::function<void()> onEdit, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QRect editRect() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString countText() const;

    std::optional<Folder> m_folder;
    QString m_label;
    bool m_selected;
    std::function<void()> m_onSelect;
    std::function<void()> m_onEdit;
    AnimationController *m_look;
    QTimer m_hold;
    bool m_held = false;
};
