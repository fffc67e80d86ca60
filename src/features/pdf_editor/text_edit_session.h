#pragma once

#include <QString>

#include <optional>

// The text note being written: an existing note's id (none for a new one), its page, its place
// as page fractions and the text it started with.
struct TextEditSession {
    std::optional<QString> annotationUgid;
    int page = 1;
    double x = 0;
    double y = 0;
    QString text;
};
