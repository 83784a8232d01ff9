# Runs the game headless with screenshots and checks the final picture: a PNG of the portrait
# design size. Called as cmake -DGAME=... -DDIR=... -DDATA=... -P HeadlessScreenshotRun.cmake
file(REMOVE_RECURSE "${DIR}")
execute_process(COMMAND "${GAME}" --headless --frames 40 --screenshot-dir "${DIR}" --data-dir "${DATA}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "menu-trainer exited with ${result}")
endif()
set(final "${DIR}/final.png")
if(NOT EXISTS "${final}")
  message(FATAL_ERROR "${final} was not written")
endif()
file(SIZE "${final}" size)
# Signature, IHDR length and tag, then width and height as big-endian numbers.
file(READ "${final}" header LIMIT 24 HEX)
set(expected "89504e470d0a1a0a0000000d49484452000004380000078")
string(SUBSTRING "${header}" 0 47 start)
if(size LESS 100 OR NOT start STREQUAL expected)
  message(FATAL_ERROR "${final} is not a 1080x1920 PNG (${size} bytes, header ${header})")
endif()
