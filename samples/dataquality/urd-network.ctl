; DQM control file of the URD network features (mode 0 columns).
; name, cell, level, colour, weight, style, scale, angle, DQM id, linked id, text, -, label,
; font, size, text level, colour, weight, style, angle, land text, -, arms, arms level, colour, weight, style
REVISION = 1, 2026-10-01
{URD Network
LV Pit, PITLV, 10, 2, 1, 0, 1, 0, 2001, 300, , , ISize, 1, 2.5, 20, 3, 1, 0, 0
LV Cable, , 11, 5, 2, 1, , , 300, 0
Pole Footing, FOOT, 10, 2, 1, 0, 1, P2, 104, 0, , , Y, 1, 2.5, 20, 3, 1, 0, S, Y, , Y, 12, 4, 1, 0
Hide Ends, !CLIP
}
