# Values compiled into the application. Everything here is a cache variable so a
# packager can set it on the cmake command line.
set(CRAYONIA_APP_ID "com.lumora.colouring" CACHE STRING "Application id")

set(CRAYONIA_SERVER_ROOT "http://127.0.0.1:8765/" CACHE STRING
    "Root address of the catalogue server, ending in a slash: https://, or http:// on a loopback host")
set(CRAYONIA_BACKGROUND_URL "${CRAYONIA_SERVER_ROOT}static/paint-background.png" CACHE STRING
    "Address of the paint screen's background picture, whose shape the drawing area takes")
set(CRAYONIA_PRIVACY_PATH "privacy-policy" CACHE STRING
    "Path of the privacy page under the server root")
set(CRAYONIA_SERVICE_NAME "Crayonia" CACHE STRING "Name of the service in the about box's legal line")
set(CRAYONIA_DEVELOPER_1 "An Nguyen" CACHE STRING "First developer named in the about box")
set(CRAYONIA_DEVELOPER_2 "Binh Tran" CACHE STRING "Second developer named in the about box")
set(CRAYONIA_WEB_DOMAIN "crayonia.example" CACHE STRING "Web domain named in the about box")
set(CRAYONIA_CONTACT_EMAIL "hello@crayonia.example" CACHE STRING "Contact address in the about box")

# Plain HTTP would let anyone on the path change what the app shows; it is only for a
# catalogue on this machine.
if(NOT CRAYONIA_SERVER_ROOT MATCHES "^https://[^/?#]+/([^?#]*/)?$"
   AND NOT CRAYONIA_SERVER_ROOT MATCHES "^http://(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])(:[0-9]+)?/([^?#]*/)?$")
  message(FATAL_ERROR
    "CRAYONIA_SERVER_ROOT is '${CRAYONIA_SERVER_ROOT}': it must be an https:// address ending in "
    "a slash, or an http:// address of a loopback host (localhost, 127.x.x.x, [::1]) ending in a slash.")
endif()
if(NOT CRAYONIA_BACKGROUND_URL MATCHES "^https?://[^/?#]+/")
  message(FATAL_ERROR "CRAYONIA_BACKGROUND_URL is '${CRAYONIA_BACKGROUND_URL}': it must be a web address")
endif()
foreach(value CRAYONIA_SERVER_ROOT CRAYONIA_BACKGROUND_URL CRAYONIA_PRIVACY_PATH CRAYONIA_SERVICE_NAME CRAYONIA_DEVELOPER_1
              CRAYONIA_DEVELOPER_2 CRAYONIA_WEB_DOMAIN CRAYONIA_CONTACT_EMAIL)
  if("${${value}}" MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${value} must not contain quotes or backslashes")
  endif()
endforeach()

set(CRAYONIA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/crayonia_config.h.in
               ${CRAYONIA_GENERATED_DIR}/crayonia_config.h @ONLY)
add_library(crayonia_config INTERFACE)
target_include_directories(crayonia_config INTERFACE ${CRAYONIA_GENERATED_DIR})

# What the application-information reader finds in the bundle.
file(MAKE_DIRECTORY ${CRAYONIA_BUNDLE_DIR}/data)
file(WRITE ${CRAYONIA_GENERATED_DIR}/app_info.json.in
  "{\"name\": \"Crayonia\", \"id\": \"@CRAYONIA_APP_ID@\", \"version\": \"@PROJECT_VERSION@\"}\n")
configure_file(${CRAYONIA_GENERATED_DIR}/app_info.json.in ${CRAYONIA_BUNDLE_DIR}/data/app_info.json @ONLY)
