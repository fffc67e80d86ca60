# The app's font families, embedded as Qt resources under :/fonts, a folder per family. Screens
# ask for fixed family names, so files whose authors named them differently are copied under the
# app's name (only the naming table changes). Sources: Debian's fonts-noto-core and fonts-roboto and the npm packages pinned in
# third_party/package-lock.json. Each family's licence goes along under :/fonts/licenses.
function(tavora_add_fonts target)
  # Debian's own interpreter carries Debian's python3-fonttools.
  find_program(TAVORA_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT TAVORA_FONT_PYTHON)
    set(TAVORA_FONT_PYTHON "${Python3_EXECUTABLE}")
  endif()
  execute_process(COMMAND "${TAVORA_FONT_PYTHON}" -c "import fontTools"
                  RESULT_VARIABLE _ft_missing OUTPUT_QUIET ERROR_QUIET)
  if(_ft_missing)
    message(FATAL_ERROR "fontTools is missing for ${TAVORA_FONT_PYTHON} (Debian package python3-fonttools)")
  endif()

  set(gen "${CMAKE_CURRENT_BINARY_DIR}/fonts")
  set(script "${CMAKE_SOURCE_DIR}/cmake/rename_font_family.py")
  set(expo "${TAVORA_NODE_MODULES}/@expo-google-fonts")
  set(noto "/usr/share/fonts/truetype/noto")
  set(outputs "")

  # rename: FAMILY SOURCE OUTPUT-NAME; copy: SOURCE OUTPUT-NAME. A face goes in its family's
  # folder: the resource compiler stores a folder's files side by side, so registering a family
  # reads only its own files' pages, not those of the families that would lie between them.
  macro(_rename family source name)
    add_custom_command(OUTPUT "${gen}/${name}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${gen}/${family}"
      COMMAND "${TAVORA_FONT_PYTHON}" "${script}" "${source}" "${gen}/${name}" "${family}"
      DEPENDS "${source}" "${script}" VERBATIM)
    list(APPEND outputs "${gen}/${name}")
  endmacro()
  macro(_copy source name)
    add_custom_command(OUTPUT "${gen}/${name}"
      COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${gen}/${name}"
      DEPENDS "${source}" VERBATIM)
    list(APPEND outputs "${gen}/${name}")
  endmacro()

  set(weights 100Thin 200ExtraLight 300Light 400Regular 500Medium 600SemiBold 700Bold 800ExtraBold 900Black)
  foreach(w IN LISTS weights)
    _rename(LexendDeca "${expo}/lexend-deca/${w}/LexendDeca_${w}.ttf" "LexendDeca/LexendDeca-${w}.ttf")
    _rename(Exo2 "${expo}/exo-2/${w}/Exo2_${w}.ttf" "Exo2/Exo2-${w}.ttf")
  endforeach()
  foreach(w 400Regular 500Medium 600SemiBold 700Bold 800ExtraBold 900Black)
    _copy("${expo}/cinzel/${w}/Cinzel_${w}.ttf" "Cinzel/Cinzel-${w}.ttf")
  endforeach()
  # The hand-drawn face of the paper and anime looks: Indie Flower under the name "Flower".
  _rename(Flower "${expo}/indie-flower/400Regular/IndieFlower_400Regular.ttf" "Flower/Flower-400Regular.ttf")
  foreach(w Thin ExtraLight Light Regular Medium SemiBold Bold ExtraBold Black)
    _copy("${TAVORA_NODE_MODULES}/vazirmatn/fonts/ttf/Vazirmatn-${w}.ttf" "Vazirmatn/Vazirmatn-${w}.ttf")
  endforeach()
  foreach(w Regular Bold)
    _rename(NotoSansArabic "${noto}/NotoSansArabic-${w}.ttf" "NotoSansArabic/NotoSansArabic-${w}.ttf")
  endforeach()

  # The papercraft look's card titles; Debian's fonts-roboto.
  foreach(w Regular Medium Bold)
    _copy("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-${w}.ttf" "Roboto/Roboto-${w}.ttf")
  endforeach()

  _copy("${expo}/lexend-deca/LICENSE_FONT" "licenses/LexendDeca.txt")
  _copy("${expo}/exo-2/LICENSE_FONT" "licenses/Exo2.txt")
  _copy("${expo}/cinzel/LICENSE_FONT" "licenses/Cinzel.txt")
  _copy("${expo}/indie-flower/LICENSE_FONT" "licenses/Flower.txt")
  _copy("${TAVORA_NODE_MODULES}/vazirmatn/OFL.txt" "licenses/Vazirmatn.txt")
  _copy("${CMAKE_SOURCE_DIR}/third_party/fonts/NotoSansArabic-OFL.txt" "licenses/NotoSansArabic.txt")
  _copy("/usr/share/doc/fonts-roboto-unhinted/copyright" "licenses/Roboto.txt")

  # Stored as they are: the font database then reads each face in place instead of unpacking a
  # copy of every file into memory (config/app_fonts.cpp).
  qt_add_resources(${target} tavora_fonts
    PREFIX "/fonts"
    BASE "${gen}"
    BIG_RESOURCES
    OPTIONS --no-compress
    FILES ${outputs})
endfunction()
