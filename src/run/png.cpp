#include "run/png.h"

#include <climits>

// The library's one implementation, without its file functions: the bytes
// go to a string.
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
  if (!stbi_write_png_to_func(haenge, &png, breite, hoehe, 3, rgb.data(), breite * 3)) png.clear();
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
