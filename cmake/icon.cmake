# Draws the program's icon with the program itself: plays SCRIPT headless with EFIELD (its
# snap writes icon-screen.png beside the copy of the script in FOLDER), cuts the 128 × 128
# pixels around the middle of the work area out of that screen, and writes
# FOLDER/NxN/efield.png for every size N of SIZES: twice the pixels for 256, the pixels
# themselves for 128, averaged down below. Run as: cmake -DEFIELD=... -DSCRIPT=...
# -DFOLDER=... -DSIZES="48;64;128;256" -DCONVERT=... -P icon.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${FOLDER})
file(COPY_FILE ${SCRIPT} ${FOLDER}/icon.txt)
file(REMOVE ${FOLDER}/icon-screen.png)
execute_process(COMMAND ${EFIELD} --headless --script ${FOLDER}/icon.txt
                RESULT_VARIABLE status ERROR_VARIABLE said TIMEOUT 120)
if(NOT status EQUAL 3 OR NOT EXISTS ${FOLDER}/icon-screen.png)
  message(FATAL_ERROR "the icon's script did not draw the screen (status ${status}): ${said}")
endif()
foreach(size ${SIZES})
  if(size GREATER 128)
    set(resize -scale ${size}x${size})
  else()
    set(resize -filter box -resize ${size}x${size})
  endif()
  file(MAKE_DIRECTORY ${FOLDER}/${size}x${size})
  execute_process(COMMAND ${CONVERT} ${FOLDER}/icon-screen.png -crop 128x128+256+216 +repage ${resize}
                          -strip PNG32:${FOLDER}/${size}x${size}/efield.png
                  RESULT_VARIABLE status ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "convert could not make the ${size}x${size} icon: ${said}")
  endif()
endforeach()
