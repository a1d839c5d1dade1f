# SPDX-License-Identifier: MIT
# How Zanterel is packaged with CPack (`cpack` in the build folder): a Debian package on
# Linux; on Windows a portable .zip and a per-user installer, both holding Zanterel.exe,
# LICENSE.txt and THIRD-PARTY-NOTICES.txt. Name, version, description, homepage, licence
# and copyright come from the project; the files are those the install rules put in place.
if(NOT TARGET Zanterel)
  return()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ${PROJECT_NAME} developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZANTEREL_HOMEPAGE}")
# The Linux preset builds with debug information; a package carries the program only.
set(CPACK_STRIP_FILES ON)
# Every package the same bytes from build to build (cmake/Reproducible.cmake), with
# its SHA-256 in SHA256SUMS beside it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackPostBuild.cmake)

if(WIN32)
  # The portable .zip and the installer, <name>-<version>-win32.exe, made with Debian's
  # nsis from cmake/NSIS.template.in: a per-user installer of the same files.
  set(CPACK_GENERATOR ZIP NSIS)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
    set(CPACK_ZANTEREL_NSIS_TARGET "Target amd64-unicode")
  else()
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
    set(CPACK_ZANTEREL_NSIS_TARGET "Target x86-unicode")
  endif()
  set(CPACK_NSIS_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_NSIS_DISPLAY_NAME ${PROJECT_NAME})
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/Zanterel.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/Zanterel.ico)
  set(CPACK_ZANTEREL_EXECUTABLE ${PROJECT_NAME}.exe)
  set(CPACK_ZANTEREL_COPYRIGHT "Copyright ${ZANTEREL_COPYRIGHT}. ${ZANTEREL_LICENSE} License.")
  include(CPack)
else()
  include(GNUInstallDirs)
  string(TOLOWER ${PROJECT_NAME} zanterel_deb_name)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_NAME ${zanterel_deb_name})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zanterel_<version>_<architecture>.deb
  # dpkg-shlibdeps (dpkg-dev) reads the libraries the executable links against and
  # names the Debian packages, with minimum versions, that provide them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's Wayland platform comes in a package of its own: without it, on a Wayland
  # desktop the program runs through XWayland or, where there is none, does not start.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  string(REGEX REPLACE "^https?://([^/]+).*" "\\1" zanterel_domain "${ZANTEREL_HOMEPAGE}")
  set(ZANTEREL_MAINTAINER "${CPACK_PACKAGE_VENDOR} <maintainers@${zanterel_domain}>"
      CACHE STRING "Maintainer of the Debian package: name <address>")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZANTEREL_MAINTAINER}")
  # Debian's synopsis reads after "<package> provides ...", so it drops a leading article.
  string(REGEX REPLACE "^(A|An|The) " "" CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
  # CPack writes this into its configuration as a list: no semicolons or quotes in it.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "${PROJECT_NAME} opens one window, Form1, holding a multi-line text box. Type,\n"
    "select, copy and paste in it as usual. Closing the window ends the program.\n"
    "It takes no arguments, reads and writes no files and keeps no settings.")
  # Directories in the package are 0755 whatever the umask of whoever builds it.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  # What every Debian package carries in /usr/share/doc/<package>: the copyright and a
  # changelog, compressed as Debian does it (gzip -9n: no name or time stamp inside).
  execute_process(COMMAND date -u -R -d "${ZANTEREL_RELEASE_DATE}"
                  OUTPUT_VARIABLE ZANTEREL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(zanterel_deb_dir ${CMAKE_BINARY_DIR}/debian)
  # The machine-readable copyright names the licence as Debian's copyright format does
  # (it calls MIT "Expat") and carries LICENSE's text below the copyright line, each line
  # indented by a space and an empty one written " .".
  if(ZANTEREL_LICENSE STREQUAL "MIT")
    set(ZANTEREL_DEB_LICENSE Expat)
  else()
    set(ZANTEREL_DEB_LICENSE ${ZANTEREL_LICENSE})
  endif()
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE zanterel_license_text)
  string(REGEX REPLACE "^.*Copyright \\(c\\)[^\n]*\n\n" "" zanterel_license_text "${zanterel_license_text}")
  string(STRIP "${zanterel_license_text}" zanterel_license_text)
  string(REPLACE "\n\n" "\n.\n" zanterel_license_text "${zanterel_license_text}")
  string(REPLACE "\n" "\n " ZANTEREL_DEB_LICENSE_TEXT " ${zanterel_license_text}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${zanterel_deb_dir}/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${zanterel_deb_dir}/changelog @ONLY)
  execute_process(COMMAND gzip -9nc ${zanterel_deb_dir}/changelog
                  OUTPUT_FILE ${zanterel_deb_dir}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  # The notices of the libraries in the Windows build travel with every package; Debian
  # compresses documents over 4 kB.
  execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
                  OUTPUT_FILE ${zanterel_deb_dir}/THIRD-PARTY-NOTICES.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${zanterel_deb_dir}/copyright ${zanterel_deb_dir}/changelog.gz
                ${zanterel_deb_dir}/THIRD-PARTY-NOTICES.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${zanterel_deb_name})

  include(CPack)
endif()

# The tests build the packages from what the build has made, into package-check/;
# tests/package/check_package.py says what each one checks. A sanitizer build is not
# what anyone would ship, and its package would depend on the sanitizers' libraries.
if(BUILD_TESTING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(zanterel_package_check /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/package/check_package.py)
  set(zanterel_package_args --cpack ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
      --out ${CMAKE_BINARY_DIR}/package-check --version ${PROJECT_VERSION})
  if(WIN32)
    add_test(NAME package_zip COMMAND ${zanterel_package_check} zip ${zanterel_package_args})
    set_tests_properties(package_zip PROPERTIES LABELS package TIMEOUT 180)
    # The shipped 32-bit executable's notices name every library its link used (the map
    # written by resources/CMakeLists.txt), with Debian's current copyright texts.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      add_test(NAME third_party_notices
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/package/notices.py --map ${ZANTEREL_LINK_MAP}
                --ours ${PROJECT_BINARY_DIR} --ours ${PROJECT_SOURCE_DIR} --check ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES)
      set_tests_properties(third_party_notices PROPERTIES LABELS package TIMEOUT 120)
    endif()
  else()
    list(APPEND zanterel_package_args
         --name ${CPACK_DEBIAN_PACKAGE_NAME} --id ${ZANTEREL_ID} --homepage ${ZANTEREL_HOMEPAGE})
    add_test(NAME package_deb_build COMMAND ${zanterel_package_check} deb build ${zanterel_package_args})
    set_tests_properties(package_deb_build PROPERTIES FIXTURES_SETUP zanterel_deb)
    foreach(step contents lintian installs)
      add_test(NAME package_deb_${step} COMMAND ${zanterel_package_check} deb ${step} ${zanterel_package_args})
      set_tests_properties(package_deb_${step} PROPERTIES FIXTURES_REQUIRED zanterel_deb)
    endforeach()
    set_tests_properties(package_deb_build package_deb_contents package_deb_lintian package_deb_installs
                         PROPERTIES LABELS package TIMEOUT 180)
    # A build with Debian's hardening (cmake/Hardening.cmake) is checked for it.
    if(ZANTEREL_HARDENING_COMPILE_FLAGS)
      string(JOIN " " zanterel_hardening ${ZANTEREL_HARDENING_COMPILE_FLAGS} ${ZANTEREL_HARDENING_LINK_FLAGS})
      add_test(NAME package_deb_hardening COMMAND ${zanterel_package_check} deb hardening ${zanterel_package_args}
               --compiler ${CMAKE_CXX_COMPILER} "--hardening=${zanterel_hardening}")
      set_tests_properties(package_deb_hardening PROPERTIES
        FIXTURES_REQUIRED zanterel_deb LABELS package TIMEOUT 120)
    endif()
  endif()
endif()
