# `cmake --install BUILD [--prefix PREFIX]` lays the game out as a Linux desktop expects:
#   PREFIX/bin/convict-wing                               the game
#   PREFIX/share/convict-wing/assets/                     what it reads (found from bin/, see app/InstallLayout.h)
#   PREFIX/share/applications/APP_ID.desktop              the launcher entry
#   PREFIX/share/icons/hicolor/NxN/apps/APP_ID.png        the icon, 16 to 512 pixels
#   PREFIX/share/metainfo/APP_ID.metainfo.xml             the software centre's description (AppStream)
# The application id names the desktop entry, the icon and the metainfo alike; it is the
# game's identity to desktops and software centres and must not change once published.
include(GNUInstallDirs)

set(GAME_APP_ID "com.convictwing.ConvictWing" CACHE STRING "The reverse-DNS id of the installed game")
set(GAME_INSTALLED_NAME "convict-wing")
set(GAME_INSTALL_ASSETS "${CMAKE_INSTALL_DATADIR}/${GAME_INSTALLED_NAME}/assets")

# The program finds its assets by this path relative to its own folder, so the prefix
# may be chosen at install time (or the install moved) without a new build.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${GAME_INSTALL_ASSETS}")
  message(FATAL_ERROR "CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_DATADIR must be relative to the prefix")
endif()
file(RELATIVE_PATH GAME_INSTALLED_ASSETS_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${GAME_INSTALL_ASSETS}")
target_compile_definitions(game_app PRIVATE GAME_INSTALLED_ASSETS="${GAME_INSTALLED_ASSETS_FROM_BIN}")

install(PROGRAMS $<TARGET_FILE:game> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${GAME_INSTALLED_NAME})
# The build's program keeps its name (build/game); the installed one is renamed, which
# only install(PROGRAMS) can do, and that leaves `cmake --install --strip` to us.
if(CMAKE_STRIP)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${GAME_INSTALLED_NAME}\")
  endif()")
endif()
# The asset folders' notes are for developers (the icons stay too: the window takes one).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${GAME_INSTALL_ASSETS}
        PATTERN "*.md" EXCLUDE)

set(packaging ${CMAKE_SOURCE_DIR}/packaging/linux)
configure_file(${packaging}/game.desktop.in ${CMAKE_BINARY_DIR}/packaging/${GAME_APP_ID}.desktop @ONLY)
configure_file(${packaging}/game.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${GAME_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${GAME_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${GAME_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 192 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/icon_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${GAME_APP_ID}.png)
endforeach()
