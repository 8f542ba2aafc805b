# Builds everything with the sanitizers named in KELVO_SANITIZE (e.g. "address,undefined" or "thread").
if(KELVO_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "KELVO_SANITIZE is for GCC and Clang builds")
  endif()
  add_compile_options(-fsanitize=${KELVO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KELVO_SANITIZE})
endif()
