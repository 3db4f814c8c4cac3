# ORV_SANITIZE=address,undefined (or thread) builds everything with those sanitizers.
set(ORV_SANITIZE "" CACHE STRING "Comma-separated sanitizers to build with")
if(ORV_SANITIZE)
    add_compile_options(-fsanitize=${ORV_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ORV_SANITIZE})
endif()
