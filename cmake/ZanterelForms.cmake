# SPDX-License-Identifier: MIT
# zanterel_form_description(<target> <NAME> <file>
#                           [BINDINGS <FormClass> HEADER <header> SOURCES <source>...])
#
# Checks the form description <file> with tools/formc at build time, so a
# broken description fails the build, and makes <target>, a library that
# carries it into the executable under <NAME>: as generated C++ data where the
# platform has no resource section, as an RCDATA resource on Windows.
#
# With BINDINGS, the build then applies <file> to the program's form class
# <FormClass> the way start-up does, so a handler or field name the class does
# not have stops the build with the message start-up would give. <header>
# declares the class; <source>s define its binding tables and what they use.
# The bindings checker that does it (tools/formc/bindings_check.cpp) links
# those sources with the core, no toolkit.
#
# formc and the bindings checker run on the build machine. In a cross build
# they are built for the host from this same source tree with the host's
# compiler (formc in a tools-only configuration), unless
# -DZANTEREL_HOST_FORMC=<path> names a formc already built.

include_guard(GLOBAL)

if(WIN32)
  enable_language(RC)  # the descriptions, and the program's own resources
endif()

set(ZANTEREL_HOST_FORMC "" CACHE FILEPATH "formc built for the build machine, for cross builds (built here when empty)")
set(ZANTEREL_HOST_TOOLS_DIR "" CACHE PATH
    "where a cross build builds formc for the build machine, when it is not given; cross builds that name one folder build it once (default: host-tools in the build folder)")

set(zanterel_forms_root ${CMAKE_CURRENT_LIST_DIR}/..)
# The host's core for the bindings checkers of a cross build: the one built
# with host formc, or, when formc comes ready-made, one each checker builds.
set(zanterel_host_core "")
set(zanterel_host_core_depends "")

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  if(ZANTEREL_HOST_FORMC)
    set(zanterel_formc_command ${ZANTEREL_HOST_FORMC})
    set(zanterel_formc_depends ${ZANTEREL_HOST_FORMC})
  else()
    if(ZANTEREL_HOST_TOOLS_DIR)
      set(zanterel_host_dir ${ZANTEREL_HOST_TOOLS_DIR})
    else()
      set(zanterel_host_dir ${CMAKE_BINARY_DIR}/host-tools)
    endif()
    set(zanterel_formc_command ${zanterel_host_dir}/tools/formc/formc)
    # No toolchain file is passed on: the host's own compiler builds it. Each step
    # holds a lock on the folder, which cross builds may share.
    set(locked ${CMAKE_COMMAND} -DLOCK=${zanterel_host_dir}.lock -P ${CMAKE_CURRENT_LIST_DIR}/Locked.cmake --)
    ExternalProject_Add(host_formc
      SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..
      BINARY_DIR ${zanterel_host_dir}
      CONFIGURE_COMMAND ${locked} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
                        -DZANTEREL_TOOLS_ONLY=ON -DBUILD_TESTING=OFF -DZANTEREL_BUILD_BENCH=OFF
                        -DCMAKE_BUILD_TYPE=Release
      BUILD_COMMAND ${locked} ${CMAKE_COMMAND} --build <BINARY_DIR> --target formc
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${zanterel_formc_command} ${zanterel_host_dir}/framework/libframework_core.a
      USES_TERMINAL_BUILD ON)
    set(zanterel_formc_depends host_formc ${zanterel_formc_command})
    set(zanterel_host_core ${zanterel_host_dir}/framework/libframework_core.a)
    set(zanterel_host_core_depends host_formc)
  endif()
else()
  set(zanterel_formc_command formc)
  set(zanterel_formc_depends formc)
endif()

# zanterel_add_bindings_checker(<exe> <FormClass> <header> <NAME> <source>...)
#
# The bindings checker of a form class, for this build's compiler.
function(zanterel_add_bindings_checker exe class header name)
  get_filename_component(header_dir ${header} DIRECTORY)
  get_filename_component(header_name ${header} NAME)
  add_executable(${exe} ${zanterel_forms_root}/tools/formc/bindings_check.cpp ${ARGN})
  target_include_directories(${exe} PRIVATE ${header_dir})
  target_compile_definitions(${exe} PRIVATE
    ZANTEREL_FORM_HEADER="${header_name}" ZANTEREL_FORM_CLASS=${class} ZANTEREL_FORM_NAME="${name}")
  target_link_libraries(${exe} PRIVATE framework_core)
endfunction()

# Adds the build step that runs the bindings checker of <target>'s form class
# on <file>; sets <stamp_var> to the file that step makes. It runs before
# formc, and lists every fault of the description, its bindings' included.
function(zanterel_check_bindings target name file stamp_var class header)
  set(sources ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    # Built for the build machine: a small project of its own, with the
    # host's compiler and no toolchain file.
    set(host_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-bindings-check)
    set(checker ${host_dir}/bindings_check)
    string(REPLACE ";" "|" host_sources "${sources}")
    ExternalProject_Add(${target}_bindings_check
      SOURCE_DIR ${zanterel_forms_root}/cmake/bindings-check
      BINARY_DIR ${host_dir}
      LIST_SEPARATOR |
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DZANTEREL_SOURCE_DIR=${zanterel_forms_root}
                 -DZANTEREL_CORE_LIBRARY=${zanterel_host_core} -DFORM_CLASS=${class} -DFORM_HEADER=${header}
                 -DFORM_NAME=${name} -DFORM_SOURCES=${host_sources}
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${checker}
      DEPENDS ${zanterel_host_core_depends}
      USES_TERMINAL_BUILD ON)
    set(checker_depends ${target}_bindings_check ${checker})
  else()
    set(checker ${target}_bindings_check)
    zanterel_add_bindings_checker(${checker} ${class} ${header} ${name} ${sources})
    set(checker_depends ${checker})
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.bindings-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${checker} ${file}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checker_depends} ${file}
    COMMENT "Checking the bindings of form description ${name} against ${class}"
    VERBATIM)
  set(${stamp_var} ${stamp} PARENT_SCOPE)
endfunction()

function(zanterel_form_description target name file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "BINDINGS;HEADER" "SOURCES")
  if(arg_BINDINGS AND (NOT arg_HEADER OR NOT arg_SOURCES))
    message(FATAL_ERROR "zanterel_form_description(${target}): BINDINGS needs HEADER and SOURCES")
  endif()
  if(WIN32)
    # The description goes in as it is, a resource the platform finds by
    # name; formc only checks it.
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.checked)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set(bindings_stamp "")
    if(arg_BINDINGS)
      zanterel_check_bindings(${target} ${name} ${file} bindings_stamp ${arg_BINDINGS} ${arg_HEADER} ${arg_SOURCES})
    endif()
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${zanterel_formc_command} --check ${file}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${zanterel_formc_depends} ${file} ${bindings_stamp}
      COMMENT "Checking form description ${name}"
      VERBATIM)
    file(TO_NATIVE_PATH ${file} native_file)
    string(REPLACE "\\" "\\\\" native_file "${native_file}")
    file(CONFIGURE OUTPUT ${rc} CONTENT "${name} RCDATA \"${native_file}\"\n")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${file};${stamp}")
    # An object library: a resource defines no symbol, so a static library
    # member holding it would never be linked in.
    add_library(${target} OBJECT ${rc} ${stamp} ${bindings_stamp})
    return()
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  set(bindings_stamp "")
  if(arg_BINDINGS)
    zanterel_check_bindings(${target} ${name} ${file} bindings_stamp ${arg_BINDINGS} ${arg_HEADER} ${arg_SOURCES})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${zanterel_formc_command} --embed ${out} ${name}=${file}
    DEPENDS ${zanterel_formc_depends} ${file} ${bindings_stamp}
    COMMENT "Checking and embedding form description ${name}"
    VERBATIM)
  add_library(${target} STATIC ${out} ${bindings_stamp})
  target_link_libraries(${target} PRIVATE framework_core)
endfunction()
