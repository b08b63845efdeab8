# `cpack -G DEB` in the build folder: crayonia_<version>_amd64.deb with the application and
# crayonia-catalogue_<version>_amd64.deb with the stand-in catalogue, their library
# dependencies computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crayonia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${CRAYONIA_SERVICE_NAME}")
set(CPACK_PACKAGE_CONTACT "${CRAYONIA_CONTACT_EMAIL}")
# The unit's path to the server is written at install time from the prefix, so the prefix
# must be /usr then, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL app catalogue)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CRAYONIA_DEVELOPER_1} <${CRAYONIA_CONTACT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${CRAYONIA_WEB_DOMAIN}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The app's own libraries are the bundle's, not the system's (one folder: cpack 3.25 joins
# several wrongly).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CRAYONIA_BUNDLE_LIB_DIR})

set(CPACK_DEBIAN_APP_PACKAGE_NAME crayonia)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION graphics)
# Drawn with the desktop's icons and fonts, which no library dependency brings.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "adwaita-icon-theme, hicolor-icon-theme, fonts-dejavu-core")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "gsettings-desktop-schemas")
string(CONCAT CPACK_COMPONENT_APP_DESCRIPTION
    "colouring book for the desktop\n"
    "Browse a catalogue of line-art pictures and colour them with a brush, an eraser, any\n"
    "colour, a stroke width, zoom and undo. Drawings are kept as drafts, saved to the Pictures\n"
    "folder or printed. In English and Vietnamese.")

set(CPACK_DEBIAN_CATALOGUE_PACKAGE_NAME crayonia-catalogue)
set(CPACK_DEBIAN_CATALOGUE_PACKAGE_SECTION web)
set(CPACK_DEBIAN_CATALOGUE_PACKAGE_RECOMMENDS "openclipart-svg")
set(CPACK_DEBIAN_CATALOGUE_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/catalogue-scripts/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/catalogue-scripts/postrm)
string(CONCAT CPACK_COMPONENT_CATALOGUE_DESCRIPTION
    "stand-in picture catalogue for Crayonia\n"
    "A builder that makes a catalogue of colouring pages from a folder of SVG clip art, and a\n"
    "server that answers Crayonia's catalogue requests from it. The systemd unit\n"
    "crayonia-catalogue.service serves /var/lib/crayonia-catalogue on 127.0.0.1:8765.")

include(CPack)
