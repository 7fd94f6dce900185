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

# The program's icon and version resource: the ICO is made from the SVG at build
# time (rsvg-convert for each size, icotool to pack them; the 256 px image as
# the PNG itself, which every Windows since Vista reads, instead of 256 KB of
# uncompressed pixels) and compiled in with the resource script.
enable_language(RC)
find_program(ONDREL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ONDREL_ICOTOOL icotool REQUIRED)
function(ondrel_windows_resources target svg rc_template)
  set(sizes 16 24 32 48 64 256)
  set(pngs)
  set(packed)
  foreach(size IN LISTS sizes)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icon/${target}-${size}.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icon
                       COMMAND ${ONDREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
                       DEPENDS ${svg} VERBATIM)
    list(APPEND pngs ${png})
    if(size EQUAL 256)
      list(APPEND packed --raw=${png})
    else()
      list(APPEND packed ${png})
    endif()
  endforeach()
  set(ONDREL_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/icon/${target}.ico)
  add_custom_command(OUTPUT ${ONDREL_ICON_FILE}
                     COMMAND ${ONDREL_ICOTOOL} -c -o ${ONDREL_ICON_FILE} ${packed}
                     DEPENDS ${pngs} VERBATIM)
  set(ONDREL_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/app/windows/ondrel.manifest.in ${ONDREL_MANIFEST_FILE} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${rc_template} ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
                              "${ONDREL_ICON_FILE};${ONDREL_MANIFEST_FILE}")
  target_sources(${target} PRIVATE ${rc})
  # No link time in the header: the same source gives the same file.
  target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp)
endfunction()

# The download: `cmake --build --preset windows --target package` makes
# ondrel-<version>-windows-x86_64.zip, which unpacks into a folder
# ondrel-<version> holding ondrel.exe, README.txt and the licence texts.
configure_file(${PROJECT_SOURCE_DIR}/app/windows/README.txt
               ${CMAKE_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
set(ONDREL_ZIP_FOLDER ondrel-${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt
               ${CMAKE_BINARY_DIR}/package/THIRD-PARTY-NOTICES.txt NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/LICENSE.txt
              ${CMAKE_BINARY_DIR}/package/THIRD-PARTY-NOTICES.txt
        DESTINATION ${ONDREL_ZIP_FOLDER})
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ondrel)
set(CPACK_PACKAGE_FILE_NAME ondrel-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The installed exe is stripped by its own install rule (app/), which keeps the
# strip from stamping the time into it.
include(CPack)
