# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# Reads chip8's standard output and writes on standard error what a person should see of it:
# the loader's lines, the machine's complaints about the program (unknown opcodes, the stack)
# and the engine's errors and warnings (GLFW's reasons among them), without their colour codes.
# The trace and the engine's bookkeeping are dropped. A line that repeats is shown twice at
# most, the second time saying so, and a run shows at most 50 lines, so a program stuck on an
# unknown opcode cannot flood a log. At the end, the first error (the loader's line or an engine
# error) is written on standard output, for a launcher to report.
#   chip8 game.ch8 | sed -n -f chip8-diagnostics.sed
# GNU sed: \x1b, \| and \n in brackets are its own; "w /dev/stderr" writes each line at once.
#
# The hold space keeps "SHOWN\nLAST\nFIRST": SHOWN has a "." for each line shown, then a "+" once
# the last line's repeat has been noted, or a "!" once no more lines are shown; LAST is the
# last line shown; FIRST the first error.

1{x;s/^/\n\n/;x}

/^Failed to open ROM from path: \|^Failed to allocate memory for ROM!$\|^Failed to read ROM$\|^ROM too large to fit in memory$\|^Unknown Opcode: 0x\|^Stack overflow: 0x\|^Stack underflow: 0x\|^\x1b\[3[13]m\(WARNING\|ERROR\)::/!b end
# Every start-up looks the default entries up before it makes them: not worth a word.
/^\x1b\[33mWARNING::ObjectLibrary-> Object Default[A-Za-z]* could not be found in the library!\x1b\[0m$/b end
s/\x1b\[[0-9;]*m//g

# From here the pattern space is "LINE\nSHOWN\nLAST\nFIRST".
G
/^\(Failed to \|ROM too \|ERROR::\)[^\n]*\n[^\n]*\n[^\n]*\n$/s/^\([^\n]*\)\(.*\)$/\1\2\1/
/^[^\n]*\n[^\n]*!/b keep

# The last line again: said once, then kept quiet until another line comes.
/^\([^\n]*\)\n[^\n]*\n\1\n/{
  /^[^\n]*\n[^\n]*+\n/b keep
  s/^\([^\n]*\n[^\n]*\)/\1.+/
  h
  s/\n.*/ (repeated; its repeats are not shown)/
  w /dev/stderr
  b trim
}

/^[^\n]*\n\.\{50\}/{
  s/^\([^\n]*\n[^\n]*\)/\1!/
  h
  s/.*/(more lines follow; they are not shown)/
  w /dev/stderr
  b trim
}

s/^\([^\n]*\)\n\(\.*\)+\{0,1\}\n[^\n]*\n/\1\n\2.\n\1\n/
h
s/\n.*//
w /dev/stderr
b trim

:keep
h
# The hold space, "LINE\nSHOWN\nLAST\nFIRST" by now, loses its first line.
:trim
x
s/^[^\n]*\n//
x

:end
$!d
x
s/^[^\n]*\n[^\n]*\n//
/./p
