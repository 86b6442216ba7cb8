; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; demo.ch8: the project's showcase program.
;
; Top: the sixteen font glyphs 0 to F in two rows. Holding a keypad key highlights its
; glyph, so the font doubles as a picture of the keypad.
; Bottom: a ball bounces around the field and beeps at every wall; the cross is yours:
; W, A, S, D (keypad 5, 8, 9, A) move it up, left, down and right.
;
; Registers
;   V0, V1  ball position        V2, V3  ball direction (1 or 0xFF)
;   V4, V5  cross position       V6      highlighted key, or NONE
;   V7-VE   scratch              VF      flag

NONE = 0xFF
FIELD_TOP = 15          ; first row of the ball field
BALL_BOTTOM = 28        ; last top row of the 4-row ball
BALL_RIGHT = 60         ; last left column of the 4-wide ball
BEEP_LENGTH = 3         ; sound timer steps count executed instructions

start:
        CLS
        LD V7, 0                ; glyph
        LD V8, 2                ; x
        LD V9, 1                ; y
glyph_loop:
        LD F, V7
        DRW V8, V9, 5
        ADD V8, 8
        ADD V7, 1
        SE V7, 8                ; after glyph 7 start the second row
        JP glyph_next
        LD V8, 2
        LD V9, 7
glyph_next:
        SE V7, 16
        JP glyph_loop

        LD I, dash              ; a dashed line above the field
        LD V8, 0
        LD V9, 13
dash_loop:
        DRW V8, V9, 1
        ADD V8, 8
        SE V8, 64
        JP dash_loop

        LD V0, 10
        LD V1, 20
        LD V2, 1
        LD V3, 1
        LD I, ball
        DRW V0, V1, 4
        LD V4, 30
        LD V5, 24
        LD I, cross
        DRW V4, V5, 3
        LD V6, NONE

main_loop:
        LD I, ball              ; erase, move, bounce, draw
        DRW V0, V1, 4
        ADD V0, V2
        ADD V1, V3
        SNE V0, 0
        CALL flip_x
        SNE V0, BALL_RIGHT
        CALL flip_x
        SNE V1, FIELD_TOP
        CALL flip_y
        SNE V1, BALL_BOTTOM
        CALL flip_y
        LD I, ball
        DRW V0, V1, 4
        CALL move_cross
        CALL show_key
        JP main_loop

; Reverse the ball's horizontal direction and beep.
flip_x:
        LD VA, 0
        SUB VA, V2
        LD V2, VA
        JP beep

; Reverse the ball's vertical direction and beep.
flip_y:
        LD VA, 0
        SUB VA, V3
        LD V3, VA
beep:
        LD VA, BEEP_LENGTH
        LD ST, VA
        RET

; Move the cross with W A S D (keypad 5, 8, 9, A); redraw it only when it moved.
move_cross:
        LD V7, V4
        LD V8, V5
        LD VB, 0x5
        SKNP VB
        ADD V8, 0xFF            ; up
        LD VB, 0x9
        SKNP VB
        ADD V8, 1               ; down
        LD VB, 0x8
        SKNP VB
        ADD V7, 0xFF            ; left
        LD VB, 0xA
        SKNP VB
        ADD V7, 1               ; right
        LD VB, 63               ; wrap around horizontally
        AND V7, VB
        SNE V8, FIELD_TOP - 1   ; stay inside the field vertically
        LD V8, FIELD_TOP
        SNE V8, 30
        LD V8, 29
        SE V7, V4
        JP cross_moved
        SE V8, V5
        JP cross_moved
        RET
cross_moved:
        LD I, cross
        DRW V4, V5, 3
        LD V4, V7
        LD V5, V8
        DRW V4, V5, 3
        RET

; Highlight the glyph of the first key held; take the highlight off when it is released.
show_key:
        SE V6, NONE
        JP check_release
        LD VE, 0
scan_loop:
        SKNP VE
        JP key_found
        ADD VE, 1
        SE VE, 16
        JP scan_loop
        RET
key_found:
        LD V6, VE
        JP toggle_highlight
check_release:
        SKP V6
        JP released
        RET
released:
        CALL toggle_highlight
        LD V6, NONE
        RET

; Invert the block around glyph V6 (x = 1 + 8 * (V6 mod 8), y = 0 or 6).
toggle_highlight:
        LD VB, V6
        LD VC, 7
        AND VB, VC
        ADD VB, VB
        ADD VB, VB
        ADD VB, VB
        ADD VB, 1
        LD VC, V6
        LD VD, 8
        AND VC, VD
        SE VC, 0
        LD VC, 6
        LD I, highlight
        DRW VB, VC, 7
        RET

ball:      db 0x60, 0xF0, 0xF0, 0x60
cross:     db 0xA0, 0x40, 0xA0
dash:      db 0xF0
highlight: db 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC
