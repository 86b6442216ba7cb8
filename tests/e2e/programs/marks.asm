; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; Lights the four corners and the centre with blocks of different sizes, so that a picture
; that is cropped, shifted, flipped or scaled wrongly shows it, then redraws without end (a
; blank sprite row changes nothing but presents the frame again).
; Lit cells: 8 x 8 at (0, 0), 6 x 6 at (58, 0), 4 x 4 at (0, 28), 2 x 2 at (62, 30) and
; 4 x 4 at (30, 14).
        LD I, wide
        LD V0, 0
        LD V1, 0
        DRW V0, V1, 8
        LD I, six
        LD V0, 58
        DRW V0, V1, 6
        LD I, four
        LD V0, 0
        LD V1, 28
        DRW V0, V1, 4
        LD V0, 30
        LD V1, 14
        DRW V0, V1, 4
        LD I, two
        LD V0, 62
        LD V1, 30
        DRW V0, V1, 2
        LD I, blank
again:  DRW V0, V1, 1
        JP again

wide:   db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
six:    db 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC
four:   db 0xF0, 0xF0, 0xF0, 0xF0
two:    db 0xC0, 0xC0
blank:  db 0x00
