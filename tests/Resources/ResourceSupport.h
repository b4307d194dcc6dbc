#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace qv::test {

// The resource folder of the source tree.
std::filesystem::path resourcePath(const std::string& name = {});

std::string readFile(const std::filesystem::path& path);
nlohmann::json readJson(const std::string& name);

// Fonts, images and SVG need a GUI application; the offscreen platform is enough.
void ensureGuiApplication();

}  // namespace qv::test
