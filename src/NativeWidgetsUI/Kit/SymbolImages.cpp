/*
 * Finds symbol SVGs in the bundle by name and draws them in a given colour and weight. Both entry
 * points take one process-wide mutex; source reads each name's file at most once and remembers ""
 * for a rejected or unreadable name. paint keeps one renderer per name, weight and opaque colour,
 * built by rewriting currentColor and the stroke width in the SVG text, and applies the colour's
 * alpha through painter opacity so alpha never enters the key.
 */
#include "NativeWidgetsUI/Kit/SymbolImages.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

#include "WidgetCore/Resources.h"

namespace qv::SymbolImages {
namespace {

struct Cache {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> sources;  // name to SVG text; "" when missing
    std::map<std::string, std::unique_ptr<QSvgRenderer>> renderers;  // name|weight|colour
};

Cache& cache() {
    static Cache c;
    return c;
}

// Expects the mutex held; the returned reference stays valid because map entries never move.
const std::string& source(Cache& c, std::string_view name) {
    if (auto found = c.sources.find(name); found != c.sources.end()) return found->second;
    std::string text;
    // Only plain symbol names: letters, digits and dots.
    bool plain = !name.empty();
    for (char ch : name)
        plain = plain && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.');
    if (plain) {
        std::ifstream in(Resources::url("icons/" + std::string(name) + ".svg"), std::ios::binary);
        std::ostringstream read;
        // A missing file leaves the text empty, cached as missing.
        if (in) read << in.rdbuf();
        text = read.str();
    }
    return c.sources.emplace(std::string(name), std::move(text)).first->second;
}

const char* strokeWidth(Weight weight) {
    switch (weight) {
    case Weight::light: return "stroke-width=\"1.5\"";
    case Weight::regular: return "stroke-width=\"2\"";
    case Weight::medium: return "stroke-width=\"2.25\"";
    case Weight::semibold: return "stroke-width=\"2.5\"";
    }
    // For a value outside the enumerators.
    return "stroke-width=\"2\"";
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

bool exists(std::string_view name) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return !source(c, name).empty();
}

void paint(QPainter& painter, const QRectF& frame, std::string_view name, double size, const QColor& color,
           Weight weight) {
    if (size <= 0) return;
    Cache& c = cache();
    std::lock_guard lock(c.mutex);  // a renderer draws on one painter at a time
    const std::string& svg = source(c, name);
    if (svg.empty()) return;
    const QColor opaque(color.red(), color.green(), color.blue());
    const std::string key = std::string(name) + "|" + std::to_string(int(weight)) + "|" +
                            opaque.name(QColor::HexRgb).toStdString();
    // The first use of a key inserts a null renderer, built below.
    auto& renderer = c.renderers[key];
    if (!renderer) {
        // The icons are drawn in currentColor with a stroke of 2: colour and weight go in as text.
        std::string text = svg;
        replaceAll(text, "currentColor", opaque.name(QColor::HexRgb).toStdString());
        replaceAll(text, "stroke-width=\"2\"", strokeWidth(weight));
        renderer = std::make_unique<QSvgRenderer>(QByteArray::fromStdString(text));
    }
    // An invalid renderer stays cached, so a bad SVG is parsed once and then draws nothing.
    if (!renderer->isValid()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied so an opacity the painter already has still applies.
    painter.setOpacity(painter.opacity() * color.alphaF());
    renderer->render(&painter, QRectF(frame.center() - QPointF(size / 2, size / 2), QSizeF(size, size)));
    painter.restore();
}

}  // namespace qv::SymbolImages
