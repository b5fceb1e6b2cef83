# What `cmake --install` lays out, in the usual Unix layout under the prefix:
#   bin/reelquiz, bin/reelquiz-content
#   share/reelquiz/assets, share/reelquiz/content (found by the game from bin/)
#   share/applications, share/icons/hicolor, share/metainfo, share/man/man6
#   share/doc/reelquiz (our licence and the notices of the fonts we ship)
include(GNUInstallDirs)

set(REEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(REEL_APP_ID com.reelquiz.game)

# The icon travels with the assets too: the game sets it as its window icon.
configure_file(${REEL_PACKAGING_DIR}/reelquiz.svg ${CMAKE_BINARY_DIR}/assets/icons/reelquiz.svg COPYONLY)
configure_file(${REEL_PACKAGING_DIR}/${REEL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${REEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${REEL_PACKAGING_DIR}/reelquiz.6.in ${CMAKE_BINARY_DIR}/packaging/reelquiz.6 @ONLY)

install(TARGETS reelquiz reelquiz-content RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The game looks for its data at <exe dir>/../share/reelquiz.
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/reelquiz/assets)
install(DIRECTORY ${CMAKE_BINARY_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/reelquiz/content)
install(FILES ${REEL_PACKAGING_DIR}/${REEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${REEL_PACKAGING_DIR}/reelquiz.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${REEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/reelquiz.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(reel_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/reelquiz)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${REEL_PACKAGING_DIR}/FONTS.txt DESTINATION ${reel_doc_dir})
# The font packages' own notices, as Debian ships them.
foreach(notice "fonts-roboto;Roboto" "fonts-noto-color-emoji;NotoColorEmoji")
  list(GET notice 0 package)
  list(GET notice 1 font)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION ${reel_doc_dir} RENAME ${font}.copyright)
  endif()
endforeach()
if(EXISTS /usr/share/common-licenses/Apache-2.0)
  install(FILES /usr/share/common-licenses/Apache-2.0 DESTINATION ${reel_doc_dir})
endif()
