#!/usr/bin/python3
"""Draws a topography file before and after Kragenglaetter as one PNG:

    tools/kragenbild.py INPUT.top OUTPUT.top PICTURE.png [--kragen K]

Three panels in grid indices (x index across, y index up, halo included):
the heights of INPUT, the heights of OUTPUT and OUTPUT - INPUT, each in m,
with the collar's inner boundary drawn on each. The collar width K is taken
from --kragen, else from the Kragenglaetter.inp beside OUTPUT when that names
OUTPUT, else from the deepest interior row or column that changed.

Only the size record, the header length and the five leading values of each
grid record are read; values are split on blanks and commas, so grid records
need not keep the model's fixed columns. A file that is no topography file
ends the script with one line on stderr and exit status 1.
"""
import argparse
import collections
import os
import re
import sys

import numpy as np

BILD_ZOLL = (16.0, 5.0)  # inches; at BILD_DPI this is the picture's size in pixels
BILD_DPI = 100

# Heights are written with two decimals; a finer input keeps up to half a
# hundredth of rounding in the difference without the point having changed.
RUNDUNGSRAUSCHEN = 0.0051

# nx, ny, nz as stored in the size record; hoehe[q, p] is the height of the
# grid record with x index p and y index q.
Topdatei = collections.namedtuple("Topdatei", "name nx ny nz hoehe")


class TopFehler(Exception):
    """A file that cannot be drawn; str() is the whole message line."""

    def __init__(self, datei, grund):
        super().__init__(f"{datei}: {grund}")


_WERT = re.compile(r"'[^']*'|\"[^\"]*\"|[^\s,]+")
_GANZZAHL = re.compile(r"[+-]?\d+\Z")
_REALZAHL = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([EeDd][+-]?\d+)?\Z")


def lies_saetze(pfad):
    """The records of a file: each ends at its first CR or LF, and a last
    record needs no terminator."""
    try:
        with open(pfad, "rb") as f:
            daten = f.read()
    except OSError as e:
        raise TopFehler(pfad, f"cannot read: {e.strerror}") from None
    saetze = daten.split(b"\n")
    if saetze[-1] == b"":
        saetze.pop()
    return [s.split(b"\r", 1)[0].decode("latin-1") for s in saetze]


def ganzzahl(wert):
    return int(wert) if wert is not None and _GANZZAHL.match(wert) else None


def realzahl(wert):
    if wert is None or not _REALZAHL.match(wert):
        return None
    return float(wert.replace("D", "E").replace("d", "e"))


def lies_liste(saetze, satz, anzahl):
    """Takes anzahl free-format values from record satz on, running on over
    records as a list read does; returns the values (None for a missing one)
    and the number of the record after the last one used."""
    werte = []
    while len(werte) < anzahl and satz < len(saetze):
        werte += _WERT.findall(saetze[satz])[: anzahl - len(werte)]
        satz += 1
    return werte + [None] * (anzahl - len(werte)), satz


def lies_topdatei(pfad):
    saetze = lies_saetze(pfad)
    if not saetze:
        raise TopFehler(pfad, "not a topography file: the file is empty")

    werte, satz = lies_liste(saetze, 0, 6)
    nz, ny, nx = (ganzzahl(w) for w in werte[1::2])
    if None in (nz, ny, nx):
        raise TopFehler(pfad, "not a topography file: size record unreadable "
                        f"(expected 'label Nz label Ny label Nx', found {saetze[0][:60]!r})")
    if nx < 3 or ny < 3 or nz < -3:
        raise TopFehler(pfad, "not a topography file: size record gives "
                        f"Nz {nz}, Ny {ny}, Nx {nx}, too small for a grid with an interior")

    satz += 1  # the record after the size record
    satz += 2  # rotation record and the record after it
    _, satz = lies_liste(saetze, satz, 1 + nz + 3)  # label and level values
    satz += 2  # origin record and the record after it

    punkte = (nx + 2) * (ny + 2)
    if len(saetze) - satz < punkte:
        raise TopFehler(pfad, f"too few grid records: {max(len(saetze) - satz, 0)} after "
                        f"the header, {punkte} needed for Nx {nx}, Ny {ny}, Nz {nz}")

    hoehe = np.empty((ny + 2, nx + 2))
    for k in range(punkte):
        werte = _WERT.findall(saetze[satz + k])[:5]
        p, q = k % (nx + 2), k // (nx + 2)
        zeile = f"record {satz + k + 1}"
        if len(werte) < 5:
            raise TopFehler(pfad, f"{zeile}: grid record with fewer than five values")
        if (ganzzahl(werte[0]), ganzzahl(werte[1])) != (p, q):
            raise TopFehler(pfad, f"{zeile}: grid record for x index {p}, y index {q} "
                            f"carries {werte[0]!r} {werte[1]!r}")
        zahlen = [realzahl(w) for w in werte[2:]]
        if None in zahlen:
            raise TopFehler(pfad, f"{zeile}: YDX, YDY or height is not a number")
        hoehe[q, p] = zahlen[2]
    return Topdatei(pfad, nx, ny, nz, hoehe)


def differenz(ein, aus):
    """OUTPUT - INPUT, point by point."""
    if (aus.nx, aus.ny) != (ein.nx, ein.ny):
        raise TopFehler(aus.name, f"sizes differ: Nx {aus.nx}, Ny {aus.ny} here, "
                        f"Nx {ein.nx}, Ny {ein.ny} in {ein.name}")
    return aus.hoehe - ein.hoehe


def banddistanz(nx, ny):
    """For each point, indexed [q, p], its distance in rows or columns from
    the nearest side of the interior: 1 next to the halo, 0 in the halo."""
    p = np.arange(nx + 2)
    q = np.arange(ny + 2)[:, None]
    d = np.minimum(np.minimum(p - 1, nx - p), np.minimum(q - 1, ny - q))
    return np.maximum(d, 0)


def kragenbreite_aus_steuerdatei(aus_pfad):
    """K from the control file beside OUTPUT, if there is one and it names
    OUTPUT as the file it writes."""
    ordner = os.path.dirname(os.path.abspath(aus_pfad))
    steuerdatei = os.path.join(ordner, "Kragenglaetter.inp")
    if not os.path.isfile(steuerdatei):
        return None
    saetze = lies_saetze(steuerdatei)
    if len(saetze) < 3 or not saetze[1].strip():
        return None
    try:
        if not os.path.samefile(os.path.join(ordner, saetze[1].rstrip(" ")), aus_pfad):
            return None
    except OSError:
        return None
    for satz in saetze[2:]:
        if satz.strip():
            return ganzzahl(_WERT.findall(satz)[0])
    return None


def kragenbreite_aus_differenz(diff, nx, ny):
    """The deepest interior row or column with a change; None if none changed."""
    d = banddistanz(nx, ny)[(np.abs(diff) > RUNDUNGSRAUSCHEN)]
    d = d[d > 0]
    return int(d.max()) if d.size else None


def zeichne(ein, aus, k, herkunft, bild_pfad):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Rectangle

    diff = differenz(ein, aus)
    nx, ny = ein.nx, ein.ny
    flaeche = (-0.5, nx + 1.5, -0.5, ny + 1.5)  # cell centres on the indices
    hmin = min(ein.hoehe.min(), aus.hoehe.min())
    hmax = max(ein.hoehe.max(), aus.hoehe.max())
    # The halo is reset to copies of the interior and may change far more than
    # the collar; scaled to the interior the collar stays readable.
    innen = banddistanz(nx, ny) > 0
    dmax = max(np.abs(diff[innen]).max(), 0.01)
    gekappt = np.abs(diff).max() > dmax
    dtitel = "difference smoothed - input"
    if gekappt:
        dtitel += "\n(scaled to the interior, halo clipped)"

    fig, achsen = plt.subplots(1, 3, figsize=BILD_ZOLL, dpi=BILD_DPI, layout="constrained")
    tafeln = [
        (ein.hoehe, f"input: {os.path.basename(ein.name)}", "terrain", hmin, hmax, "height in m"),
        (aus.hoehe, f"smoothed: {os.path.basename(aus.name)}", "terrain", hmin, hmax, "height in m"),
        (diff, dtitel, "RdBu_r", -dmax, dmax, "difference in m"),
    ]
    for ax, (feld, titel, farben, vmin, vmax, einheit) in zip(achsen, tafeln):
        bild = ax.imshow(feld, origin="lower", extent=flaeche, cmap=farben,
                         vmin=vmin, vmax=vmax, interpolation="nearest")
        # beside the picture and exactly as tall, whatever the grid's shape
        fig.colorbar(bild, cax=ax.inset_axes([1.04, 0.0, 0.05, 1.0]), label=einheit,
                     extend="both" if feld is diff and gekappt else "neither")
        # the interior's edge, inside which the collar lies
        ax.add_patch(Rectangle((1.5, 1.5), nx - 2, ny - 2, fill=False,
                               edgecolor="0.15", linewidth=1.0, linestyle=":"))
        if k is not None and 2 * k < min(nx, ny) - 2:
            ax.add_patch(Rectangle((k + 1.5, k + 1.5), nx - 2 - 2 * k, ny - 2 - 2 * k,
                                   fill=False, edgecolor="black", linewidth=1.5, linestyle="--"))
        ax.set_title(titel)
        ax.set_xlabel("x index")
        ax.set_ylabel("y index")
    breite = f"collar width K = {k} ({herkunft})" if k is not None else \
        "collar width unknown: no interior point changed"
    fig.suptitle(f"{os.path.basename(aus.name)} smoothed by Kragenglaetter, {breite}; "
                 "dashed: inner edge of the collar, dotted: edge of the halo")
    fig.savefig(bild_pfad, format="png")
    plt.close(fig)


def main(argv=None):
    teile = argparse.ArgumentParser(
        description="Draws the heights of a topography file before and after "
                    "Kragenglaetter and their difference as one PNG.")
    teile.add_argument("eingabe", metavar="INPUT.top")
    teile.add_argument("ausgabe", metavar="OUTPUT.top")
    teile.add_argument("bild", metavar="PICTURE.png")
    teile.add_argument("--kragen", type=int, metavar="K",
                       help="collar width (default: Kragenglaetter.inp beside OUTPUT, "
                            "else inferred from the difference)")
    args = teile.parse_args(argv)
    if args.kragen is not None and args.kragen < 1:
        teile.error("--kragen needs a positive number of rows")
    try:
        ein = lies_topdatei(args.eingabe)
        aus = lies_topdatei(args.ausgabe)
        diff = differenz(ein, aus)
        k, herkunft = args.kragen, "given with --kragen"
        if k is None:
            k, herkunft = kragenbreite_aus_steuerdatei(args.ausgabe), "from Kragenglaetter.inp"
        if k is None:
            k, herkunft = kragenbreite_aus_differenz(diff, ein.nx, ein.ny), "inferred from the difference"
        zeichne(ein, aus, k, herkunft, args.bild)
    except TopFehler as e:
        print(f"kragenbild: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"kragenbild: {args.bild}: cannot write: {e.strerror}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
