"""Tests of kragenbild.py on the shipped example, smoothed by the built tool
(KRAGEN_BINARY, else build/Kragenglaetter), and on small files made here.

    /usr/bin/python3 -m unittest discover -s tools -p 'test_*.py'
"""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

import numpy as np

import kragenbild as kb

WURZEL = Path(__file__).resolve().parent.parent
BEISPIEL = WURZEL / "examples" / "gelaende"
SKRIPT = WURZEL / "tools" / "kragenbild.py"


def kleine_topdatei(pfad, nx=4, ny=3, gitter=None):
    """A small file in free format throughout: level values six to a record
    with the label on a record of its own, grid records split by commas and
    tabs, LF alone, no terminator after the last record. Height 10q + p + 0.5."""
    if gitter is None:
        gitter = [f"{p},{q}\t100., 100. , {10 * q + p + 0.5}"
                  for q in range(ny + 2) for p in range(nx + 2)]
    kopf = [f"Nz 4 Ny {ny} Nx {nx}", "free text", "Drehwinkel 0.0", "free text",
            "yzz", "1 2 3 4 5 6", "7", "yxmin=   3512000 yymin=  5398000", "ix iy"]
    Path(pfad).write_bytes("\n".join(kopf + gitter).encode("latin-1"))


class LesenTest(unittest.TestCase):
    def setUp(self):
        self.ordner = tempfile.TemporaryDirectory()
        self.addCleanup(self.ordner.cleanup)

    def pfad(self, name):
        return os.path.join(self.ordner.name, name)

    def test_beispiel_eingabe(self):
        top = kb.lies_topdatei(BEISPIEL / "gelaende.top")
        self.assertEqual((top.nx, top.ny, top.nz), (60, 50, 17))
        self.assertEqual(top.hoehe.shape, (52, 62))
        self.assertEqual((top.hoehe[0, 0], top.hoehe[0, 1]), (327.41, 326.56))
        self.assertEqual((top.hoehe[51, 60], top.hoehe[51, 61]), (901.53, 919.44))

    def test_freies_format_und_abweichende_kopfzeilen(self):
        kleine_topdatei(self.pfad("frei.top"))
        top = kb.lies_topdatei(self.pfad("frei.top"))
        q, p = np.mgrid[0:5, 0:6]
        np.testing.assert_array_equal(top.hoehe, 10 * q + p + 0.5)

    def test_fehler_nennen_datei_und_grund(self):
        gitter = [f"{p} {q} 100 100 1.0" for q in range(5) for p in range(6)]
        vertauscht = gitter.copy()
        vertauscht[7] = "0 1 100 100 1.0"
        keine_zahl = gitter.copy()
        keine_zahl[-1] = "5 4 100 100 hoch"
        zu_kurz = gitter.copy()
        zu_kurz[3] = "3 0 100 100"
        faelle = [
            ("leer", b"", "not a topography file: the file is empty"),
            ("text", b"Dies ist keine Top-Datei\r\n1 2 3\r\n", "size record unreadable"),
            ("png", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "size record unreadable"),
            ("winzig", b"Nz 17 Ny 2 Nx 60\r\n", "too small for a grid"),
            ("kurz", None, "too few grid records: 29 after the header, 30 needed"),
            ("vertauscht", vertauscht, "record 17: grid record for x index 1, y index 1"),
            ("keine_zahl", keine_zahl, "record 39: YDX, YDY or height is not a number"),
            ("zu_kurz", zu_kurz, "record 13: grid record with fewer than five values"),
        ]
        for name, inhalt, grund in faelle:
            with self.subTest(name):
                pfad = self.pfad(name + ".top")
                if isinstance(inhalt, bytes):
                    Path(pfad).write_bytes(inhalt)
                else:
                    kleine_topdatei(pfad, gitter=inhalt or gitter[:-1])
                with self.assertRaises(kb.TopFehler) as fehler:
                    kb.lies_topdatei(pfad)
                self.assertTrue(str(fehler.exception).startswith(pfad + ": "), fehler.exception)
                self.assertIn(grund, str(fehler.exception))

    def test_groessen_verschieden(self):
        kleine_topdatei(self.pfad("a.top"), nx=4)
        kleine_topdatei(self.pfad("b.top"), nx=5)
        a, b = kb.lies_topdatei(self.pfad("a.top")), kb.lies_topdatei(self.pfad("b.top"))
        with self.assertRaisesRegex(kb.TopFehler, r"b\.top: sizes differ: Nx 5, Ny 3 here, Nx 4"):
            kb.differenz(a, b)

    def test_kragenbreite_aus_differenz(self):
        # stored 12 x 10: interior p 2..11, q 2..9; band distance 4 at (p 5, q 5)
        diff = np.zeros((12, 14))
        self.assertIsNone(kb.kragenbreite_aus_differenz(diff, 12, 10))
        diff[0, :] = 50.0  # the halo does not count
        diff[5, 5] = 0.005  # nor does the rounding of a finer input
        self.assertIsNone(kb.kragenbreite_aus_differenz(diff, 12, 10))
        diff[5, 5] = -0.01
        self.assertEqual(kb.kragenbreite_aus_differenz(diff, 12, 10), 4)

    def test_aufruf_mit_fremder_datei(self):
        Path(self.pfad("bild.png")).write_bytes(b"\x89PNG\r\n\x1a\n")
        lauf = subprocess.run([SKRIPT, self.pfad("bild.png"), self.pfad("bild.png"),
                               self.pfad("neu.png")], capture_output=True, text=True)
        self.assertEqual(lauf.returncode, 1)
        self.assertRegex(lauf.stderr, r"\Akragenbild: .*bild\.png: not a topography file: "
                                      r"size record unreadable [^\n]*\n\Z")
        self.assertFalse(os.path.exists(self.pfad("neu.png")))


class BeispielTest(unittest.TestCase):
    """The example as the built tool smooths it."""

    @classmethod
    def setUpClass(cls):
        programm = Path(os.environ.get("KRAGEN_BINARY", WURZEL / "build" / "Kragenglaetter"))
        if not programm.is_file():
            raise unittest.SkipTest(f"no Kragenglaetter binary at {programm}: build it "
                                    "or set KRAGEN_BINARY")
        cls.ordner = tempfile.TemporaryDirectory()
        cls.lauf = Path(cls.ordner.name) / "gelaende"
        shutil.copytree(BEISPIEL, cls.lauf)
        (cls.lauf / "gelaende_glatt.top").unlink(missing_ok=True)
        subprocess.run([programm.resolve()], cwd=cls.lauf, check=True, timeout=300,
                       stdin=subprocess.DEVNULL)
        log = (cls.lauf / "Kragenglaetter.log").read_bytes().decode("latin-1")
        assert "erfolgreich geschrieben" in log.splitlines()[-1], log
        cls.ein = kb.lies_topdatei(cls.lauf / "gelaende.top")
        cls.aus = kb.lies_topdatei(cls.lauf / "gelaende_glatt.top")

    @classmethod
    def tearDownClass(cls):
        cls.ordner.cleanup()

    def test_kern_bleibt_kragen_aendert_sich(self):
        diff = kb.differenz(self.ein, self.aus)
        d = kb.banddistanz(60, 50)
        self.assertEqual(np.count_nonzero(d > 10), 38 * 28)
        self.assertFalse(diff[d > 10].any())
        self.assertAlmostEqual(diff[0, 0], 438.42 - 327.41)  # smoothed minus input
        self.assertEqual(kb.kragenbreite_aus_differenz(diff, 60, 50), 10)
        self.assertEqual(kb.kragenbreite_aus_steuerdatei(self.lauf / "gelaende_glatt.top"), 10)
        # a control file that writes another file says nothing about this one
        shutil.copy(self.lauf / "gelaende_glatt.top", self.lauf / "andere.top")
        self.assertIsNone(kb.kragenbreite_aus_steuerdatei(self.lauf / "andere.top"))

    def test_halo_wiederholt_naechsten_innenpunkt(self):
        h = self.aus.hoehe  # interior p 2..59, q 2..49
        for rand, innen in ((0, 2), (1, 2), (60, 59), (61, 59)):
            np.testing.assert_array_equal(h[:, rand], h[:, innen], f"x index {rand}")
        for rand, innen in ((0, 2), (1, 2), (50, 49), (51, 49)):
            np.testing.assert_array_equal(h[rand, :], h[innen, :], f"y index {rand}")
        self.assertEqual(h[0, 0], h[2, 2])
        self.assertEqual(h[51, 61], h[49, 59])
        # the input's halo held values of its own
        self.assertNotEqual(self.ein.hoehe[0, 0], self.ein.hoehe[2, 2])

    def test_bild_hat_die_erwartete_groesse(self):
        bild = self.lauf / "bild.png"
        subprocess.run([SKRIPT, self.lauf / "gelaende.top", self.lauf / "gelaende_glatt.top",
                        bild], check=True, timeout=300)
        kopf = bild.read_bytes()[:24]
        self.assertEqual(kopf[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(kopf[12:16], b"IHDR")
        breite, hoehe = struct.unpack(">II", kopf[16:24])
        self.assertEqual((breite, hoehe), tuple(round(z * kb.BILD_DPI) for z in kb.BILD_ZOLL))
        self.assertEqual((breite, hoehe), (1600, 500))


if __name__ == "__main__":
    unittest.main()
