#pragma once

class LocaleProvider;

// Stands in for the text actions until they arrive: binding only remembers the language.
class TextActionsService
{
public:
    static void bind(LocaleProvider &locale);
    static LocaleProvider *boundLocale();
    // Opens a section the native panel asked for; with no panel nothing is ever pending.
    static void _openPending();
};
