; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; A word the machine does not know, as in a damaged image: it stays on it for ever.
stuck:  DW 0xF0FF
