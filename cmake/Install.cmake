# `cmake --install` into any prefix, and the Debian package CPack builds from it:
#   bin/{vl6200,vl6200-cli,vl6200-radio-sim}, <VL_PRIVATE_LIBDIR>/libvl6200-{audio,print}.so
#   share/vl6200/{Version.ini,Init/,PIC/,guide/,plans/,language/mysetup.ini}  (read-only; see src/document/AppFolders.h)
#   share/applications, share/mime/packages, share/icons/hicolor, share/metainfo, share/man/man1, share/doc/vl6200
include(GNUInstallDirs)

# Folders made by the install (and so by the package) are 0755 whatever the
# umask of the one building: Debian 13 gives users 0002, which would put
# group-writable folders into the package.
set(VL_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VL_DIR_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VL_DIR_PERMISSIONS})

set(VL_MAINTAINER "VL_6200 Programmer developers <vl6200@example.org>")
set(VL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/vl6200)
set(VL_RES ${CMAKE_SOURCE_DIR}/resources)

install(TARGETS vl6200-cli vl6200-radio-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VL_BUILD_GUI)
  install(TARGETS vl6200 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The roger-beep preview's audio and the print preview, each loaded on
  # first use (see ResolveSideLibrary in src/document/AppFolders.h).
  install(TARGETS vl_audio vl_print LIBRARY DESTINATION ${VL_PRIVATE_LIBDIR})
endif()

install(FILES ${VL_RES}/Version.ini DESTINATION ${VL_SHARE_DIR})
install(FILES ${VL_RES}/mysetup.ini DESTINATION ${VL_SHARE_DIR}/language)
install(DIRECTORY ${VL_RES}/PIC/ DESTINATION ${VL_SHARE_DIR}/PIC)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/guide/ DESTINATION ${VL_SHARE_DIR}/guide)
install(DIRECTORY ${VL_RES}/plans/ DESTINATION ${VL_SHARE_DIR}/plans)
if(IS_DIRECTORY ${VL_RES}/Init)
  install(DIRECTORY ${VL_RES}/Init/ DESTINATION ${VL_SHARE_DIR}/Init)
endif()

install(FILES ${VL_RES}/vl6200.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The data file pair's types; the file manager shows the program's icon on them.
install(FILES ${VL_RES}/vl6200-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vl6200.xml)
install(FILES ${VL_RES}/vl6200.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-vl6200-data.svg)
install(FILES ${VL_RES}/vl6200.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-vl6200-channels.svg)
# Software centres link the homepage; the project states its public address
# at configure time (-DVL_HOMEPAGE=https://…) rather than shipping a made-up one.
set(VL_HOMEPAGE "" CACHE STRING "The project's public web address, for the metainfo file")
if(VL_HOMEPAGE)
  if(NOT VL_HOMEPAGE MATCHES "^https?://[^ <>&\"]+$")
    message(FATAL_ERROR "VL_HOMEPAGE must be an http(s) address without spaces or markup: ${VL_HOMEPAGE}")
  endif()
  set(VL_HOMEPAGE_LINE "  <url type=\"homepage\">${VL_HOMEPAGE}</url>\n")
else()
  set(VL_HOMEPAGE_LINE "")
  # AppStream 1.0 wants a homepage and lintian passes on its verdict; the
  # project has no public address to give yet, and a made-up one would send
  # software centres' users to somebody else's site.
  file(WRITE ${CMAKE_BINARY_DIR}/lintian/vl6200
       "# No public homepage yet (configure with -DVL_HOMEPAGE=URL once there is one):\n"
       "# AppStream 1.0 reports only url-homepage-missing for the metainfo.\n"
       "vl6200: appstream-metadata-validation-failed\n")
  install(FILES ${CMAKE_BINARY_DIR}/lintian/vl6200 DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
endif()
configure_file(${VL_RES}/org.vl6200.programmer.metainfo.xml.in ${CMAKE_BINARY_DIR}/org.vl6200.programmer.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.vl6200.programmer.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VL_RES}/vl6200.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VL_RES}/vl6200.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
foreach(size 16 32 48 64 128)
  install(FILES ${VL_RES}/icons/vl6200-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vl6200.png)
endforeach()

# Manual pages and the package's changelog go in compressed, as Debian wants them.
set(VL_DOC_OUT ${CMAKE_BINARY_DIR}/doc)
configure_file(${VL_RES}/debian/changelog.in ${VL_DOC_OUT}/changelog @ONLY)
set(VL_DOC_FILES)
set(VL_MAN_PAGES vl6200-cli.1 vl6200-radio-sim.1)
if(VL_BUILD_GUI)
  list(APPEND VL_MAN_PAGES vl6200.1)
endif()
foreach(page ${VL_MAN_PAGES})
  add_custom_command(OUTPUT ${VL_DOC_OUT}/${page}.gz
                     COMMAND gzip -9nc ${VL_RES}/man/${page} > ${VL_DOC_OUT}/${page}.gz
                     DEPENDS ${VL_RES}/man/${page} VERBATIM)
  list(APPEND VL_DOC_FILES ${VL_DOC_OUT}/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${VL_DOC_OUT}/changelog.gz
                   COMMAND gzip -9nc ${VL_DOC_OUT}/changelog > ${VL_DOC_OUT}/changelog.gz
                   DEPENDS ${VL_DOC_OUT}/changelog VERBATIM)
add_custom_target(vl_docs ALL DEPENDS ${VL_DOC_FILES} ${VL_DOC_OUT}/changelog.gz)
install(FILES ${VL_DOC_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VL_DOC_OUT}/changelog.gz ${VL_RES}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB (scripts/package.sh)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vl6200)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VL_6200 Programmer developers")
set(CPACK_PACKAGE_CONTACT ${VL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for the VL_6200 10-metre transceiver")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the Wayland platform
# (X11's comes with libqt6gui6) and the font for the Chinese texts.
if(VL_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-wqy-microhei")
endif()
# The summary above becomes the first line; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Reads the memory of a VL_6200 mobile transceiver over a serial cable, edits
its channels, options, weather channels and roger-beep patterns, saves and
opens data files, and writes everything back into the radio. Every read and
write is backed up in the user's data folder.

The package holds the application (vl6200), a command-line tool
(vl6200-cli) and a radio simulator (vl6200-radio-sim).

Opening the serial port needs membership of the dialout group:
sudo usermod -aG dialout $USER, then log in again.")
include(CPack)
