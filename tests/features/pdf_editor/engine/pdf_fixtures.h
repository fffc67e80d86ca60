#pragma once

// PDF files made for the engine tests: QPdfWriter draws the pages, libqpdf adds what a
// writer cannot (a rotated page, an outline, a form field, metadata, encryption).

#include <QByteArray>
#include <QList>
#include <QString>

namespace PdfFixtures {

struct Options {
    int pages = 3;
    bool rotateSecond = false;
    bool outlineAndForm = false;
    QString title;
    // Owner password only (opens without one), AES-256.
    bool encrypt = false;
    bool allowAssemble = true;
};

// Page k is (300 + 10k) x (400 + k) points, so a page is known by its width.
QByteArray make(const Options &options);

struct Facts {
    QList<int> widths;
    QList<int> heights;
    QList<int> rotations;
    bool hasOutline = false;
    int formFields = 0;
    QString title;
    bool encrypted = false;
    int encryptionV = 0;
    bool ownerPasswordStillWorks = false;
};

// What libqpdf reads in a file; throws on a file it cannot open.
Facts read(const QByteArray &pdf);

inline const char *ownerPassword() { return "owner-secret"; }

} // namespace PdfFixtures
