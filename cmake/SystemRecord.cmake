# SPDX-License-Identifier: MIT
# Keeps a build folder from mixing objects compiled against two versions of
# the system: the compilers and the installed development packages.
#
# Each configure writes what the folder is built with to system-record.txt
# in the build folder: every enabled language's compiler and the first line
# of its --version, and the version of each installed package that is a
# compiler, a binutils or a development package (its name ends in -dev).
# When that differs from the record of the last configure, or a folder holding
# objects has no record at all, every object in the folder is deleted, saying
# why on stderr, so the build that follows compiles everything afresh.
#
# An upgraded header keeps its package's file time, older than the objects
# made from its predecessor, so without this the build would see nothing to
# redo. A plain `cmake --build` configures again by itself whenever dpkg's
# database or a compiler changes (both are configure dependencies), so it is
# covered as well as the scripts, which always configure first.
#
# ZANTEREL_DPKG_ADMINDIR names the dpkg database read (/var/lib/dpkg); the
# tests point it at one of their own.

include_guard(GLOBAL)

set(ZANTEREL_DPKG_ADMINDIR /var/lib/dpkg CACHE PATH
  "dpkg's database, read for the versions of the compilers and development packages a build uses")

# Sets <out> to the record's lines, sorted: "compiler <LANG> <path>: <version>"
# and "package <name> <version>".
function(zanterel_system_record out)
  set(lines "")
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  foreach(language IN LISTS languages)
    set(compiler "${CMAKE_${language}_COMPILER}")
    if(NOT compiler OR NOT EXISTS "${compiler}")
      continue()
    endif()
    execute_process(COMMAND "${compiler}" --version OUTPUT_VARIABLE version ERROR_QUIET
                    RESULT_VARIABLE status)
    string(REGEX REPLACE "\n.*" "" version "${version}")
    if(NOT status EQUAL 0)
      set(version "(--version failed: ${status})")
    endif()
    file(REAL_PATH "${compiler}" real)
    list(APPEND lines "compiler ${language} ${real}: ${version}")
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${real}")
  endforeach()

  find_program(ZANTEREL_DPKG_QUERY dpkg-query)
  mark_as_advanced(ZANTEREL_DPKG_QUERY)
  if(ZANTEREL_DPKG_QUERY AND EXISTS "${ZANTEREL_DPKG_ADMINDIR}/status")
    execute_process(
      COMMAND "${ZANTEREL_DPKG_QUERY}" "--admindir=${ZANTEREL_DPKG_ADMINDIR}" -W
              "--showformat=\${db:Status-Abbrev}\${binary:Package} \${Version}\n"
      OUTPUT_VARIABLE packages ERROR_QUIET)
    string(REPLACE ";" "," packages "${packages}")
    string(REPLACE "\n" ";" packages "${packages}")
    foreach(line IN LISTS packages)
      # Installed (the second letter of the status) and a compiler, binutils
      # or development package.
      if(line MATCHES "^.i.([^ ]+) (.+)$")
        set(name "${CMAKE_MATCH_1}")
        set(version "${CMAKE_MATCH_2}")
        string(REGEX REPLACE ":.*" "" bare "${name}")
        if(bare MATCHES "-dev$" OR bare MATCHES "^(cpp|gcc|g\\+\\+|binutils|clang|llvm|lld|mingw-w64)")
          list(APPEND lines "package ${name} ${version}")
        endif()
      endif()
    endforeach()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      "${ZANTEREL_DPKG_ADMINDIR}/status")
  else()
    list(APPEND lines "packages: no dpkg database at ${ZANTEREL_DPKG_ADMINDIR}")
  endif()
  list(SORT lines)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Sets <out> to what differs between two records, a line each: "A -> B" for a
# changed version, "+ A" and "- A" for what came and went.
function(zanterel_system_record_changes out old new)
  set(changes "")
  foreach(line IN LISTS new)
    if(line IN_LIST old)
      continue()
    endif()
    string(REGEX REPLACE "^((compiler [^ ]+|package) [^ ]+) .*" "\\1" key "${line}")
    set(before "")
    foreach(was IN LISTS old)
      string(FIND "${was}" "${key} " at)
      if(at EQUAL 0)
        set(before "${was}")
        break()
      endif()
    endforeach()
    if(before)
      list(APPEND changes "${before} -> ${line}")
    else()
      list(APPEND changes "+ ${line}")
    endif()
  endforeach()
  foreach(line IN LISTS old)
    string(REGEX REPLACE "^((compiler [^ ]+|package) [^ ]+) .*" "\\1" key "${line}")
    set(still FALSE)
    foreach(now IN LISTS new)
      string(FIND "${now}" "${key} " at)
      if(at EQUAL 0)
        set(still TRUE)
        break()
      endif()
    endforeach()
    if(NOT still)
      list(APPEND changes "- ${line}")
    endif()
  endforeach()
  set(${out} "${changes}" PARENT_SCOPE)
endfunction()

function(zanterel_check_system_record)
  set(record_file ${CMAKE_BINARY_DIR}/system-record.txt)
  zanterel_system_record(record)
  set(reason "")
  if(EXISTS ${record_file})
    file(STRINGS ${record_file} old)
    if(NOT old STREQUAL record)
      zanterel_system_record_changes(changes "${old}" "${record}")
      list(JOIN changes "\n  " changes)
      set(reason "the compilers or development packages changed since its last build:\n  ${changes}")
    endif()
  endif()
  if(EXISTS ${record_file} AND NOT reason)
    return()
  endif()
  # Objects are what a compiler wrote: .o and .obj, and the resources windres
  # compiled (.res). Everything linked from them is linked again.
  file(GLOB_RECURSE objects LIST_DIRECTORIES false
    ${CMAKE_BINARY_DIR}/*.o ${CMAKE_BINARY_DIR}/*.obj ${CMAKE_BINARY_DIR}/*.res)
  if(NOT EXISTS ${record_file} AND objects)
    set(reason "it holds objects but no record of the compilers and packages they were built with")
  endif()
  if(objects AND reason)
    list(LENGTH objects count)
    message(NOTICE "${CMAKE_BINARY_DIR}: compiling everything afresh (${count} objects deleted): ${reason}")
    file(REMOVE ${objects})
  endif()
  list(JOIN record "\n" text)
  file(WRITE ${record_file}.new "${text}\n")
  file(RENAME ${record_file}.new ${record_file})
endfunction()

zanterel_check_system_record()
