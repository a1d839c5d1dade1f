# SPDX-License-Identifier: MIT
# Builds that give the same bytes wherever and whenever they run, so that anyone can
# rebuild a release and compare (docs/install.md):
# - no build path in what is compiled: debug information, __FILE__ and the like name
#   sources relative to the source folder and generated files relative to the build
#   folder, whether the compiler was handed absolute paths (as Ninja does) or relative
#   ones (as ccache hands them on when its base_dir covers the build). GCC takes the
#   last map that matches, so the build folder's win inside the source folder;
# - no link time in a Windows executable's header;
# - the packages' times come from SOURCE_DATE_EPOCH, by default the date of the last
#   commit, and their members are in a fixed order (cmake/CPackProjectConfig.cmake.in,
#   cmake/CPackPostBuild.cmake).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  file(RELATIVE_PATH zanterel_source_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.
                      -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
  if(zanterel_source_from_build)  # empty in a build inside the source folder itself
    add_compile_options(-ffile-prefix-map=${zanterel_source_from_build}/=)
  endif()
  add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(LINKER:--no-insert-timestamp)
endif()
