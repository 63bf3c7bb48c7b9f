# `cmake --install`: the plug-in bundles where Linux hosts look, the Standalone and the renderer
# in bin/, the Standalone in the application menu, and manual pages.
#
#   <prefix>/lib/lv2/Torvane.lv2                         LV2 bundle
#   <prefix>/lib/vst3/Torvane.vst3                       VST3 bundle
#   <prefix>/bin/torvane, <prefix>/bin/torvane-render    Standalone, offline renderer
#   <prefix>/share/applications/torvane.desktop          menu entry for the Standalone
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/torvane.png
#   <prefix>/share/man/man1/torvane.1.gz, torvane-render.1.gz
#   <prefix>/share/doc/torvane/copyright, changelog.gz
#
# Hosts do not search ~/.local/lib/lv2 or ~/.local/lib/vst3: a prefix inside the home folder puts
# the bundles in ~/.lv2 and ~/.vst3 instead. Either place can be set with the two cache variables.

include(GNUInstallDirs)

set(TORVANE_LV2_INSTALL_DIR "" CACHE STRING
    "Where the LV2 bundle is installed, relative to the prefix or absolute (empty: by the prefix)")
set(TORVANE_VST3_INSTALL_DIR "" CACHE STRING
    "Where the VST3 bundle is installed, relative to the prefix or absolute (empty: by the prefix)")
# Chosen anew at every configure, so that a build folder configured again with another prefix follows it.
set(torvane_home "$ENV{HOME}")
string(FIND "${CMAKE_INSTALL_PREFIX}/" "${torvane_home}/" home_at)
foreach(format LV2 VST3)
  string(TOLOWER ${format} folder)
  if(TORVANE_${format}_INSTALL_DIR)
    set(torvane_${format}_dir "${TORVANE_${format}_INSTALL_DIR}")
  elseif(torvane_home AND NOT torvane_home STREQUAL "/" AND home_at EQUAL 0)
    set(torvane_${format}_dir "${torvane_home}/.${folder}")
  else()
    set(torvane_${format}_dir "lib/${folder}")
  endif()
endforeach()

set(torvane_package_dir "${PROJECT_SOURCE_DIR}/tools/package")
set(torvane_generated_dir "${CMAKE_BINARY_DIR}/install-contents")
find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(HELP2MAN_PROGRAM help2man)

# Installing (and packaging) copies what was built and builds nothing: build this target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(torvane-install-contents ALL)
add_dependencies(torvane-install-contents Torvane_Standalone torvane-render)

# The path of an installed file as the install script sees it (DESTDIR and prefix are known then).
function(torvane_installed_path out_var destination name)
  if(IS_ABSOLUTE "${destination}")
    set(${out_var} "\$ENV{DESTDIR}${destination}/${name}" PARENT_SCOPE)
  else()
    set(${out_var} "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}" PARENT_SCOPE)
  endif()
endfunction()

# Debian installs manual pages and changelogs compressed, without a time stamp in the header.
function(torvane_gzip_at_build_time source output)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${GZIP_PROGRAM}" --best --no-name --stdout "${source}" > "${output}"
    DEPENDS "${source}")
endfunction()

# The programs and the plug-in bundles.
set(torvane_installed_binaries "")
set(torvane_installed_bundles "")
foreach(format LV2 VST3)
  if(TARGET Torvane_${format})
    add_dependencies(torvane-install-contents Torvane_${format})
    get_target_property(bundle Torvane_${format} JUCE_PLUGIN_ARTEFACT_FILE)
    install(DIRECTORY "${bundle}" DESTINATION "${torvane_${format}_dir}" USE_SOURCE_PERMISSIONS)
    get_filename_component(bundle_name "${bundle}" NAME)
    torvane_installed_path(installed "${torvane_${format}_dir}" "${bundle_name}")
    list(APPEND torvane_installed_bundles "${installed}")
  endif()
endforeach()

install(PROGRAMS "$<TARGET_FILE:Torvane_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME torvane)
install(PROGRAMS "$<TARGET_FILE:torvane-render>" DESTINATION "${CMAKE_INSTALL_BINDIR}")
foreach(program torvane torvane-render)
  torvane_installed_path(installed "${CMAKE_INSTALL_BINDIR}" ${program})
  list(APPEND torvane_installed_binaries "${installed}")
endforeach()

# Installed as plain files, so stripped here when asked (`cmake --install --strip`, the package),
# without the sections that only say which compiler was used.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(binaries ${torvane_installed_binaries})
      foreach(bundle IN ITEMS ${torvane_installed_bundles})
        file(GLOB_RECURSE modules \"\${bundle}/*.so\")
        list(APPEND binaries \${modules})
      endforeach()
      foreach(binary IN LISTS binaries)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                --remove-section=.note \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# The Standalone in the application menu, with the icons drawn by tools/artwork.
install(FILES "${torvane_package_dir}/torvane.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 48 128 256)
  install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/torvane-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME torvane.png)
endforeach()

# Manual pages. The renderer's is made from its --help at build time, so that the two never differ.
set(torvane_man_pages "${torvane_generated_dir}/torvane.1.gz")
torvane_gzip_at_build_time("${torvane_package_dir}/torvane.1" "${torvane_generated_dir}/torvane.1.gz")
if(HELP2MAN_PROGRAM)
  set(render_page "${torvane_generated_dir}/torvane-render.1")
  add_custom_command(
    OUTPUT "${render_page}"
    COMMAND "${HELP2MAN_PROGRAM}" --no-info --locale=C.UTF-8 --section=1 --version-string=${PROJECT_VERSION}
            "--name=render audio files through the Torvane granular effect"
            --include=${torvane_package_dir}/torvane-render.h2m --output=${render_page} $<TARGET_FILE:torvane-render>
    DEPENDS torvane-render "${torvane_package_dir}/torvane-render.h2m"
    COMMENT "Writing the manual page of torvane-render"
    VERBATIM)
  torvane_gzip_at_build_time("${render_page}" "${render_page}.gz")
  list(APPEND torvane_man_pages "${render_page}.gz")
else()
  message(WARNING "help2man not found (tools/setup.sh installs it): no manual page for torvane-render")
endif()
install(FILES ${torvane_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Copyright and changes, where Debian's tools and users look for them. The date honours
# SOURCE_DATE_EPOCH, so a package built twice from one commit is the same.
string(TIMESTAMP TORVANE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${torvane_package_dir}/changelog.in" "${torvane_generated_dir}/changelog" @ONLY)
torvane_gzip_at_build_time("${torvane_generated_dir}/changelog" "${torvane_generated_dir}/changelog.gz")
install(FILES "${torvane_package_dir}/copyright" "${torvane_generated_dir}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/torvane")

add_custom_target(torvane-generated-docs DEPENDS ${torvane_man_pages} "${torvane_generated_dir}/changelog.gz")
add_dependencies(torvane-install-contents torvane-generated-docs)
