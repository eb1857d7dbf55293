#pragma once
// Reads the current framebuffer back and writes it as a PNG (top row first).

#include <string>
#include <vector>

namespace engine {

// RGBA pixels of the bound framebuffer, rows from the top.
std::vector<unsigned char> ReadPixels(int width, int height);
// Blocks until every GL command issued so far has finished (for timing).
void FinishRendering();
// False with the cause when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string& error);

}  // namespace engine
