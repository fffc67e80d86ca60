#include "features/notebooks/note.h"

QCoro::Task<> NoteProvider::refreshAll()
{
    co_return;
}

void NoteProvider::resetForLogout()
{
    Q_EMIT changed();
}
