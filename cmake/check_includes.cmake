# Fails when an include of the program's sources breaks a house rule: a quoted include
# names its folder ("ui/screen.h") and never climbs with "..", so that the compiler finds
# it only through the include folder the layer is given; only src/backends/ includes SDL or
# emscripten, and only src/lanes/ the compiler's vector intrinsics (the kernels are written
# in its vector types). Run as: cmake -DSOURCE_DIR=src -P check_includes.cmake
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(problems)
foreach(source ${sources})
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "\"([^\"]*)\"")
      set(path ${CMAKE_MATCH_1})
      if(NOT path MATCHES "^[a-z_]+/[^/]+$" OR path MATCHES "\\.\\.")
        list(APPEND problems "${shown}: ${line}: name the folder, as in \"ui/screen.h\"")
      endif()
    elseif(line MATCHES "<(SDL|emscripten)" AND NOT shown MATCHES "^backends/")
      list(APPEND problems "${shown}: ${line}: only src/backends/ may include SDL or emscripten")
    elseif(line MATCHES "<[a-z0-9_]*(intrin|simd|neon)[a-z0-9_]*\\.h>" AND NOT shown MATCHES "^lanes/")
      list(APPEND problems "${shown}: ${line}: only src/lanes/ may include vector intrinsics")
    endif()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "includes against the house rules:\n${problems}")
endif()
