# The desktop release: `cmake --install` lays the game out the usual way (the executable in bin/,
# the window program in libexec/, the read-only data in share/stick-legion/, the menu entry, the
# icon in the hicolor sizes, the AppStream metainfo, the manual page and the Debian copyright and
# changelog), and CPack makes a Debian package of it: `cmake --build build --target package`.
include(GNUInstallDirs)

set(STICK_LEGION_APP_ID com.farrowtk.StickLegion)
set(STICK_LEGION_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(STICK_LEGION_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(STICK_LEGION_GENERATED ${CMAKE_BINARY_DIR}/packaging)

# The icon: a soldier drawn by the game's own figure code on the CPU (no display needed).
add_executable(stick-legion-icon ${CMAKE_SOURCE_DIR}/app/icon/make_icon.cpp ${CMAKE_SOURCE_DIR}/app/icon/FigureIcon.cpp)
target_link_libraries(stick-legion-icon PRIVATE app_window)
set_target_properties(stick-legion-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
stick_legion_warnings(stick-legion-icon)
set(STICK_LEGION_ICON_FILES)
foreach(size ${STICK_LEGION_ICON_SIZES})
  list(APPEND STICK_LEGION_ICON_FILES ${STICK_LEGION_GENERATED}/icons/${size}x${size}/apps/stick-legion.png)
endforeach()
add_custom_command(OUTPUT ${STICK_LEGION_ICON_FILES}
  COMMAND stick-legion-icon ${STICK_LEGION_GENERATED}/icons ${STICK_LEGION_ICON_SIZES}
  DEPENDS stick-legion-icon
  COMMENT "Drawing the icon of stick-legion")

# Files with the version filled in; the changelog and manual page compressed as Debian keeps them.
configure_file(${STICK_LEGION_PACKAGING}/${STICK_LEGION_APP_ID}.metainfo.xml
               ${STICK_LEGION_GENERATED}/${STICK_LEGION_APP_ID}.metainfo.xml @ONLY)
configure_file(${STICK_LEGION_PACKAGING}/changelog ${STICK_LEGION_GENERATED}/changelog.Debian @ONLY)
configure_file(${STICK_LEGION_PACKAGING}/stick-legion.6 ${STICK_LEGION_GENERATED}/stick-legion.6 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${STICK_LEGION_GENERATED}/changelog.Debian.gz ${STICK_LEGION_GENERATED}/stick-legion.6.gz
  COMMAND ${GZIP_PROGRAM} -9nf -k changelog.Debian stick-legion.6
  DEPENDS ${STICK_LEGION_GENERATED}/changelog.Debian ${STICK_LEGION_GENERATED}/stick-legion.6
  WORKING_DIRECTORY ${STICK_LEGION_GENERATED}
  COMMENT "Compressing the changelog and the manual page")
add_custom_target(stick_legion_desktop_files ALL
  DEPENDS ${STICK_LEGION_ICON_FILES} ${STICK_LEGION_GENERATED}/changelog.Debian.gz
          ${STICK_LEGION_GENERATED}/stick-legion.6.gz)

install(TARGETS stick-legion RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window program, which stick-legion starts for window mode (app/WindowProgram.h).
install(TARGETS stick-legion-window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR})
# Debian keeps games in /usr/games: a link there to the executable in bin/.
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games\")
file(CREATE_LINK ../${CMAKE_INSTALL_BINDIR}/stick-legion \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/stick-legion\" SYMBOLIC)")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stick-legion)
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/navmesh DESTINATION ${CMAKE_INSTALL_DATADIR}/stick-legion)
install(FILES ${STICK_LEGION_PACKAGING}/${STICK_LEGION_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${STICK_LEGION_GENERATED}/${STICK_LEGION_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${STICK_LEGION_GENERATED}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${STICK_LEGION_GENERATED}/stick-legion.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${STICK_LEGION_PACKAGING}/copyright ${STICK_LEGION_GENERATED}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stick-legion)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stick-legion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR FarrowTK)
set(CPACK_PACKAGE_CONTACT "FarrowTK <games@farrowtk.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stick-figure soldiers against the zombie horde")
set(CPACK_PACKAGE_DESCRIPTION "A single-player strategy game: buy an army of stick-figure soldiers,
upgrade them, and watch them fight zombies on small 3D battlefields.
Played with the mouse, the keyboard or a gamepad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the executable links (dpkg-shlibdeps); the font and the GL
# drivers are opened at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri | libgl1")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
# Only the game goes into the package (not the test and benchmark tools the build also makes).
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
