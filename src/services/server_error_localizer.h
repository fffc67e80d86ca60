#pragma once

#include <QString>

#include <exception>

class AppLocalizations;

// Turns the server's English sentences about uploads and notes into the catalogue's sentence
// in the user's language, with the file name and numbers taken from the server's text; any
// other error keeps its own text. `filesSent` is how many files the failed request carried.
QString localizeServerError(const AppLocalizations &localizations, const std::exception &error, int filesSent = 0);
QString localizeServerError(const AppLocalizations &localizations, std::exception_ptr error, int filesSent = 0);
