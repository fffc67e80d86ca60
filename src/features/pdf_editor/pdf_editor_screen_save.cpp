#include "features/pdf_editor/pdf_editor_screen_state.h"

// Saving to the server or the offline queue, and the upload of a local file.

QCoro::Task<> PdfEditorScreenState::_save()
{
    co_return;
}

QCoro::Task<> PdfEditorScreenState::_queueSave(CloudFile file, std::optional<QString> stagedPdf,
                                               QString stagedAnnotations, QList<PdfAnnotation> list)
{
    Q_UNUSED(file);
    Q_UNUSED(stagedPdf);
    Q_UNUSED(stagedAnnotations);
    Q_UNUSED(list);
    co_return;
}

QCoro::Task<> PdfEditorScreenState::_uploadToCloud()
{
    co_return;
}
