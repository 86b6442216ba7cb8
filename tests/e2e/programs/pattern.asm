; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; Lights a known pattern, then spins without drawing again.
; Lit cells: an 8 x 8 block at (0, 0); an 8 x 8 block at (60, 28), clipped to 4 x 4 by the
; right and bottom edges; glyph A at (20, 10).
        LD I, block
        LD V0, 0
        LD V1, 0
        DRW V0, V1, 8
        LD V0, 60
        LD V1, 28
        DRW V0, V1, 8
        LD V2, 0xA
        LD F, V2
        LD V0, 20
        LD V1, 10
        DRW V0, V1, 5
spin:   JP spin

block:  db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
