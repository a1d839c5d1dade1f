# SPDX-License-Identifier: MIT
# The tests every backend runs, the one list both backends' test programs
# build (tests/unit/qt, tests/unit/win32), each with its own Backend.h
# implementation beside them.
set(backend_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/Backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StrokeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewTest.cpp)

# The tests' own controls and the platform that makes their views: a library
# of each backend's (backend_test_views), which the tests above and the
# end-to-end focus program link, with that backend's <Backend>TestViews.cpp.
set(backend_test_view_sources
  ${CMAKE_CURRENT_LIST_DIR}/TestButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestViews.cpp)
