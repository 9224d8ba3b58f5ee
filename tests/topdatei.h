// Topography files for tests, built one way: a header, then for every point
// of the stored grid (y outer, x inner) the text a function gives for it,
// usually its one grid record with its line end, but any records at all.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// The plain header: sizes, two records of text, the rotation, the levels
// 1, 2, 3, ... five to a record, the origin and one more record.
inline std::string Standardkopf(int nx, int ny, int nz) {
  std::string kopf = "Nz " + std::to_string(nz) + " Ny " + std::to_string(ny) + " Nx " + std::to_string(nx) +
                     "\r\nzwei\r\nDrehwinkel 0\r\nvier\r\nyzz";
  for (int k = 1; k <= nz + 3; ++k) kopf += (k > 1 && k % 5 == 1 ? "\r\n" : " ") + std::to_string(k);
  return kopf + "\r\nyxmin=        0 yymin=        0\r\nsieben\r\n";
}

// A grid record as short free-format values: x index, y index, 1, 1 and a
// height of x mod 7.
inline std::string EinfacherPunkt(int ix, int iy) {
  return std::to_string(ix) + " " + std::to_string(iy) + " 1 1 " + std::to_string(ix % 7) + "\r\n";
}

// A grid record in the fixed form the tool writes, then rest and CR LF.
inline std::string FesterPunkt(int ix, int iy, const char* ydx, const char* ydy, const std::string& h,
                               const std::string& rest) {
  char text[64];
  std::snprintf(text, sizeof text, "%4d%4d %9s %9s %7s", ix, iy, ydx, ydy, h.c_str());
  return text + rest + "\r\n";
}

struct Topdatei {
  int nx = 22, ny = 22, nz = 2;  // the stored sizes of the grid
  // What the size record says, where it differs from the grid (-1: nx, ny).
  int groesseNx = -1, groesseNy = -1;
  std::string kopf;  // the whole header; empty: Standardkopf
  std::function<std::string(int ix, int iy)> punkt = EinfacherPunkt;

  std::string text() const {
    std::string top = !kopf.empty() ? kopf
                                    : Standardkopf(groesseNx < 0 ? nx : groesseNx, groesseNy < 0 ? ny : groesseNy, nz);
    for (int iy = 0; iy < ny + 2; ++iy)
      for (int ix = 0; ix < nx + 2; ++ix) top += punkt(ix, iy);
    return top;
  }
};

// The plainest file: nx by ny stored points of EinfacherPunkt.
inline std::string EinfachesGitter(int nx, int ny) {
  Topdatei top;
  top.nx = nx;
  top.ny = ny;
  return top.text();
}
