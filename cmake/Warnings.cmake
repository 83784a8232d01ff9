# Strict warnings for the project's own targets only; third-party headers come in as SYSTEM.
function(menu_trainer_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
