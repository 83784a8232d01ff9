# Runs the game on a copy of the assets whose start scene has a fault: the run must end at once
# with exit code 2 and the fault's file and JSON pointer. The game finds its assets beside its
# build tree, so both are copied into a tree of their own.
# Called as cmake -DGAME=... -DASSETS=... -DDIR=... -P FaultyFirstSceneRun.cmake
file(REMOVE_RECURSE "${DIR}")
file(COPY "${ASSETS}" DESTINATION "${DIR}")
file(WRITE "${DIR}/assets/scenes/SignIn.json"
     "{ \"objects\": [ { \"name\": \"Form\", \"components\": [ { \"type\": \"Text\", \"fontSize\": \"big\" } ] } ] }")
file(COPY "${GAME}" DESTINATION "${DIR}/build/copy/bin")
get_filename_component(name "${GAME}" NAME)
execute_process(COMMAND "${DIR}/build/copy/bin/${name}" --headless --frames 600 --start-scene SignIn
                        --data-dir "${DIR}/data"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${DIR}")
if(NOT result EQUAL 2)
  message(FATAL_ERROR "menu-trainer exited with ${result}, not 2:\n${errors}")
endif()
set(expected "menu-trainer: scene \"SignIn\" did not load: assets/scenes/SignIn.json: /objects/0/components/0/fontSize: expected a number")
string(FIND "${errors}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the fault was not reported as\n${expected}\nbut:\n${errors}")
endif()
