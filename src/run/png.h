// Pictures for the report page: RGB pixels, rows from the top, as PNG bytes
// (encoded by stb_image_write, Debian's libstb-dev), and bytes as base64 for
// a data URI, so that the page needs nothing from outside.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Three bytes a pixel; empty where the picture cannot be encoded; throws
// std::bad_alloc where memory runs out, having freed what it took.
std::string AlsPng(std::span<const std::uint8_t> rgb, int breite, int hoehe);

std::string AlsBase64(std::string_view bytes);
