; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; Draws at once: lights every cell of the screen, one 8 x 15 block per DRW from the top-left
; corner (the last row of blocks is clipped to the two rows left), then spins.
        LD I, block
        LD V1, 0
row:    LD V0, 0
column: DRW V0, V1, 15
        ADD V0, 8
        SE V0, 64
        JP column
        ADD V1, 15
        SE V1, 45
        JP row
spin:   JP spin

block:  db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
