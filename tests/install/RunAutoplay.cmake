# Plays the autoplay of the siren at SIREN from the folder WHERE, with nothing of the build tree
# in reach: a fresh environment without SIREN_DATA and a home of its own.
function(siren_autoplay_wins SIREN WHERE)
  file(MAKE_DIRECTORY ${WHERE}/home)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=SIREN_DATA HOME=${WHERE}/home XDG_DATA_HOME=${WHERE}/home/data
      SDL_AUDIODRIVER=dummy ${SIREN} --autoplay --headless
    WORKING_DIRECTORY ${WHERE}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 180)
  if(NOT status EQUAL 0 OR NOT out MATCHES "autoplay: level 1 won")
    message(FATAL_ERROR "${SIREN} did not win (exit ${status}):\n${out}\n${err}")
  endif()
  if("${out}${err}" MATCHES "content not found|not found: ")
    message(FATAL_ERROR "${SIREN} missed content:\n${out}\n${err}")
  endif()
  message(STATUS "${SIREN}: level 1 won")
endfunction()
