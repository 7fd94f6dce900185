# The Windows build, cross-compiled with MinGW-w64 (see mingw-w64-x86_64.cmake):
# its tests run under Wine, GoogleTest is built from Debian's sources for the
# target.

# Debian's wine64 package installs the loader outside PATH; the plain `wine`
# command, where a package gives one, comes first.
find_program(ONDREL_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(ONDREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(ONDREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh
      ${ONDREL_WINE_PREFIX} ${ONDREL_WINE})
else()
  message(WARNING "Wine not found: the Windows tests cannot run here")
endif()

if(ONDREL_BUILD_TESTS)
  set(ONDREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest's sources, built for the target")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ONDREL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
