# Installation: the programs, libtarvex with its header, pkg-config file and CMake package, the
# data files the programs look for (help pages, the default ignore file), man pages, desktop
# entries and icons; and the Debian package (cpack -G DEB).
#
#   cmake --install build                       # prefix /usr/local unless CMAKE_INSTALL_PREFIX says otherwise
#   cmake --install build --prefix DIR          # anywhere else
#   (cd build && cpack -G DEB)                  # a .deb installing under /usr
#
# Included at the end of the top-level CMakeLists.txt. Targets are referred to by name and
# installed only when they exist, after every folder has been read.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The programs look for their data beside themselves first, then in this folder.
set(VELMARK_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/velmark)
file(RELATIVE_PATH velmark_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/velmark)
target_compile_definitions(velmark_settings PUBLIC
  VELMARK_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/velmark"
  VELMARK_DATA_DIR_FROM_BIN="${velmark_data_from_bin}")

# Installed programs find libtarvex through a run path relative to themselves, unless the library
# goes to a folder the dynamic linker searches anyway.
list(FIND CMAKE_C_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" velmark_libdir_is_system)
if(velmark_libdir_is_system EQUAL -1)
  file(RELATIVE_PATH velmark_lib_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(VELMARK_INSTALL_RPATH "$ORIGIN/${velmark_lib_from_bin}")
else()
  set(VELMARK_INSTALL_RPATH "")
endif()

set(VELMARK_RESOURCES ${PROJECT_SOURCE_DIR}/resources)
set(VELMARK_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VELMARK_ICONS quarnelpro dorvane)

# Icons: the SVG drawings are the sources; the PNG sizes of the hicolor theme are rendered from
# them at build time.
find_program(VELMARK_RSVG_CONVERT rsvg-convert)
set(velmark_icon_outputs)
if(VELMARK_RSVG_CONVERT)
  foreach(icon ${VELMARK_ICONS})
    foreach(size ${VELMARK_ICON_SIZES})
      set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${icon}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${VELMARK_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${VELMARK_RESOURCES}/icons/${icon}.svg
        DEPENDS ${VELMARK_RESOURCES}/icons/${icon}.svg
        COMMENT "Rendering ${icon} at ${size}x${size}")
      list(APPEND velmark_icon_outputs ${png})
    endforeach()
  endforeach()
else()
  message(STATUS "rsvg-convert not found: only the scalable icons are installed")
endif()

# Man pages, compressed as Debian keeps them.
file(GLOB velmark_man_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[1-8])
set(velmark_man_outputs)
foreach(page ${velmark_man_sources})
  get_filename_component(name ${page} NAME)
  set(gz ${PROJECT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9nc ${page} > ${gz}
    DEPENDS ${page}
    COMMENT "Compressing man page ${name}")
  list(APPEND velmark_man_outputs ${gz})
endforeach()
add_custom_target(velmark_install_files ALL DEPENDS ${velmark_icon_outputs} ${velmark_man_outputs})

function(velmark_install_rules)
  # Programs.
  foreach(program tarvex_cli quarnelpro dorvane xml2csv)
    if(TARGET ${program})
      set_target_properties(${program} PROPERTIES INSTALL_RPATH "${VELMARK_INSTALL_RPATH}")
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()

  # The library: libtarvex.so.5.53, its soname and development links, the header, the CMake
  # package (find_package(tarvex) gives tarvex::tarvex) and the pkg-config file.
  install(TARGETS tarvex EXPORT tarvexTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tarvex)
  install(EXPORT tarvexTargets NAMESPACE tarvex:: FILE tarvexTargets.cmake DESTINATION ${package_dir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tarvexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/tarvexConfig.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/tarvexConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/tarvexConfig.cmake
    ${PROJECT_BINARY_DIR}/package/tarvexConfigVersion.cmake DESTINATION ${package_dir})

  # The prefix of the pkg-config file is the one of the installation being made (cmake --install
  # --prefix, cpack), so the file is written at install time, straight into its place.
  install(CODE "
    set(TARVEX_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(TARVEX_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(TARVEX_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(TARVEX_PC_VERSION \"${PROJECT_VERSION}\")
    if(IS_ABSOLUTE \"\${TARVEX_PC_LIBDIR}\")
      set(pc_dir \"\$ENV{DESTDIR}\${TARVEX_PC_LIBDIR}/pkgconfig\")
    else()
      set(pc_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${TARVEX_PC_LIBDIR}/pkgconfig\")
    endif()
    foreach(dir TARVEX_PC_LIBDIR TARVEX_PC_INCLUDEDIR)
      if(NOT IS_ABSOLUTE \"\${\${dir}}\")
        set(\${dir} \"\\\${prefix}/\${\${dir}}\")
      endif()
    endforeach()
    message(STATUS \"Installing: \${pc_dir}/tarvex.pc\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/tarvex.pc.in\" \"\${pc_dir}/tarvex.pc\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_dir}/tarvex.pc\")
  ")

  # Data the programs look for: the default ignore file and the help pages.
  install(FILES ${VELMARK_RESOURCES}/quarnelpro.ignored DESTINATION ${VELMARK_DATA_SUBDIR})
  if(EXISTS ${PROJECT_SOURCE_DIR}/help)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/help DESTINATION ${VELMARK_DATA_SUBDIR})
  endif()

  # Man pages of the programs that are built, and of the library.
  foreach(gz ${velmark_man_outputs})
    get_filename_component(page ${gz} NAME_WLE)
    string(REGEX REPLACE "\\.([1-8])$" "" name ${page})
    string(REGEX REPLACE "^.*\\.([1-8])$" "\\1" section ${page})
    set(program ${name})
    if(name STREQUAL "tarvex")
      set(program tarvex_cli)
    elseif(name STREQUAL "libtarvex")
      set(program tarvex)
    endif()
    if(TARGET ${program})
      install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    endif()
  endforeach()

  # Desktop entries and icons of the window programs.
  foreach(icon ${VELMARK_ICONS})
    if(TARGET ${icon} AND VELMARK_GUI)
      install(FILES ${VELMARK_RESOURCES}/desktop/${icon}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
      install(FILES ${VELMARK_RESOURCES}/icons/${icon}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
      if(VELMARK_RSVG_CONVERT)
        foreach(size ${VELMARK_ICON_SIZES})
          install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${icon}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        endforeach()
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velmark_install_rules)

# The Debian package: every installed file under /usr, the dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME velmark-xml)
set(CPACK_PACKAGE_VENDOR Velmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "XML comparison suite: library, command line, visual and folder comparison")
set(CPACK_PACKAGE_DESCRIPTION
  "Compares XML documents element by element and shows, counts and writes out their differences.
It holds libtarvex with its C interface and the tarvex command-line program, the visual two-pane
comparison program quarnelpro and the folder comparison program dorvane.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmark <packages@velmark.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
include(CPack)

# Tests of the installation: a scratch installation used through pkg-config, the CMake package
# and the installed program; the man pages through groff; the desktop entries through
# desktop-file-validate; the Debian package and its dependencies. Not in sanitizer builds: an
# outside program cannot link the instrumented library.
if(VELMARK_TESTS AND NOT VELMARK_SANITIZE)
  set(velmark_install_test_env
    "BUILD_DIR=${PROJECT_BINARY_DIR}" "SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}" "INSTALL_LIBDIR=${CMAKE_INSTALL_FULL_LIBDIR}"
    "INSTALL_BINDIR=${CMAKE_INSTALL_FULL_BINDIR}" "INSTALL_DATADIR=${CMAKE_INSTALL_FULL_DATADIR}"
    "INSTALL_MANDIR=${CMAKE_INSTALL_FULL_MANDIR}" "INSTALL_INCLUDEDIR=${CMAKE_INSTALL_FULL_INCLUDEDIR}"
    "INSTALL_RPATH=${VELMARK_INSTALL_RPATH}"
    "VELMARK_GUI=${VELMARK_GUI}" "C_COMPILER=${CMAKE_C_COMPILER}")
  add_test(NAME install_tree COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/install-tree.sh)
  add_test(NAME install_man_pages COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/man-pages.sh)
  add_test(NAME install_desktop_entries COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/desktop-entries.sh)
  add_test(NAME install_deb_package COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/deb-package.sh)
  set_tests_properties(install_tree install_man_pages install_desktop_entries install_deb_package
    PROPERTIES LABELS install ENVIRONMENT "${velmark_install_test_env}")
  # Both use the build tree's installation scripts; one at a time.
  set_tests_properties(install_tree install_deb_package PROPERTIES RESOURCE_LOCK velmark_install)
endif()
