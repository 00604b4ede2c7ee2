# `cmake --install` lays the game out the way a Linux desktop expects it:
#   bin/frontline                                   the program
#   share/frontline/assets/                         its content (AssetPaths looks here from bin/)
#   share/applications/org.frontline.Frontline.desktop
#   share/metainfo/org.frontline.Frontline.metainfo.xml
#   share/icons/hicolor/scalable/apps/org.frontline.Frontline.svg
# The folder names are fixed because the program finds its assets relative to itself.
set(FRONTLINE_APP_ID org.frontline.Frontline)
configure_file(${PROJECT_SOURCE_DIR}/dist/${FRONTLINE_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${FRONTLINE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS frontline RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/frontline/assets)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${FRONTLINE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_BINARY_DIR}/${FRONTLINE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/frontline.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${FRONTLINE_APP_ID}.svg)
