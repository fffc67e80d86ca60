# How programs and modules are linked.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TAVORA_HAS_LLD)
set(TAVORA_STARTUP_ORDER "${CMAKE_SOURCE_DIR}/cmake/link/startup.order")

if(TAVORA_HAS_LLD AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  # Debug test programs carry so much debug information that ld.bfd takes several times as long.
  add_link_options(-fuse-ld=lld)
elseif(TAVORA_HAS_LLD)
  # The code the app runs from launch to home's resting state, placed together in the order
  # scripts/startup-order recorded: scattered, it faults in most of .text, 64 KB at a time.
  # Names that left the code since are skipped.
  add_compile_options(-ffunction-sections)
  set(TAVORA_LINK_ORDERED ON)
  add_link_options(-fuse-ld=lld "LINKER:--symbol-ordering-file=${TAVORA_STARTUP_ORDER}"
                   LINKER:--no-warn-symbol-ordering)
  # No --gc-sections: with the start laid out together it saves some 0.1 MB resident, and it
  # drops Qt's version tag, which stops the app loading against an older Qt.

  # The loader looks each symbol up library by library, in the program's order of needed
  # libraries, and most lookups at start (the platform plugin's and Qt's own among them) end
  # in Qt's base, the C and C++ runtimes or SQLite. Named first, each lookup passes fewer
  # libraries on its way: about a millisecond of a start. A program that does not use one
  # still goes without it. Not in the sanitizer builds, whose runtime must come first.
  add_link_options("LINKER:--push-state,--as-needed"
                   $<TARGET_LINKER_FILE:Qt6::Core> $<TARGET_LINKER_FILE:Qt6::Gui> $<TARGET_LINKER_FILE:Qt6::Widgets>
                   -l:libc.so.6 -l:libstdc++.so.6 -lsqlite3 -l:libm.so.6
                   "LINKER:--pop-state")

  # Relative relocations packed into a bitmap: the app's table of some twenty thousand entries
  # shrinks to a few kilobytes. Every program and module then names the glibc version that
  # reads the bitmap (link/relr_abi.cpp). The static libraries archive a copy too; defining
  # nothing, it is never taken from them.
  add_link_options(LINKER:--pack-dyn-relocs=relr)
  add_library(tavora_relr_abi OBJECT cmake/link/relr_abi.cpp)
  set_target_properties(tavora_relr_abi PROPERTIES AUTOMOC OFF)
  link_libraries(tavora_relr_abi)
else()
  # Without lld: ld.bfd cannot order symbols; it packs the relative relocations and adds the
  # version by itself.
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" TAVORA_HAS_PACKED_RELOCS)
  if(TAVORA_HAS_PACKED_RELOCS)
    add_link_options(LINKER:-z,pack-relative-relocs)
  endif()
endif()
