# What `make install` puts where (PREFIX, DESTDIR) and the Debian package of `make deb`:
# the program, its desktop entry, its icon drawn by the program itself, the manual page
# and the AppStream metadata. The files of the desktop are in packaging/.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)
set(EFIELD_APP_ID org.efield.efield)

# The icon, in the sizes of the desktop's icon theme.
find_program(EFIELD_CONVERT convert REQUIRED)
set(icon_sizes 48 64 128 256)
set(icons)
foreach(size ${icon_sizes})
  list(APPEND icons ${staged}/icons/${size}x${size}/efield.png)
endforeach()
add_custom_command(OUTPUT ${icons}
  COMMAND ${CMAKE_COMMAND} -DEFIELD=$<TARGET_FILE:efield> -DSCRIPT=${packaging}/icon.txt
          -DFOLDER=${staged}/icons "-DSIZES=${icon_sizes}" -DCONVERT=${EFIELD_CONVERT}
          -P ${PROJECT_SOURCE_DIR}/cmake/icon.cmake
  DEPENDS efield ${packaging}/icon.txt ${PROJECT_SOURCE_DIR}/cmake/icon.cmake
  COMMENT "Drawing the icon with the program" VERBATIM)

# The manual page and the changelog, compressed as Debian keeps them.
find_program(EFIELD_GZIP gzip REQUIRED)
foreach(file efield.1 changelog)
  add_custom_command(OUTPUT ${staged}/${file}.gz
    COMMAND ${EFIELD_GZIP} -9 -n -c ${packaging}/${file} > ${staged}/${file}.gz
    DEPENDS ${packaging}/${file}
    COMMENT "Compressing packaging/${file}")
endforeach()
add_custom_target(efield_packaging ALL DEPENDS ${icons} ${staged}/efield.1.gz ${staged}/changelog.gz)

install(TARGETS efield RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${EFIELD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${EFIELD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${icon_sizes})
  install(FILES ${staged}/icons/${size}x${size}/efield.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${staged}/efield.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `make deb` writes build/efield_VERSION_ARCH.deb. Its dependencies
# are those of the program's libraries, found by dpkg-shlibdeps.
set(EFIELD_MAINTAINER "efield developers <efield@example.org>" CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME efield)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point charges, field lines and equipotential lines")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A teaching program for electrostatics: up to 20 point charges are placed on a
gridded 640 x 480, 16-colour screen with the mouse, and the field lines and the
equipotential lines of their field are traced pixel by pixel. In Russian or
English; sessions can be recorded as scripts and played back, in the window or
without one.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${EFIELD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
