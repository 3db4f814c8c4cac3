# ORV_SANITIZE=address,undefined (or thread) builds everything with those sanitizers. A finding
# ends the program, so that a test or a run that meets one fails.
set(ORV_SANITIZE "" CACHE STRING "Comma-separated sanitizers to build with")
if(ORV_SANITIZE)
    add_compile_options(-fsanitize=${ORV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ORV_SANITIZE})
endif()
