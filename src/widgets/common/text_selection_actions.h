#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QObject;
class QWidget;

// What selected text can be sent to from a PDF page or a preview: the four text actions and
// the settings page. A run goes to the runner the text-actions room puts in place; with none
// it is only logged.
namespace TextSelectionActions {

inline const QStringList kActions{QStringLiteral("explain"), QStringLiteral("translate"), QStringLiteral("makeCards"),
                                  QStringLiteral("makeCard")};

// The label of an action in the context's language.
QString labelOf(QWidget *context, const QString &action);
// Entries for a context menu: the four actions in order, then settings. Each reads the text
// through `selectedText` when chosen, calls `closeMenu`, then runs.
QList<QAction *> menuItems(QWidget *context, std::function<void()> closeMenu, std::function<QString()> selectedText,
                           QObject *parent);
// Trims the text and shows the action for it; blank text does nothing.
void run(QWidget *context, const QString &action, const QString &text);
void openSettings(QWidget *context);

using Runner = std::function<void(QWidget *context, const QString &action, const QString &text)>;
void setRunner(Runner runner);
void reset();

} // namespace TextSelectionActions
