# SPDX-License-Identifier: MIT
# Hardening of the builds that ship.
#
# Windows (MinGW-w64; ASLR, high-entropy ASLR on x86-64 and DEP come from the toolchain
# files): the stack protector, whose library GCC links in statically with the rest of the
# runtime (libssp, named in THIRD-PARTY-NOTICES). The i686 image is marked NO_SEH: its
# runtime unwinds C++ exceptions with DWARF tables, not SEH, and no code in it touches
# the thread's SEH handler chain at fs:[0], as registering a handler must (tests/pe
# checks both). A hardware fault reaches the program's report through a vectored
# handler, which needs no frame handler (the probe-fault test under Wine shows it).
# x86-64 unwinds with tables in the image and has no use for the mark.
#
# Linux: Debian's hardening, the flags dpkg-buildflags gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all (the stack protector, fortified libc calls,
# format checks, read-only relocations and immediate binding; PIE is the compiler's
# default), read from dpkg-buildflags itself so that the build follows Debian's choice.
# Only what hardening adds is taken (the flags with hardening=+all that hardening=-all
# lacks): the optimisation and debug flags stay the build type's. Besides: stack clash
# protection and, on x86-64, control-flow protection, which Debian 13 adds by default.
# Sanitizer and debug builds stay as they are: fortified functions need optimisation and
# would hide what AddressSanitizer sees.
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_link_options(LINKER:--no-seh)
  endif()
  return()
endif()
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize"
   OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR NOT CMAKE_BUILD_TYPE)
  return()
endif()

find_program(ZANTEREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ZANTEREL_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "dpkg-buildflags not found: the Linux release build takes Debian's hardening flags "
                      "from it. Install the Debian package dpkg-dev.")
endif()

# The flags of KIND (CPPFLAGS, CXXFLAGS, LDFLAGS) with hardening set to OPTIONS.
function(zanterel_dpkg_flags out kind options)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DEB_BUILD_OPTIONS --unset=DEB_${kind}_APPEND
                          --unset=DEB_${kind}_SET --unset=DEB_${kind}_MAINT_APPEND --unset=DEB_${kind}_MAINT_SET
                          DEB_BUILD_MAINT_OPTIONS=hardening=${options} ${ZANTEREL_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

set(ZANTEREL_HARDENING_COMPILE_FLAGS "")
set(ZANTEREL_HARDENING_LINK_FLAGS "")
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  zanterel_dpkg_flags(with ${kind} +all)
  zanterel_dpkg_flags(without ${kind} -all)
  list(REMOVE_ITEM with ${without})
  if(kind STREQUAL "LDFLAGS")
    list(APPEND ZANTEREL_HARDENING_LINK_FLAGS ${with})
  else()
    list(APPEND ZANTEREL_HARDENING_COMPILE_FLAGS ${with})
  endif()
endforeach()
foreach(flag -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro -Wl,-z,now)
  if(NOT flag IN_LIST ZANTEREL_HARDENING_COMPILE_FLAGS AND NOT flag IN_LIST ZANTEREL_HARDENING_LINK_FLAGS)
    message(FATAL_ERROR "dpkg-buildflags with hardening=+all gave no ${flag}: "
                        "compile flags ${ZANTEREL_HARDENING_COMPILE_FLAGS}, link flags ${ZANTEREL_HARDENING_LINK_FLAGS}")
  endif()
endforeach()
list(APPEND ZANTEREL_HARDENING_COMPILE_FLAGS -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND ZANTEREL_HARDENING_COMPILE_FLAGS -fcf-protection)
endif()
list(REMOVE_DUPLICATES ZANTEREL_HARDENING_COMPILE_FLAGS)

add_compile_options(${ZANTEREL_HARDENING_COMPILE_FLAGS})
add_link_options(${ZANTEREL_HARDENING_LINK_FLAGS})
message(STATUS "Hardening (dpkg-buildflags, hardening=+all): compile ${ZANTEREL_HARDENING_COMPILE_FLAGS}; "
               "link ${ZANTEREL_HARDENING_LINK_FLAGS}")
