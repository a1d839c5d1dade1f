# SPDX-License-Identifier: MIT
# Runs a command while holding a lock file, so that builds sharing a folder take
# their turns in it:
#   cmake -DLOCK=FILE -P Locked.cmake -- COMMAND [ARG...]
# Exits with the command's status; waits up to an hour for the lock.
set(command "")
set(seen_separator FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(seen_separator AND DEFINED CMAKE_ARGV${i})
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT LOCK OR NOT command)
  message(FATAL_ERROR "usage: cmake -DLOCK=FILE -P Locked.cmake -- COMMAND [ARG...]")
endif()
file(LOCK "${LOCK}" GUARD PROCESS TIMEOUT 3600 RESULT_VARIABLE locked)
if(NOT locked STREQUAL "0")
  message(FATAL_ERROR "cannot lock ${LOCK}: ${locked}")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "failed (${status}): ${command}")
endif()
