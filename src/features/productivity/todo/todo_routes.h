#pragma once

// What the todo lists offer other rooms, by name: no room includes the todo screens.
namespace TodoRoutes {

// The todo page as a page of its own, with a back button (NamedRoutes).
inline constexpr const char *screen = "todoScreen";
// The todo page as a body inside another room's page (NamedModules); `Request::onOpen`, when
// given, is the header's calendar action.
inline constexpr const char *embedded = "todoScreenEmbedded";
// The task editor over the asking screen (NamedRoutes): takes `todoUgid` and answers one of
// the results below as an int, or nothing. The caller completes, skips or deletes; the editor
// saves the fields itself and starts a focus session itself.
inline constexpr const char *editor = "todoEditor";
inline constexpr const char *argTodoUgid = "todoUgid";
inline constexpr int editorDeleted = 0;
inline constexpr int editorFocus = 1;
inline constexpr int editorCompleted = 2;
inline constexpr int editorSkipped = 3;
// The quick-add sheet (NamedRoutes): takes `listUgid` (absent: the default list).
inline constexpr const char *quickAdd = "todoQuickAdd";
inline constexpr const char *argListUgid = "listUgid";
// The dashboard's card (NamedModules); `Request::onOpen` shows where the page lives.
inline constexpr const char *homeCard = "todoHomeCard";
// The marker beside a task whose same-named focus timer runs or is paused (NamedModules):
// takes `title` and `size`; none when no such timer does (it hides itself once none does).
inline constexpr const char *focusDot = "todoFocusDot";
inline constexpr const char *argTitle = "title";
inline constexpr const char *argSize = "size";

} // namespace TodoRoutes
