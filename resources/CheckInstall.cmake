# SPDX-License-Identifier: MIT
# Installs a build into a scratch root and checks the desktop integration there, where a
# menu or software centre would look for it. Run by CTest with -P and these variables:
# BUILD_DIR, ROOT (scratch folder, emptied first), ID (the identifier), COMMAND (the
# program's file name), ICON_SIZES.

file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${ROOT}/usr
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} --prefix ${ROOT}/usr failed")
endif()

set(expected bin/${COMMAND} share/applications/${ID}.desktop share/metainfo/${ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/${ID}.svg share/man/man1/${COMMAND}.1.gz)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${ID}.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${ROOT}/usr/${file})
    message(FATAL_ERROR "installation lacks usr/${file}")
  endif()
endforeach()

# validate-tree also checks that the metainfo's launchable names an installed desktop file.
foreach(check "desktop-file-validate;${ROOT}/usr/share/applications/${ID}.desktop"
              "appstreamcli;validate-tree;--no-net;${ROOT}")
  execute_process(COMMAND ${check} RESULT_VARIABLE failed)
  if(failed)
    list(JOIN check " " shown)
    message(FATAL_ERROR "${shown} failed on the installed files")
  endif()
endforeach()
