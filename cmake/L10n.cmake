# The message catalogue is data (src/l10n/<family>/<language>.json); tools/l10n_gen.py checks it
# and writes the catalogue classes into the build tree. A defect in the data fails the build
# with the file and key named.
set(TAVORA_L10N_LANGUAGES ar de el en es fa fr it ja ko nl no ru sv tr zh)
set(TAVORA_L10N_DATA_DIR "${PROJECT_SOURCE_DIR}/src/l10n")
set(TAVORA_L10N_GENERATOR "${PROJECT_SOURCE_DIR}/tools/l10n_gen.py")
set(TAVORA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
set(TAVORA_L10N_TEST_DIR "${CMAKE_BINARY_DIR}/generated/tests")
set(TAVORA_L10N_TEST_SOURCES "${TAVORA_L10N_TEST_DIR}/l10n_catalogue_table.h"
                             "${TAVORA_L10N_TEST_DIR}/l10n_catalogue_table.cpp")

# Call once, in the directory that defines tavora_core. Sets TAVORA_L10N_SOURCES in the
# caller's scope and defines the target tavora_l10n, which also writes the tests' message
# table (TAVORA_L10N_TEST_SOURCES, known everywhere).
function(tavora_l10n_generate)
  file(GLOB_RECURSE data CONFIGURE_DEPENDS "${TAVORA_L10N_DATA_DIR}/*.json")
  set(out "${TAVORA_GENERATED_DIR}/l10n")
  set(sources "${out}/app_localizations.h" "${out}/app_localizations.cpp")
  foreach(code IN LISTS TAVORA_L10N_LANGUAGES)
    list(APPEND sources "${out}/app_localizations_${code}.h" "${out}/app_localizations_${code}.cpp")
  endforeach()
  set(test_sources ${TAVORA_L10N_TEST_SOURCES})
  set(review "${CMAKE_BINARY_DIR}/l10n_review.html" "${CMAKE_BINARY_DIR}/l10n_review.tsv")
  set(stamp "${TAVORA_GENERATED_DIR}/l10n.stamp")
  # The generator rewrites only files whose content changed; the stamp carries the timestamp.
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS ${sources} ${test_sources} ${review}
    COMMAND "${Python3_EXECUTABLE}" "${TAVORA_L10N_GENERATOR}"
            --src "${TAVORA_L10N_DATA_DIR}" --out "${TAVORA_GENERATED_DIR}"
            --test-out "${TAVORA_L10N_TEST_DIR}" --review-dir "${CMAKE_BINARY_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${TAVORA_L10N_GENERATOR}" ${data}
    COMMENT "Checking and generating the message catalogue"
    VERBATIM)
  add_custom_target(tavora_l10n DEPENDS "${stamp}")
  # Each language's texts stay its own: the linker would otherwise keep one copy of a text
  # shared with the rest of the program in whichever language came first, and every screen's
  # literals would read the pages of languages not shown.
  foreach(code IN LISTS TAVORA_L10N_LANGUAGES)
    set_source_files_properties("${out}/app_localizations_${code}.cpp" PROPERTIES COMPILE_OPTIONS -fno-merge-constants)
  endforeach()
  set(TAVORA_L10N_SOURCES ${sources} PARENT_SCOPE)
endfunction()
