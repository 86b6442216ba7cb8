# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT

# Run at install time (install(CODE) in Chip8Desktop.cmake, which sets the CHIP8_* variables):
# writes the desktop entry and its launcher into CHIP8_DESKTOP_BINARY with the paths of this
# install, for the install rules that follow to install.

# chip8_full_path(<variable> <directory> <file>): <file> in a GNUInstallDirs directory, which is
# relative to the prefix unless absolute.
function(chip8_full_path variable directory file)
  if(NOT IS_ABSOLUTE "${directory}")
    set(directory "${CMAKE_INSTALL_PREFIX}/${directory}")
  endif()
  set(${variable} "${directory}/${file}" PARENT_SCOPE)
endfunction()

chip8_full_path(binary "${CHIP8_BINDIR}" chip8)
chip8_full_path(demo "${CHIP8_DATADIR}" chip8/demo.ch8)
chip8_full_path(launcher "${CHIP8_LIBEXECDIR}" chip8/chip8-launcher)
chip8_full_path(diagnostics "${CHIP8_DATADIR}" chip8/chip8-diagnostics.sed)

# chip8_shell_word(<variable> <text>): <text> as one single-quoted shell word.
function(chip8_shell_word variable text)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${variable} "'${text}'" PARENT_SCOPE)
endfunction()
chip8_shell_word(CHIP8_LAUNCHER_BINARY "${binary}")
chip8_shell_word(CHIP8_LAUNCHER_DEMO "${demo}")
chip8_shell_word(CHIP8_LAUNCHER_DIAGNOSTICS "${diagnostics}")

# The entry's Exec names the launcher as the desktop entry format quotes a word: in double quotes
# with ", `, $ and \ escaped by a backslash, and every backslash of the result doubled, as values
# of the format's string type are; % is written %%. Plain paths are left as they are.
set(CHIP8_LAUNCHER_EXEC "${launcher}")
string(REPLACE "%" "%%" CHIP8_LAUNCHER_EXEC "${CHIP8_LAUNCHER_EXEC}")
if(NOT launcher MATCHES "^[A-Za-z0-9/._+-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" CHIP8_LAUNCHER_EXEC "${CHIP8_LAUNCHER_EXEC}")
  string(REPLACE "\\" "\\\\" CHIP8_LAUNCHER_EXEC "${CHIP8_LAUNCHER_EXEC}")
  set(CHIP8_LAUNCHER_EXEC "\"${CHIP8_LAUNCHER_EXEC}\"")
endif()

configure_file("${CHIP8_DESKTOP_SOURCE}/chip8-launcher.in" "${CHIP8_DESKTOP_BINARY}/chip8-launcher" @ONLY)
configure_file("${CHIP8_DESKTOP_SOURCE}/chip8.desktop.in" "${CHIP8_DESKTOP_BINARY}/${CHIP8_APP_ID}.desktop" @ONLY)
