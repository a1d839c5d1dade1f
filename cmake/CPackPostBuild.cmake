# SPDX-License-Identifier: MIT
# Run by cpack after it made a package (CPACK_POST_BUILD_SCRIPTS), with the packages it
# made in CPACK_PACKAGE_FILES:
# - a .zip gets its members in the order of their names and every time clamped to
#   SOURCE_DATE_EPOCH by Debian's strip-nondeterminism, which CPack's zip writer cannot do;
# - SHA256SUMS beside the packages gets (or renews) a line for each, in the format
#   sha256sum -c reads, sorted by name.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    find_program(ZANTEREL_STRIP_NONDETERMINISM strip-nondeterminism)
    if(NOT ZANTEREL_STRIP_NONDETERMINISM)
      message(FATAL_ERROR "strip-nondeterminism not found: it puts ${package} in a fixed order with fixed "
                          "times. Install the Debian package strip-nondeterminism.")
    endif()
    execute_process(COMMAND ${ZANTEREL_STRIP_NONDETERMINISM} --type zip --timestamp $ENV{SOURCE_DATE_EPOCH}
                            --clamp-timestamp ${package}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

set(sums_file ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS)
set(lines "")
if(EXISTS ${sums_file})
  file(STRINGS ${sums_file} lines)
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  file(SHA256 ${package} sum)
  string(REPLACE "." "\\." name_pattern "${name}")
  list(FILTER lines EXCLUDE REGEX "^[0-9a-f]+  ${name_pattern}$")
  list(APPEND lines "${sum}  ${name}")
endforeach()
list(SORT lines COMPARE STRING)
list(JOIN lines "\n" text)
file(WRITE ${sums_file} "${text}\n")
message(STATUS "Checksums in ${sums_file}")
