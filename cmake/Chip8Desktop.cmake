# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The emulator as a desktop application, in the runtime component (included by JXInstall.cmake):
# a menu entry that opens CHIP-8 program images, or the demo without one, through a launcher
# that keeps the trace out of the session's log and reports a failed launch; the file type; the
# icon in the hicolor theme; and the AppStream metadata that software centres list. The triggers
# of shared-mime-info, desktop-file-utils and hicolor-icon-theme register them when dpkg installs
# the package.

# The entry, the icon and the metadata share one name, CHIP8_APP_ID (set beside the emulator's
# target, which gives it to its window).
set(CHIP8_MIME_TYPE application/x-chip8-rom)
set(CHIP8_DESKTOP_SOURCE ${PROJECT_SOURCE_DIR}/packaging/desktop)
set(CHIP8_DESKTOP_BINARY ${PROJECT_BINARY_DIR}/desktop)

# --- the icon: one SVG, and the bitmaps desktops ask for, made from it -----------------------
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert)
if(NOT RSVG_CONVERT_EXECUTABLE)
  message(FATAL_ERROR "The icon's bitmaps are made with rsvg-convert: apt-get install librsvg2-bin")
endif()
set(icon_source ${CHIP8_DESKTOP_SOURCE}/chip8.svg)
set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(icons)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${CHIP8_DESKTOP_BINARY}/icons/${size}x${size}/${CHIP8_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CHIP8_DESKTOP_BINARY}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT_EXECUTABLE} --width ${size} --height ${size} --output ${icon} ${icon_source}
    DEPENDS ${icon_source}
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${icon_theme}/${size}x${size}/apps COMPONENT runtime)
endforeach()
add_custom_target(chip8_icons ALL DEPENDS ${icons})
install(FILES ${icon_source} DESTINATION ${icon_theme}/scalable/apps RENAME ${CHIP8_APP_ID}.svg
  COMPONENT runtime)

# --- the file type ----------------------------------------------------------------------------
install(FILES ${CHIP8_DESKTOP_SOURCE}/chip8-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME chip8.xml COMPONENT runtime)

# --- the AppStream metadata, its releases taken from packaging/changelog ----------------------
# chip8_appstream_releases(<changelog> <variable>): a <release> element for each entry, newest
# first as the changelog has them, with the entry's items as the release's description.
function(chip8_appstream_releases changelog variable)
  file(READ ${changelog} text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  # A semicolon or a bracket would split the list of lines wrongly: each stands in as a tag,
  # which the escaping above keeps out of the text, until the end.
  string(REPLACE ";" "<s>" text "${text}")
  string(REPLACE "[" "<l>" text "${text}")
  string(REPLACE "]" "<r>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(releases)
  set(items)
  set(item)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
      set(version ${CMAKE_MATCH_1})
      set(items)
      set(item)
    elseif(line MATCHES "^  \\* (.*)$")
      if(NOT "${item}" STREQUAL "")
        string(APPEND items "          <li>${item}</li>\n")
      endif()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)$")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      set(day ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_3})
      list(FIND months ${CMAKE_MATCH_2} month)
      math(EXPR month "${month} + 1")
      foreach(part month day)
        if(${part} LESS 10)
          set(${part} 0${${part}})
        endif()
      endforeach()
      if(NOT "${item}" STREQUAL "")
        string(APPEND items "          <li>${item}</li>\n")
      endif()
      string(APPEND releases "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">\n"
        "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n    </release>\n")
      set(item)
    endif()
  endforeach()
  string(REPLACE "<s>" ";" releases "${releases}")
  string(REPLACE "<l>" "[" releases "${releases}")
  string(REPLACE "<r>" "]" releases "${releases}")
  string(STRIP "${releases}" releases)
  set(${variable} "    ${releases}" PARENT_SCOPE)
endfunction()

chip8_appstream_releases(${PROJECT_SOURCE_DIR}/packaging/changelog CHIP8_APPSTREAM_RELEASES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
configure_file(${CHIP8_DESKTOP_SOURCE}/chip8.metainfo.xml.in
  ${CHIP8_DESKTOP_BINARY}/${CHIP8_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CHIP8_DESKTOP_BINARY}/${CHIP8_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT runtime)

# --- the menu entry and its launcher ----------------------------------------------------------
# Both name installed paths, which are known only when installing (`cmake --install --prefix`
# and CPack choose the prefix then), so Chip8DesktopEntry.cmake writes them at install time.
install(CODE "
  set(CHIP8_APP_ID \"${CHIP8_APP_ID}\")
  set(CHIP8_MIME_TYPE \"${CHIP8_MIME_TYPE}\")
  set(CHIP8_DESKTOP_SOURCE \"${CHIP8_DESKTOP_SOURCE}\")
  set(CHIP8_DESKTOP_BINARY \"${CHIP8_DESKTOP_BINARY}\")
  set(CHIP8_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(CHIP8_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(CHIP8_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/Chip8DesktopEntry.cmake\")
" COMPONENT runtime)
install(PROGRAMS ${CHIP8_DESKTOP_BINARY}/chip8-launcher
  DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/chip8 COMPONENT runtime)
# The launcher's filter, which ./run.sh uses on a terminal too.
install(FILES ${CHIP8_DESKTOP_SOURCE}/chip8-diagnostics.sed
  DESTINATION ${CMAKE_INSTALL_DATADIR}/chip8 COMPONENT runtime)
install(FILES ${CHIP8_DESKTOP_BINARY}/${CHIP8_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
