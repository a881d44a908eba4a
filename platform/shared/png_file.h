#pragma once
// PNG files of 8-bit RGBA pixels (first row at the top).
#include <string>
#include <vector>

namespace rd {

bool WritePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgba, std::string& error);
// Reads any PNG as RGBA. On failure says why in `error`.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba,
             std::string& error);

}  // namespace rd
