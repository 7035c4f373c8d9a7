# The program's icon, drawn for the desktop's icon theme, the window and the page:
# packaging/icon-small.svg below 48 pixels, packaging/icon.svg from 48 up, each rendered
# by rsvg-convert at the size it is shown at.
find_program(EFIELD_RSVG rsvg-convert REQUIRED)
set(EFIELD_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# A custom command (in the calling folder) that writes the icon of size × size pixels to
# output, a PNG.
function(efield_render_icon size output)
  if(size LESS 48)
    set(drawing ${PROJECT_SOURCE_DIR}/packaging/icon-small.svg)
  else()
    set(drawing ${PROJECT_SOURCE_DIR}/packaging/icon.svg)
  endif()
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${EFIELD_RSVG} --width ${size} --height ${size} --output ${output} ${drawing}
    DEPENDS ${drawing}
    COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
endfunction()
