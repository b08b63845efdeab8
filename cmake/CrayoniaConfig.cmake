# Values compiled into the application. Everything here is a cache variable so a
# packager can set it on the cmake command line.
set(CRAYONIA_APP_ID "com.lumora.colouring" CACHE STRING "Application id")

set(CRAYONIA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/crayonia_config.h.in
               ${CRAYONIA_GENERATED_DIR}/crayonia_config.h @ONLY)
add_library(crayonia_config INTERFACE)
target_include_directories(crayonia_config INTERFACE ${CRAYONIA_GENERATED_DIR})
