#pragma once

#include <QString>

// Folders of their own (mode 0700, made exclusively) under the app's private temporary folder,
// for files the drive writes before it hands them on, such as voice recordings. Kept small
// so the drag exports' base can take its place once both live in one helper.
namespace PrivateTempFolder {

// "<temporary>/<prefix>XXXXXX", new and empty; "" when it could not be made.
QString make(const QString &prefix);
// Removes a folder make() gave, with what is left in it; links inside go, never their targets.
void remove(const QString &folder);

} // namespace PrivateTempFolder
