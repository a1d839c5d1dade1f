# zanterel_form_description(<target> <NAME> <file>)
#
# Checks the form description <file> with tools/formc at build time, so a
# broken description fails the build, and makes <target>, a library that
# carries it into the executable under <NAME>: as generated C++ data where the
# platform has no resource section, as an RCDATA resource on Windows.
#
# formc runs on the build machine. In a cross build it is built for the host
# from this same source tree (a tools-only configuration with the host's
# compiler), unless -DZANTEREL_HOST_FORMC=<path> names one already built.

include_guard(GLOBAL)

if(WIN32)
  enable_language(RC)  # the descriptions, and the program's own resources
endif()

set(ZANTEREL_HOST_FORMC "" CACHE FILEPATH "formc built for the build machine, for cross builds (built here when empty)")

if(CMAKE_CROSSCOMPILING)
  if(ZANTEREL_HOST_FORMC)
    set(zanterel_formc_command ${ZANTEREL_HOST_FORMC})
    set(zanterel_formc_depends ${ZANTEREL_HOST_FORMC})
  else()
    include(ExternalProject)
    set(zanterel_host_dir ${CMAKE_BINARY_DIR}/host-tools)
    set(zanterel_formc_command ${zanterel_host_dir}/tools/formc/formc)
    # No toolchain file is passed on: the host's own compiler builds it.
    ExternalProject_Add(host_formc
      SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..
      BINARY_DIR ${zanterel_host_dir}
      CMAKE_ARGS -DZANTEREL_TOOLS_ONLY=ON -DBUILD_TESTING=OFF -DZANTEREL_BUILD_BENCH=OFF
                 -DCMAKE_BUILD_TYPE=Release
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target formc
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${zanterel_formc_command}
      USES_TERMINAL_BUILD ON)
    set(zanterel_formc_depends host_formc ${zanterel_formc_command})
  endif()
else()
  set(zanterel_formc_command formc)
  set(zanterel_formc_depends formc)
endif()

function(zanterel_form_description target name file)
  if(WIN32)
    # The description goes in as it is, a resource the platform finds by
    # name; formc only checks it.
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.checked)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${zanterel_formc_command} --check ${file}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${zanterel_formc_depends} ${file}
      COMMENT "Checking form description ${name}"
      VERBATIM)
    file(TO_NATIVE_PATH ${file} native_file)
    string(REPLACE "\\" "\\\\" native_file "${native_file}")
    file(CONFIGURE OUTPUT ${rc} CONTENT "${name} RCDATA \"${native_file}\"\n")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${file};${stamp}")
    # An object library: a resource defines no symbol, so a static library
    # member holding it would never be linked in.
    add_library(${target} OBJECT ${rc} ${stamp})
    return()
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${zanterel_formc_command} --embed ${out} ${name}=${file}
    DEPENDS ${zanterel_formc_depends} ${file}
    COMMENT "Checking and embedding form description ${name}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PRIVATE framework_core)
endfunction()
