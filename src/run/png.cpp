#include "run/png.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The library uses what its allocator gives without asking whether it gave
// anything. Its allocations therefore throw std::bad_alloc where there is no
// memory, and each is kept in a list of its thread's, so that a picture
// given up on the way frees all it had taken.
struct alignas(std::max_align_t) Stueck {
  Stueck* vor;
  Stueck* nach;
};
thread_local Stueck* tErstes = nullptr;

void Haenge(Stueck* s) {
  s->vor = nullptr;
  s->nach = tErstes;
  if (tErstes) tErstes->vor = s;
  tErstes = s;
}

void Loese(Stueck* s) {
  (s->vor ? s->vor->nach : tErstes) = s->nach;
  if (s->nach) s->nach->vor = s->vor;
}

void* Vergroessere(void* alt, std::size_t n) {
  if (n > SIZE_MAX - sizeof(Stueck)) throw std::bad_alloc();
  Stueck* s = alt ? static_cast<Stueck*>(alt) - 1 : nullptr;
  if (s) Loese(s);
  auto* neu = static_cast<Stueck*>(std::realloc(s, sizeof(Stueck) + n));
  if (!neu) {
    if (s) Haenge(s);
    throw std::bad_alloc();
  }
  Haenge(neu);
  return neu + 1;
}

void Gib(void* p) {
  if (!p) return;
  Stueck* s = static_cast<Stueck*>(p) - 1;
  Loese(s);
  std::free(s);
}

void GibAlles() {
  while (tErstes) Gib(tErstes + 1);
}

}  // namespace

// The library's one implementation, without its file functions: the bytes
// go to a string.
#define STBIW_MALLOC(n) Vergroessere(nullptr, n)
#define STBIW_REALLOC(p, n) Vergroessere(p, n)
#define STBIW_FREE(p) Gib(p)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

std::string AlsPng(std::span<const std::uint8_t> rgb, int breite, int hoehe) {
  std::string png;
  if (breite <= 0 || hoehe <= 0 || breite > INT_MAX / 3 ||
      rgb.size() != static_cast<std::size_t>(breite) * 3 * static_cast<std::size_t>(hoehe))
    return png;
  const auto haenge = [](void* ziel, void* daten, int n) {
    static_cast<std::string*>(ziel)->append(static_cast<const char*>(daten), static_cast<std::size_t>(n));
  };
  // One filter for every row (the one that suits smooth pictures) and a
  // middling level: trying all five filters a row and packing hardest cost
  // many times as long for a few per cent. The library keeps both in
  // globals; they are set once, before any picture, as the maps are encoded
  // on several threads at once.
  [[maybe_unused]] static const bool eingestellt = [] {
    stbi_write_force_png_filter = 4;
    stbi_write_png_compression_level = 4;
    return true;
  }();
  try {
    if (!stbi_write_png_to_func(haenge, &png, breite, hoehe, 3, rgb.data(), breite * 3)) png.clear();
  } catch (const std::bad_alloc&) {
    GibAlles();
    throw;
  }
  return png;
}

std::string AlsBase64(std::string_view bytes) {
  static constexpr char kZeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const auto b = [&](std::size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
    const unsigned wort = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    text += kZeichen[wort >> 18 & 63];
    text += kZeichen[wort >> 12 & 63];
    text += i + 1 < bytes.size() ? kZeichen[wort >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? kZeichen[wort & 63] : '=';
  }
  return text;
}
