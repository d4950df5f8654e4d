# The game's font: ASCII plus every other character its content and code use, cut from the
# Simplified Chinese face of the Noto CJK collection. Included from engine/CMakeLists.txt with
# SIREN_GENERATED_ASSETS_DIR set; defines the target siren_font_subset when the tools are there.
# Without fonttools or the collection the game reads a system CJK font directly at run time.
set(SIREN_FONT_COLLECTION /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
set(SIREN_FONT_SUBSET ${SIREN_GENERATED_ASSETS_DIR}/Fonts/Siren.ttf)
set(SIREN_FONT_CHARS ${SIREN_GENERATED_ASSETS_DIR}/Fonts/chars.txt)

execute_process(COMMAND /usr/bin/python3 -c "import fontTools.subset"
                RESULT_VARIABLE siren_fonttools_missing OUTPUT_QUIET ERROR_QUIET)
if(NOT siren_fonttools_missing EQUAL 0 OR NOT EXISTS ${SIREN_FONT_COLLECTION})
  message(STATUS "Font subset: fonttools or ${SIREN_FONT_COLLECTION} missing; texts use the system font")
  return()
endif()

file(GLOB_RECURSE siren_text_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/*.json ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h)
file(MAKE_DIRECTORY ${SIREN_GENERATED_ASSETS_DIR}/Fonts)
add_custom_command(
  OUTPUT ${SIREN_FONT_SUBSET}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/collect_chars.py ${SIREN_FONT_CHARS}
          ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/game
  COMMAND /usr/bin/python3 -m fontTools.subset ${SIREN_FONT_COLLECTION} --font-number=2
          --unicodes=U+0020-007E --text-file=${SIREN_FONT_CHARS} --layout-features=kern
          --no-hinting --desubroutinize --output-file=${SIREN_FONT_SUBSET}
  DEPENDS ${siren_text_sources} ${CMAKE_CURRENT_LIST_DIR}/collect_chars.py
  COMMENT "Cutting the font subset for the game's texts"
  VERBATIM)
add_custom_target(siren_font_subset DEPENDS ${SIREN_FONT_SUBSET})
