#pragma once

#include <QString>

// The keys that take the drive one folder up: Ctrl with "[" (by the key, by where the key
// sits, scan code 34 on X11, or by the character it types) or with Up, and Alt with Left. Only
// a fresh key press counts, never a repeat or a release.
namespace CloudBackShortcut {

static constexpr quint32 kBracketLeftScanCode = 34;

struct KeyFacts {
    bool press = true;
    bool repeat = false;
    int key = 0;
    quint32 nativeScanCode = 0;
    QString text;
    bool alt = false;
    bool ctrl = false;
};

bool matches(const KeyFacts &facts);

} // namespace CloudBackShortcut
