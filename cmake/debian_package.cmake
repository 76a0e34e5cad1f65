# `make deb`: the Debian package pantrix_<version>_amd64.deb, made by CPack
# from the install rules of two components:
#   program  /usr/bin/pantrix (also what `make install` installs)
#   debian   the manual page gzipped, README.md, copyright and changelog.gz
#            under /usr/share/doc/pantrix (only in the package: `make
#            install` puts the manual page uncompressed, component manual)
# The dependencies on the C++ and ncurses runtime libraries come from
# dpkg-shlibdeps.
set(PANTRIX_DEB_MAINTAINER "PANTRIX developers <pantrix@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

# `make install` and the package build the files they install first; the
# install rules need no build of everything (the tests among it).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(deb_dir ${CMAKE_BINARY_DIR}/deb)
configure_file(${CMAKE_SOURCE_DIR}/doc/debian/changelog.in ${deb_dir}/changelog @ONLY)
# gzip -n: no name or time stamp in the file, so a rebuild gives the same bytes.
add_custom_command(OUTPUT ${deb_dir}/pantrix.1.gz
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/doc/pantrix.1 > ${deb_dir}/pantrix.1.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/doc/pantrix.1 VERBATIM)
add_custom_command(OUTPUT ${deb_dir}/changelog.gz
                   COMMAND gzip -9nc ${deb_dir}/changelog > ${deb_dir}/changelog.gz
                   DEPENDS ${deb_dir}/changelog VERBATIM)
add_custom_target(deb_files ALL DEPENDS ${deb_dir}/pantrix.1.gz ${deb_dir}/changelog.gz)

install(FILES ${deb_dir}/pantrix.1.gz DESTINATION share/man/man1
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/doc/debian/copyright
              ${deb_dir}/changelog.gz
        DESTINATION share/doc/pantrix COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pantrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plan meals and grocery shopping on a text terminal")
# The long description; CPack puts the summary line above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"PANTRIX keeps your recipes, a master list of everything you buy with the
store aisle of each category, a dated menu plan and a shopping list.
It turns the items named in recipes and menus into shopping-list
quantities and prints the list in aisle order with its estimated cost.

It runs full-screen on an 80x25 terminal and keeps its data in
dBASE III tables, memo files and NTX indexes.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PANTRIX_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Only the two components above: the package holds nothing of the tests.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};pantrix;program;/"
    "${CMAKE_BINARY_DIR};pantrix;debian;/")
include(CPack)
