# `cmake --install` into a prefix, the prefix moved elsewhere, and the game run from a third
# folder: nothing may depend on where it was installed or built.
include(${CMAKE_CURRENT_LIST_DIR}/RunAutoplay.cmake)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/prefix
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/siren share/siren/assets/Scenes share/siren/generated/Fonts/Siren.ttf
             share/siren/generated/Sounds/Button.wav share/siren/generated/Pictures/Coin.png)
  if(NOT EXISTS ${SCRATCH}/prefix/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
file(RENAME ${SCRATCH}/prefix ${SCRATCH}/moved)
file(MAKE_DIRECTORY ${SCRATCH}/elsewhere)
siren_autoplay_wins(${SCRATCH}/moved/bin/siren ${SCRATCH}/elsewhere)
file(REMOVE_RECURSE ${SCRATCH})
