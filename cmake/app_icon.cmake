# The icon's PNG sizes compiled into the program, so the tray and the window show the
# installed icon without reading a file and without Qt's SVG plugin. AppIcon() takes
# every file under :/icons, so this list alone decides the sizes.
set(icon_files)
foreach(size 16 22 24 32 48 64 128)
    list(APPEND icon_files ${PROJECT_SOURCE_DIR}/dist/icons/quorvel-${size}.png)
endforeach()
qt_add_resources(quorvel_qt_face app_icon PREFIX /icons BASE ${PROJECT_SOURCE_DIR}/dist/icons
    FILES ${icon_files})
