# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# The desktop application's files as the runtime component installed them into PREFIX: each
# passes its validator without a remark, and a desktop reading them from PREFIX alone gives a
# .ch8 file our type and our entry as that type's default (xdg-mime, with the caches dpkg's
# triggers would make, built in WORK).
#   cmake -DPREFIX=<install prefix> -DWORK=<scratch dir> -DAPP_ID=<id> -DMIME_TYPE=<type>
#         -DVERSION=<x.y.z> -P DesktopFiles.cmake
set(entry ${PREFIX}/share/applications/${APP_ID}.desktop)
set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
set(problems)

# run(<output variable> <command...>): the command's status, standard output and standard error
# together in the variable, as "<status>|<output>".
function(run variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${variable} "${status}|${out}${err}" PARENT_SCOPE)
endfunction()

run(result desktop-file-validate ${entry})
if(NOT result STREQUAL "0|")
  list(APPEND problems "desktop-file-validate ${entry}: ${result}")
endif()

# Every line of a finding starts with E:, W:, I: or P: (indented under the file's name by
# validate-tree); errors and warnings count. validate-tree also checks the launchable entry.
run(result appstreamcli validate --no-net ${metainfo})
run(tree appstreamcli validate-tree --no-net ${PREFIX})
foreach(output result tree)
  if(NOT ${output} MATCHES "^0\\|" OR ${output} MATCHES "(^|\n) *[EW]: ")
    list(APPEND problems "appstreamcli (${output}): ${${output}}")
  endif()
endforeach()

file(READ ${metainfo} text)
if(NOT text MATCHES "<release version=\"${VERSION}\" date=\"[0-9]+-[0-9]+-[0-9]+\">")
  list(APPEND problems "the AppStream metadata's releases do not begin with ${VERSION}:\n${text}")
endif()

file(STRINGS ${entry} icon REGEX "^Icon=")
string(REPLACE "Icon=" "" icon "${icon}")
foreach(file scalable/apps/${icon}.svg 16x16/apps/${icon}.png 48x48/apps/${icon}.png 256x256/apps/${icon}.png)
  if(NOT EXISTS ${PREFIX}/share/icons/hicolor/${file})
    list(APPEND problems "the entry's icon ${icon} has no ${file} in the hicolor theme")
  endif()
endforeach()

# The databases a desktop reads, made from the installed files alone, as the triggers of
# shared-mime-info and desktop-file-utils make them.
file(REMOVE_RECURSE ${WORK})
file(COPY ${PREFIX}/share/mime/packages DESTINATION ${WORK}/share/mime)
file(COPY ${entry} DESTINATION ${WORK}/share/applications)
file(MAKE_DIRECTORY ${WORK}/files)
# No desktop session, so that xdg-mime reads the databases itself.
set(desktop_env ${CMAKE_COMMAND} -E env --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION
  --unset=KDE_FULL_SESSION --unset=GNOME_DESKTOP_SESSION_ID XDG_DATA_DIRS=${WORK}/share
  XDG_DATA_HOME=${WORK}/home/.local/share XDG_CONFIG_HOME=${WORK}/home/.config
  XDG_CONFIG_DIRS=${WORK}/etc HOME=${WORK}/home)
run(result ${desktop_env} update-mime-database ${WORK}/share/mime)
if(NOT result STREQUAL "0|")
  list(APPEND problems "update-mime-database on the file type: ${result}")
endif()
run(result ${desktop_env} update-desktop-database ${WORK}/share/applications)
if(NOT result STREQUAL "0|")
  list(APPEND problems "update-desktop-database on the entry: ${result}")
endif()

# File names and the type xdg-mime gives them: globs ignore case unless told otherwise.
# The files hold the demo.
foreach(case "game.ch8=${MIME_TYPE}" "GAME.CH8=${MIME_TYPE}" "game.c8=application/octet-stream"
             "game.bin=application/octet-stream")
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 expected)
  file(COPY_FILE ${PREFIX}/share/chip8/demo.ch8 ${WORK}/files/${name})
  run(result ${desktop_env} xdg-mime query filetype ${WORK}/files/${name})
  if(NOT result STREQUAL "0|${expected}\n")
    list(APPEND problems "xdg-mime query filetype ${name}: ${result} (expected ${expected})")
  endif()
endforeach()
run(result ${desktop_env} xdg-mime query default ${MIME_TYPE})
if(NOT result STREQUAL "0|${APP_ID}.desktop\n")
  list(APPEND problems "xdg-mime query default ${MIME_TYPE}: ${result} (expected ${APP_ID}.desktop)")
endif()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
