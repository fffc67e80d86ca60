// Linked into the widget tests only, the ones that open web pages.
#if defined(__SANITIZE_ADDRESS__)
// Qt WebEngine's own Chromium code frees some objects with another size than it allocated
// them with when a page closes; that check cannot be narrowed to its library.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
