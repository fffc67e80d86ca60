#pragma once

#include "l10n/app_locale.h"

#include <QString>

#include <stdexcept>

// The error type of the localisation layer.
class LocalizationError : public std::runtime_error
{
public:
    explicit LocalizationError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// lookupAppLocalizations was asked for a language the app has no catalogue for.
class UnsupportedLocaleError : public LocalizationError
{
public:
    explicit UnsupportedLocaleError(const AppLocale &locale);
    AppLocale locale;
};

// AppLocalizations::of found no localisation scope above the object it was given.
class MissingLocalizationsError : public LocalizationError
{
public:
    MissingLocalizationsError();
};
