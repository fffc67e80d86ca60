#pragma once

#include "features/pdf_editor/pdf_editor_screen_state.h"

// Puts the editor's state where the user's editing would have left it, for the save tests.
struct PdfEditorStateProbe {
    static void edit(PdfEditorScreenState &s, QList<PdfAnnotation> list)
    {
        s._loading = false;
        s._annotations = std::move(list);
        ++s._annotationsGeneration;
        s._dirty = true;
    }
    static void annotationsUnavailable(PdfEditorScreenState &s) { s._annotationsUnavailable = true; }
    static void changePages(PdfEditorScreenState &s, QByteArray bytes)
    {
        s._pdfBytes = std::move(bytes);
        s._contentChanged = true;
        s._dirty = true;
    }
};
