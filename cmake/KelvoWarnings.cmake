# kelvo_warnings(target): the project's warning set for one of its own targets.
function(kelvo_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${KELVO_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wpedantic
                                             $<$<BOOL:${KELVO_WERROR}>:-Werror>)
  endif()
endfunction()
