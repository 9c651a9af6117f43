# Run as `cmake -DBINARY=<pawprint> -DOBJDUMP=<objdump> -DWORK=<scratch folder> -P CheckHeadlessBinary.cmake`.
# The game binary itself needs none of the window system's libraries: they come with the window
# front end, a module loaded only when a window opens, so the play-script runner and the tools
# start without them. Without its module the binary says so when a window is asked for.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${BINARY}" OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed")
endif()
string(REGEX MATCHALL "NEEDED[ \t]+[^\n]+" needed "${headers}")
foreach(entry ${needed})
  if(entry MATCHES "SDL|epoxy|GL|asound|pulse|X11|wayland")
    message(FATAL_ERROR "${BINARY} links a window-system library itself: ${entry}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${BINARY}" DESTINATION "${WORK}")
get_filename_component(name "${BINARY}" NAME)
execute_process(COMMAND "${WORK}/${name}" --has-window-support
                RESULT_VARIABLE status ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${WORK}")
if(status EQUAL 0 OR NOT errors MATCHES "the window front end cannot be loaded")
  message(FATAL_ERROR "without its module the binary answered ${status}: ${errors}")
endif()
