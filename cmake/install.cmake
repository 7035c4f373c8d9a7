# What `make install` puts where (PREFIX, DESTDIR), and so the Debian package (debian/):
# the program, its desktop entry, its icon, the manual page, the AppStream metadata, the
# example scripts and the lessons with tasks. The files of the desktop are in packaging/.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)
set(EFIELD_APP_ID org.efield.efield)

# The icon in every size of the desktop's icon theme, and the drawing itself for any other.
set(icons)
foreach(size ${EFIELD_ICON_SIZES})
  efield_render_icon(${size} ${staged}/icons/${size}x${size}/efield.png)
  list(APPEND icons ${staged}/icons/${size}x${size}/efield.png)
endforeach()

# The example lessons with their pictures (PNG and SVG) in both languages, drawn by the
# program headless.
file(GLOB example_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
set(example_pictures)
foreach(language ru en)
  set(pictures)
  foreach(script ${example_scripts})
    get_filename_component(name ${script} NAME_WE)
    list(APPEND pictures ${staged}/examples/${language}/${name}.png ${staged}/examples/${language}/${name}.svg)
  endforeach()
  add_custom_command(OUTPUT ${pictures}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/render-pictures.sh $<TARGET_FILE:efield> ${staged}/examples/${language} ${language}
    DEPENDS efield ${example_scripts} ${PROJECT_SOURCE_DIR}/tools/render-pictures.sh
    COMMENT "Drawing the pictures of the examples (${language})" VERBATIM)
  list(APPEND example_pictures ${pictures})
endforeach()

# The manual page and the changelog, compressed as Debian keeps them.
find_program(EFIELD_GZIP gzip REQUIRED)
foreach(file ${packaging}/efield.1 ${PROJECT_SOURCE_DIR}/debian/changelog)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${staged}/${name}.gz
    COMMAND ${EFIELD_GZIP} -9 -n -c ${file} > ${staged}/${name}.gz
    DEPENDS ${file}
    COMMENT "Compressing ${name}")
endforeach()
add_custom_target(efield_packaging ALL DEPENDS ${icons} ${example_pictures} ${staged}/efield.1.gz ${staged}/changelog.gz)

install(TARGETS efield RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${EFIELD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${EFIELD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${EFIELD_ICON_SIZES})
  install(FILES ${staged}/icons/${size}x${size}/efield.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${packaging}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME efield.svg)
install(FILES ${staged}/efield.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${example_scripts} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
file(GLOB lessons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/lessons/*.txt)
install(FILES ${lessons} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/lessons)
install(DIRECTORY ${staged}/examples/ru ${staged}/examples/en DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
