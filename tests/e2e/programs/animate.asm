; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; Draws without end: a block walks along the top row, one presented frame per draw.
        LD I, block
        LD V0, 0
        LD V1, 0
step:   DRW V0, V1, 4
        DRW V0, V1, 4
        ADD V0, 1
        JP step

block:  db 0xF0, 0xF0, 0xF0, 0xF0
