; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; Shows the glyph of the last keypad key pressed at (30, 13).
loop:   LD V0, K
        CLS
        LD F, V0
        LD V1, 30
        LD V2, 13
        DRW V1, V2, 5
        JP loop
