# SPDX-License-Identifier: MIT
# Builds that give the same bytes wherever and whenever they run, so that anyone can
# rebuild a release and compare (docs/install.md):
# - no build path in what is compiled: the source and build folders are mapped to "."
#   and "build" in debug information, __FILE__ and the like (GCC takes the last map
#   that matches, so the build folder's wins where it lies inside the source folder);
# - no link time in a Windows executable's header;
# - the packages' times come from SOURCE_DATE_EPOCH, by default the date of the last
#   commit, and their members are in a fixed order (cmake/CPackProjectConfig.cmake.in,
#   cmake/CPackPostBuild.cmake).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(LINKER:--no-insert-timestamp)
endif()
