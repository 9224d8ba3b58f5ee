#!/usr/bin/env python3
"""Copies a topography file and sets the heights of some grid points.

    setze_hoehen.py IN OUT IX,IY=HOEHE...

HOEHE is written as it is, right-aligned in the height's columns 29-36 of
the point's grid record (nan, -nan, inf, 1e300): for grids that try the
tool's handling of values no run of the model makes.
"""
import sys


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    werte = {}
    for angabe in argv[2:]:
        punkt, hoehe = angabe.split("=", 1)
        ix, iy = (int(zahl) for zahl in punkt.split(","))
        if len(hoehe) > 8:
            sys.exit(f"{hoehe}: longer than the 8 columns of a height")
        werte[(ix, iy)] = hoehe.rjust(8).encode("ascii")
    with open(argv[0], "rb") as datei:
        saetze = datei.read().split(b"\n")
    for i, satz in enumerate(saetze):
        felder = satz[:8].split()
        if len(felder) == 2 and all(feld.isdigit() for feld in felder):
            punkt = (int(felder[0]), int(felder[1]))
            if punkt in werte and len(satz) >= 36:
                saetze[i] = satz[:28] + werte.pop(punkt) + satz[36:]
    if werte:
        sys.exit(f"no grid record for {sorted(werte)}")
    with open(argv[1], "wb") as datei:
        datei.write(b"\n".join(saetze))


if __name__ == "__main__":
    main(sys.argv[1:])
