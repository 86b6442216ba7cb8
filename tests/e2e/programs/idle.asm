; SPDX-FileCopyrightText: 2026 Chip8 developers
; SPDX-License-Identifier: MIT
;
; Never draws: one jump to itself, executed over and over.
idle:   JP idle
