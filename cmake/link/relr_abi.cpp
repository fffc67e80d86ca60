// Linked into every program and module when lld packs the relative relocations (cmake/Link.cmake).
// glibc refuses a packed table unless the file asks for the GLIBC_ABI_DT_RELR version, which
// ld.bfd adds by itself and lld does not: a reference to libc's symbol of that version adds it.
extern "C" const char tavoraRelrAbi __asm__("GLIBC_ABI_DT_RELR");
__asm__(".symver GLIBC_ABI_DT_RELR, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
// Retained: nothing reads it, and a link that drops unused sections would drop the reference.
[[gnu::used, gnu::retain]] static const void *const tavoraRelrAbiReference = &tavoraRelrAbi;
