# Fails when a registered test has no time limit. Run as
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P check_time_limits.cmake
# It reads CTest's own listing of the build's tests (the GoogleTest ones as
# their programs listed them) with their properties.
execute_process(COMMAND ${CTEST} --show-only=json-v1
                WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed in ${BUILD_DIR}")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count LESS 2)
  message(FATAL_ERROR "ctest lists ${count} tests in ${BUILD_DIR}: the GoogleTest programs were not listed")
endif()
set(unlimited "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  # One test's entry at a time: looking into the whole listing for every
  # property would read it thousands of times.
  string(JSON test GET "${listing}" tests ${i})
  string(JSON name GET "${test}" name)
  set(limit 0)
  string(JSON properties ERROR_VARIABLE none LENGTH "${test}" properties)
  if(NOT none AND properties GREATER 0)
    math(EXPR lastProperty "${properties} - 1")
    foreach(k RANGE ${lastProperty})
      string(JSON property GET "${test}" properties ${k} name)
      if(property STREQUAL "TIMEOUT")
        string(JSON limit GET "${test}" properties ${k} value)
      endif()
    endforeach()
  endif()
  if(NOT limit GREATER_EQUAL 1)
    list(APPEND unlimited "${name}")
  endif()
endforeach()
if(unlimited)
  list(LENGTH unlimited missing)
  list(JOIN unlimited "\n  " names)
  message(FATAL_ERROR "${missing} of ${count} tests have no time limit (TIMEOUT):\n  ${names}")
endif()
message(STATUS "all ${count} tests have a time limit")
