# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr
# (scripts/package.sh does both and checks the result).
set(CPACK_PACKAGE_NAME lindenmoor)
set(CPACK_PACKAGE_VENDOR "The Lindenmoor developers")
set(CPACK_PACKAGE_CONTACT "The Lindenmoor developers <support@lindenmoor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pull text out of many word-processor documents at once")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lindenmoor reads many documents at once and extracts the lines you ask for:\n\
every line, lines containing a text or not, lines by their number on the\n\
laid-out page, everything between two texts, or lines containing any of a\n\
list of texts. It reads .docx, .doc, RTF, OpenDocument text and plain text\n\
itself, with no word processor installed, and comes with lindenmoor-cli for\n\
scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.lindenmoor.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the shared libraries: the platform plugins of Qt, and the fonts lines are measured in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, fonts-crosextra-carlito, \
fonts-crosextra-caladea, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian keeps with every package, and the project's own documents.
set(package_docs ${CMAKE_INSTALL_DATADIR}/doc/lindenmoor)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian)
add_custom_target(lindenmoor_package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz packaging/copyright DESTINATION ${package_docs})
install(FILES README.md CHANGELOG.md DESTINATION ${package_docs})

# With the Python package built, a second Debian package holds it: python3-lindenmoor.
if(LINDENMOOR_PYTHON)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL Unspecified python)
    set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME lindenmoor)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-lindenmoor)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "The lindenmoor module for Python 3 reads .docx, .doc, RTF, OpenDocument\n\
text, Word XML, web pages and plain text natively and runs Lindenmoor's\n\
extraction commands over many documents on several threads, yielding the\n\
records lindenmoor-cli writes as JSON.")
    set(python_version "${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}")
    math(EXPR python_next "${Python3_VERSION_MINOR} + 1")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${python_version}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next}), fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-dejavu-core")
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz packaging/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-lindenmoor COMPONENT python)
endif()

include(CPack)
