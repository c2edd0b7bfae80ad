# Install layout. K27 keeps its settings file (K27.in4) and its speech choice (K27.voice.ini) beside
# its executable, so the executable lives in a folder of its own, <prefix>/lib/k27, reached through
# the link <prefix>/bin/K27. The desktop entry starts it in the demo folder: the empty data folders
# of a first run are relative to the working directory, so route 12 is found without any setting.
include(GNUInstallDirs)

set(K27_INSTALL_APPDIR ${CMAKE_INSTALL_LIBDIR}/k27)
set(K27_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/k27)
# Named after the package, as Debian keeps a package's documents and its copyright file.
set(K27_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/k27)

if(TARGET K27)
  # The media and controller modules beside the executable: K27 loads them from its own folder only.
  install(TARGETS K27 RUNTIME DESTINATION ${K27_INSTALL_APPDIR})
  install(TARGETS k27_media k27_controllers k27_barcodes LIBRARY DESTINATION ${K27_INSTALL_APPDIR})
  file(RELATIVE_PATH k27_link_target /${CMAKE_INSTALL_BINDIR} /${K27_INSTALL_APPDIR}/K27)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Installing: \${bin}/K27 -> ${k27_link_target}\")
    file(CREATE_LINK \"${k27_link_target}\" \"\${bin}/K27\" SYMBOLIC)")
endif()
if(TARGET k27-fare)
  install(TARGETS k27-fare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET k27-ticket)
  install(TARGETS k27-ticket RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The demo route as K27 reads it (built in the build tree), with the table it was made from.
set(k27_demo_build ${CMAKE_BINARY_DIR}/data/demo)
install(FILES
  ${k27_demo_build}/12.hy3 ${k27_demo_build}/12tp.csv
  ${k27_demo_build}/chime.wav ${k27_demo_build}/click.wav ${k27_demo_build}/step.mp3
  ${k27_demo_build}/melody.mid
  ${PROJECT_SOURCE_DIR}/data/demo/12.csv
  DESTINATION ${K27_INSTALL_DATADIR}/demo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/plugins/ DESTINATION ${K27_INSTALL_DATADIR}/plugins
  FILES_MATCHING PATTERN "*.4SP")
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/ticket-plugins.md
  ${PROJECT_SOURCE_DIR}/docs/remote-control.md
  DESTINATION ${K27_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/examples/my-ticket.4SP DESTINATION ${K27_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright DESTINATION ${K27_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME k27)

# Icons: the drawing, and pictures made from it for menus that take no SVG.
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/k27.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(K27_RSVG_CONVERT rsvg-convert REQUIRED)
set(k27_made ${CMAKE_BINARY_DIR}/data/desktop)
set(k27_made_files)
foreach(size 16 32 48 64 128 256)
  set(png ${k27_made}/icons/${size}x${size}/k27.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${K27_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
            ${PROJECT_SOURCE_DIR}/data/desktop/k27.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/data/desktop/k27.svg
    VERBATIM)
  list(APPEND k27_made_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog carry the version and are installed compressed, as Debian keeps them.
set(K27_PACKAGE_MAINTAINER "The K27 developers <k27@example.org>" CACHE STRING
  "The maintainer named in the package and its changelog")
function(k27_gzipped source destination)
  get_filename_component(name ${source} NAME)
  configure_file(${source} ${k27_made}/${name} @ONLY)
  add_custom_command(OUTPUT ${k27_made}/${name}.gz
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${k27_made}/${name} ${k27_made}/${name}.gz
    DEPENDS ${k27_made}/${name}
    VERBATIM)
  set(k27_made_files ${k27_made_files} ${k27_made}/${name}.gz PARENT_SCOPE)
  install(FILES ${k27_made}/${name}.gz DESTINATION ${destination})
endfunction()
foreach(page K27 k27-fare k27-ticket k27-ctl)
  k27_gzipped(${PROJECT_SOURCE_DIR}/data/man/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
k27_gzipped(${PROJECT_SOURCE_DIR}/data/package/changelog ${K27_INSTALL_DOCDIR})
add_custom_target(k27_install_files ALL DEPENDS ${k27_made_files})

install(FILES ${PROJECT_SOURCE_DIR}/data/bash-completion/k27-fare ${PROJECT_SOURCE_DIR}/data/bash-completion/k27-ticket
  ${PROJECT_SOURCE_DIR}/data/bash-completion/k27-ctl
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/org.k27.K27.metainfo.xml ${k27_made}/org.k27.K27.metainfo.xml @ONLY)
install(FILES ${k27_made}/org.k27.K27.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The desktop entry names absolute paths, so it is written when the prefix is known: at install time.
install(CODE "
  set(K27_DESKTOP_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/K27\")
  set(K27_DESKTOP_PATH \"\${CMAKE_INSTALL_PREFIX}/${K27_INSTALL_DATADIR}/demo\")
  if(K27_DESKTOP_EXEC MATCHES \"[\\\"`$\\\\%\\n]\")
    message(FATAL_ERROR \"The install prefix holds a character a desktop entry cannot quote: \${CMAKE_INSTALL_PREFIX}\")
  endif()
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/k27.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/data/desktop/k27.desktop.in\" \"\${entry}\" @ONLY)")
