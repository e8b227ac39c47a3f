# Compiles a one-line source that includes HEADER with the include folders a source of a layer
# target gets, and checks that it compiles (EXPECT=pass) or fails to find the header (EXPECT=fail).
#   cmake -DCOMPILER=… -DINCLUDES=<list> -DHEADER=layer/File.h -DEXPECT=pass|fail -DWORK=<dir> -P IncludeProbe.cmake
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(probe ${WORK}/${name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
set(flags "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECT STREQUAL "pass" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should compile here:\n${errors}")
endif()
if(EXPECT STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled where its layer is not linked")
  endif()
  # Only a missing header counts: a probe that fails for another reason proves nothing.
  string(FIND "${errors}" "No such file or directory" missing)
  if(missing EQUAL -1)
    message(FATAL_ERROR "${HEADER} failed for another reason than a missing header:\n${errors}")
  endif()
endif()
