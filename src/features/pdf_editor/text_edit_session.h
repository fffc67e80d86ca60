#pragma once

#include <QString>

// A text note being written: a new one (with the identifier it will get) or an existing one
// opened again. The page layer shows the editor in its place.
struct TextEditSession {
    QString annotationUgid;
    int pageNumber = 1;
    double x = 0;
    double y = 0;
    QString startText;
};
