#!/usr/bin/python3
"""Opens a page of Kragenglaetter --report=html in headless Chromium, with
no network, and checks what a user would see.

    seite_im_browser.py SEITE.html EINGABE.top AUSGABE.top KOPFZEILEN SCREENSHOT.png

The page must load without a console message and without a request for
anything but itself; the screenshot (written to SCREENSHOT.png) must show
the maps: at points of known height, the colour of a map's pixel is the
colour its scale shows for that height (or change). Needs Debian's chromium
and python3-pil.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image


def hoehen(datei, kopfzeilen):
    """The heights of the grid records in file order."""
    with open(datei, "rb") as f:
        zeilen = f.read().split(b"\n")[kopfzeilen:]
    return [float(z.split()[4]) for z in zeilen if z.strip()]


def attribute(tag):
    return dict(re.findall(r'(data-[a-z-]+)="([^"]*)"', tag))


def browser(seite, bild, hoehe):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        sys.exit("no chromium")
    with tempfile.TemporaryDirectory() as profil:
        netz = os.path.join(profil, "netlog.json")
        lauf = subprocess.run(
            [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
             "--force-device-scale-factor=1", f"--window-size=1200,{hoehe}", f"--user-data-dir={profil}",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND", "--proxy-server=127.0.0.1:9",
             "--enable-logging=stderr", "--v=0", f"--log-net-log={netz}", f"--screenshot={bild}",
             "file://" + os.path.abspath(seite)],
            capture_output=True, text=True, timeout=120)
        fehler = [z for z in lauf.stderr.splitlines() if "CONSOLE" in z or "Failed to load" in z]
        if fehler:
            sys.exit("console messages:\n" + "\n".join(fehler))
        if not os.path.exists(bild):
            sys.exit("no screenshot:\n" + lauf.stderr)
        with open(netz) as f:
            text = f.read()
        # What the page asked for goes through the renderer's resource
        # loader (its traffic annotation 101845102); the browser's own
        # background requests (updates, time, sign-in) are not the page's.
        fremd = sorted({u for u in re.findall(r'"traffic_annotation":101845102,"url":"([^"]*)"', text)
                        if not u.startswith(("file://", "data:"))})
        if fremd:
            sys.exit("requests for outside resources: " + ", ".join(fremd))


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    seite, eingabe, ausgabe, kopf, bild = argv[0], argv[1], argv[2], int(argv[3]), argv[4]
    with open(seite, encoding="utf-8") as f:
        html = f.read()
    karten = {m.group(1): attribute(m.group(0)) for m in re.finditer(r'<img class="karte" id="([a-z]+)"[^>]*>', html)}
    skalen = {m.group(1): attribute(m.group(0))
              for m in re.finditer(r'<img class="balken" id="([a-z]+)-skala"[^>]*>', html)}
    rahmen = [tuple(float(v) for v in m.groups()) for m in re.finditer(
        r'<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"', html)]
    unten = max(int(a["data-oben"]) + int(a["data-zeilen"]) * int(a["data-massstab"]) for a in karten.values())
    browser(seite, bild, unten + 200)
    schirm = Image.open(bild).convert("RGB")

    vorher, nachher = hoehen(eingabe, kopf), hoehen(ausgabe, kopf)
    a = karten["vorher"]
    f, s = int(a["data-punkte-je-pixel"]), int(a["data-massstab"])
    breite, hoehe = int(a["data-spalten"]), int(a["data-zeilen"])
    spalten, zeilen = int(a["data-gitter-spalten"]), int(a["data-gitter-zeilen"])
    if spalten * zeilen != len(vorher) or len(nachher) != len(vorher):
        sys.exit(f"{spalten} by {zeilen} stored points on the page, {len(vorher)} and {len(nachher)} in the files")

    def wert(welche, px, py):
        """The value a map's pixel stands for, from the files."""
        punkte = [(x, zeilen - 1 - y) for y in range(py * f, min((py + 1) * f, zeilen))
                  for x in range(px * f, min((px + 1) * f, spalten))]
        if welche == "aenderung":
            return max((nachher[b * spalten + x] - vorher[b * spalten + x] for x, b in punkte), key=abs)
        quelle = vorher if welche == "vorher" else nachher
        return sum(quelle[b * spalten + x] for x, b in punkte) / len(punkte)

    def auf_dem_rahmen(px, py):
        x, y = (px + 0.5) * s, (py + 0.5) * s
        return any(abs(x - rx) < 3 or abs(x - rx - rb) < 3 or abs(y - ry) < 3 or abs(y - ry - rh) < 3
                   for rx, ry, rb, rh in rahmen)

    geprueft = 0
    for welche, karte in karten.items():
        skala = skalen[welche]
        lo, hi = float(skala["data-min"]), float(skala["data-max"])
        links, oben = int(karte["data-links"]), int(karte["data-oben"])
        for n in range(1, 24):
            px, py = (n * 37) % breite, (n * 53) % hoehe
            if auf_dem_rahmen(px, py):
                continue
            v = wert(welche, px, py)
            anteil = min(1.0, max(0.0, (v - lo) / (hi - lo))) if hi > lo else 0.5
            farbe = schirm.getpixel((int(links + (px + 0.5) * s), int(oben + (py + 0.5) * s)))
            soll = schirm.getpixel((int(skala["data-links"]) + 10,
                                    int(int(skala["data-oben"]) + (1 - anteil) * (int(skala["data-hoehe"]) - 1))))
            if max(abs(c - d) for c, d in zip(farbe, soll)) > 12:
                sys.exit(f"{welche} map at pixel ({px}, {py}), value {v:.3f}: colour {farbe}, its scale shows {soll}")
            geprueft += 1
    print(f"{seite}: loaded with no console message and no outside request; {geprueft} pixels as their scales")


if __name__ == "__main__":
    main(sys.argv[1:])
