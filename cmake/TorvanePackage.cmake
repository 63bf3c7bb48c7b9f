# The Debian package, made by CPack from the install rules: `cpack -G DEB` in a build folder
# (tools/package.sh does it all). The version comes from the project() call.

set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VENDOR "Torvane")
set(CPACK_PACKAGE_CONTACT "Torvane developers <dev@torvane.audio>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "granular audio effect plug-in (LV2, VST3, Standalone)")
set(CPACK_PACKAGE_DESCRIPTION
    "Torvane keeps a rolling record of the last 10 seconds of its stereo input
and plays up to 100 overlapping, windowed, pitch-shifted grains from it. Six
breakpoint lines drawn over that timeline shape where grains are taken from and
their gain, pan, direction, pitch and feedback; two LFOs, freeze and feedback
move the cloud.

This package contains the LV2 and VST3 plug-ins, the Standalone application and
torvane-render, a command-line tool that renders audio files through the
effect.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://torvane.audio")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# A package never writes outside its own tree: an absolute install folder (a user install
# configured into ~/.lv2) stops the packaging instead.
set(CPACK_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Standalone loads JACK when it runs, if it is there; ALSA works without it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS jackd)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
