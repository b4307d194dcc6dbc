/*
 * Test helpers that resolve paths under the build-time QUILLAVEN_RESOURCES root, read files whole,
 * parse JSON, and start a single GUI application for the process.
 */
#include "ResourceSupport.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <QGuiApplication>

namespace qv::test {

std::filesystem::path resourcePath(const std::string& name) {
    std::filesystem::path root(QUILLAVEN_RESOURCES);
    // An empty name returns the root itself, as used for directory listings.
    return name.empty() ? root : root / name;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json readJson(const std::string& name) {
    return nlohmann::json::parse(readFile(resourcePath(name)));
}

void ensureGuiApplication() {
    // Reuses an existing application, and picks offscreen only when no platform was chosen; argc
    // and argv are static because Qt keeps referring to them.
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "resource_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's font and image caches may outlive any static we could order it with.
    new QGuiApplication(argc, argv);
}

}  // namespace qv::test
