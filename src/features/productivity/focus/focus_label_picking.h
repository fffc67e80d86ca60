#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Which label a choice names; none clears the timer's.
struct FocusLabelChoice {
    std::optional<QString> labelUgid;
};

// The focus room's label picker as other rooms open it (the todo editor): the focus screens
// give it when they install.
namespace FocusLabelPicking {

using Picker = std::function<QCoro::Task<std::optional<FocusLabelChoice>>(QWidget *context, std::optional<QString> selectedId)>;

void set(Picker picker);
bool available();
// None when dismissed, or when no picker was given.
QCoro::Task<std::optional<FocusLabelChoice>> pick(QWidget *context, std::optional<QString> selectedId);

} // namespace FocusLabelPicking
