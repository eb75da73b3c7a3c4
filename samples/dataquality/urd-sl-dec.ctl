; Decorative street-light parts: colours, then every part with its colour variants.
REVISION = 3, 2026-11-02
START_COLOURS
; name, code, host colour
Green, 1, 2
Black, 2, 0
START_DM
; name, colour code, display name, label prefix, cell name, rotation, level code, DQM id, -
POLE-A, 1, Pole A, PA, SLPA, , 10, 101, 0
POLE-A, 2, Pole A, PA, SLPA, , 10, 111, 0
BRK-S, 1, Single Bracket, BS, SLBS, P2, 10, 102, 0
LUM-40, 1, LED 40 W, L40, SLL40, , 11, 103, 0
LUM-40, 2, LED 40 W, L40, SLL40, , 11, 103, 0
