# What `cmake --install` puts on a Linux system, and the Debian package of it:
# `cmake --build --preset release --target package` makes
# ondrel_<version>_amd64.deb (CPack's DEB generator; its dependencies come from
# the binary through dpkg-shlibdeps).

set(ONDREL_APP_ID org.ondrel.Ondrel)
set(ONDREL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/linux)
set(ONDREL_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/package)

find_program(ONDREL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ONDREL_GZIP gzip REQUIRED)

# The icon in the hicolor theme: the SVG as drawn, and PNGs of the usual sizes
# for desktops that want them.
set(ONDREL_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_outputs)
foreach(size IN LISTS ONDREL_ICON_SIZES)
  set(png ${ONDREL_PACKAGE_BUILD_DIR}/icons/${size}/${ONDREL_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${ONDREL_PACKAGE_BUILD_DIR}/icons/${size}
                     COMMAND ${ONDREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                             ${PROJECT_SOURCE_DIR}/app/ondrel.svg
                     DEPENDS ${PROJECT_SOURCE_DIR}/app/ondrel.svg VERBATIM)
  list(APPEND icon_outputs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/app/ondrel.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${ONDREL_APP_ID}.svg)

# The scene file's type (shared-mime-info finds it under mime/packages) and
# its icon, a page with the program's picture, at the same sizes.
set(ONDREL_SCENE_ICON application-x-ondrel-scene)
foreach(size IN LISTS ONDREL_ICON_SIZES)
  set(png ${ONDREL_PACKAGE_BUILD_DIR}/mimetypes/${size}/${ONDREL_SCENE_ICON}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${ONDREL_PACKAGE_BUILD_DIR}/mimetypes/${size}
                     COMMAND ${ONDREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                             ${ONDREL_PACKAGING_DIR}/${ONDREL_SCENE_ICON}.svg
                     DEPENDS ${ONDREL_PACKAGING_DIR}/${ONDREL_SCENE_ICON}.svg VERBATIM)
  list(APPEND icon_outputs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/mimetypes)
endforeach()
install(FILES ${ONDREL_PACKAGING_DIR}/${ONDREL_SCENE_ICON}.svg
        DESTINATION share/icons/hicolor/scalable/mimetypes)
install(FILES ${ONDREL_PACKAGING_DIR}/${ONDREL_APP_ID}.mime.xml DESTINATION share/mime/packages
        RENAME ${ONDREL_APP_ID}.xml)

# The man page and the Debian changelog, compressed as Debian wants them
# (-n: no name or time stamp inside, so the same source gives the same file).
configure_file(${ONDREL_PACKAGING_DIR}/ondrel.1 ${ONDREL_PACKAGE_BUILD_DIR}/ondrel.1 @ONLY)
configure_file(${ONDREL_PACKAGING_DIR}/changelog.in ${ONDREL_PACKAGE_BUILD_DIR}/changelog @ONLY)
configure_file(${ONDREL_PACKAGING_DIR}/${ONDREL_APP_ID}.metainfo.xml.in
               ${ONDREL_PACKAGE_BUILD_DIR}/${ONDREL_APP_ID}.metainfo.xml @ONLY)
set(gzipped)
foreach(name ondrel.1 changelog)
  add_custom_command(OUTPUT ${ONDREL_PACKAGE_BUILD_DIR}/${name}.gz
                     COMMAND ${ONDREL_GZIP} -9 -n -c ${ONDREL_PACKAGE_BUILD_DIR}/${name}
                             > ${ONDREL_PACKAGE_BUILD_DIR}/${name}.gz
                     DEPENDS ${ONDREL_PACKAGE_BUILD_DIR}/${name})
  list(APPEND gzipped ${ONDREL_PACKAGE_BUILD_DIR}/${name}.gz)
endforeach()
add_custom_target(ondrel_package_files ALL DEPENDS ${icon_outputs} ${gzipped})

install(TARGETS ondrel RUNTIME DESTINATION bin)
# A stripped install (the package's) also drops the compiler's notes, which
# nothing reads.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/ondrel\")
endif()")
install(FILES ${ONDREL_PACKAGING_DIR}/${ONDREL_APP_ID}.desktop DESTINATION share/applications)
# The example scenes, where the program's Open dialog starts until another
# folder is used.
install(FILES ${ONDREL_EXAMPLE_FILES} DESTINATION share/ondrel/examples)
install(FILES ${ONDREL_PACKAGE_BUILD_DIR}/${ONDREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${ONDREL_PACKAGE_BUILD_DIR}/ondrel.1.gz DESTINATION share/man/man1)
install(FILES ${ONDREL_PACKAGE_BUILD_DIR}/changelog.gz ${ONDREL_PACKAGING_DIR}/copyright
              ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt
        DESTINATION share/doc/ondrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Ondrel project <maintainers@ondrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sandbox for two-dimensional sound waves with real-time audio")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Draw walls of concrete, glass or wood onto a grid, place sound sources
and a listener, and watch the pressure field spread as a heat map while
you hear, in stereo, what the listener hears.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary can tell: the text needs one of the faces the program asks
# fontconfig for, and the panel's hover sound a sound theme.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-open-sans | fonts-noto-core | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sound-theme-freedesktop")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
