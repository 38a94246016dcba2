# The Debian package: `cpack -G DEB` in the build folder makes
# rabesko_<version>_amd64.deb from what `cmake --install` installs, with its
# library dependencies worked out by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME rabesko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rabesko developers")
set(CPACK_PACKAGE_CONTACT "Rabesko developers <rabesko@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of Japanese messages for the terminal program NifTerm")
# The long description; cpack puts the summary above it and indents it.
set(CPACK_PACKAGE_DESCRIPTION
  "Rabesko is NifTerm's external editor. It edits forum posts, mails and board
posts kept as Shift_JIS files with their header lines, and keeps every byte
of them. It offers header templates, line alignment, indentation, quoted
paste, a message check and NifTerm's send reservations.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries give Qt and libX11; Qt's X11 platform plugin is a package of
# its own that they only recommend, and the program cannot start without it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The document font, Qt's Japanese button texts, and what the default external
# tools start (xcalc; xdg-open for the second and third).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-morisawa-bizud-gothic, qt6-translations-l10n, xdg-utils, x11-apps")
set(CPACK_GENERATOR DEB)
include(CPack)
