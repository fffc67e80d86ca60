#include "features/notebooks/note_service.h"

QCoro::Task<> NoteService::syncNotes()
{
    co_return;
}

QCoro::Task<> NoteService::syncAllContent(Progress)
{
    co_return;
}
