/*
 * Returns freed heap memory under glibc; elsewhere release() does nothing.
 */
#include "platform/free_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreeHeap {

void release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace FreeHeap
