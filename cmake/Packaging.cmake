# The Debian package: `scripts/package` configures with the /usr prefix and runs CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillgraph)
set(CPACK_PACKAGE_VENDOR "Quillgraph")
set(CPACK_PACKAGE_CONTACT "Quillgraph maintainers <quillgraph@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Monitor, record and view measurements of Modbus RTU serial instruments")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillgraph follows industrial measuring instruments on a Modbus RTU serial line: live trend
windows with alarm limits, history files shown as charts and lists, collection of a data
logger's memory. Harrowcfg configures the Harrowmeter logger; quillgraph-cli runs the same
code from a terminal; harrowsim simulates a network of Harrowmeters on a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries linked are found by dpkg-shlibdeps; what the toolkit loads at run time is not: the
# SVG icon engine draws the icons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# The browser that shows the help; without it the programs show it in their own window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The menu, file types and icons are registered by the triggers of desktop-file-utils,
# shared-mime-info and hicolor-icon-theme; no maintainer scripts are needed.
include(CPack)
