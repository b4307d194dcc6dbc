// Reading and driving the desktop through the real X tools and, for selections, xcb.
#include "Desktop/Desktop.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <xcb/xcb.h>

namespace qv::test {

namespace {

// Formats an id as lowercase hex with a 0x prefix, the form passed to the tools' -id and window
// arguments.
std::string hex(WindowId window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

std::string trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\n");
    return text.substr(first, last - first + 1);
}

// xprop prints "NAME(TYPE) = value", "NAME(TYPE): window id # 0x..." or "NAME:  not found."
std::optional<std::string> xpropValue(const ToolOutput& output) {
    if (output.exitCode != 0) return std::nullopt;
    // Only the first line is parsed. For "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x1c00007" the
    // cut falls on the colon after ')', the trimmed rest is "window id # 0x1c00007", and stripping
    // the 12-character prefix leaves "0x1c00007". The not-found form has no ')' and yields
    // nullopt.
    const std::string line = output.out.substr(0, output.out.find('\n'));
    const auto close = line.find(')');
    if (close == std::string::npos) return std::nullopt;
    const auto equals = line.find('=', close);
    const auto colon = line.find(':', close);
    // npos is the largest size_t, so min picks whichever separator comes first and is npos only
    // when neither appears.
    const auto cut = std::min(equals, colon);
    if (cut == std::string::npos) return std::nullopt;
    std::string value = trim(line.substr(cut + 1));
    if (value.rfind("window id # ", 0) == 0) value = value.substr(12);
    return value;
}

// Splits on commas, trims each item and drops empty ones, so "A, B," gives {"A", "B"}.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        if (auto trimmed = trim(item); !trimmed.empty()) items.push_back(trimmed);
    return items;
}

WindowId parseWindow(const std::string& text) {
    try {
        // Base 0 reads a 0x prefix as hex, a leading 0 as octal and anything else as decimal. Text
        // that does not start with a number gives 0.
        return std::stoul(text, nullptr, 0);
    } catch (...) {
        return 0;
    }
}

// One short-lived xcb connection to the given display, closed by its destructor.
struct Connection {
    explicit Connection(const std::string& display) : c(xcb_connect(display.c_str(), &screenNumber)) {}
    ~Connection() { xcb_disconnect(c); }
    bool ok() const { return c && !xcb_connection_has_error(c); }
    // Interns with only_if_exists off, so an unknown name creates the atom. The result is
    // XCB_ATOM_NONE only when no reply comes.
    xcb_atom_t atom(const std::string& name) const {
        auto reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }
    xcb_screen_t* screen() const {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Steps the root iterator forward to the connection's screen number, stopping early if
        // fewer screens remain.
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        return it.data;
    }
    // Declared before c because members initialize in declaration order. This way its default of 0
    // is in place before xcb_connect writes the display's screen number into it.
    int screenNumber = 0;
    xcb_connection_t* c;
};

}  // namespace

std::optional<std::string> Desktop::property(WindowId window, const std::string& atom) const {
    return xpropValue(run({"xprop", "-id", hex(window), atom}));
}

std::optional<std::string> Desktop::rootProperty(const std::string& atom) const {
    return xpropValue(run({"xprop", "-root", atom}));
}

std::vector<std::string> Desktop::netWmState(WindowId window) const {
    const auto value = property(window, "_NET_WM_STATE");
    // A window without the property yields an empty list.
    return value ? splitList(*value) : std::vector<std::string>{};
}

bool Desktop::hasState(WindowId window, const std::string& state) const {
    for (const auto& item : netWmState(window))
        if (item == state) return true;
    return false;
}

std::optional<unsigned long> Desktop::windowDesktop(WindowId window) const {
    const auto value = property(window, "_NET_WM_DESKTOP");
    if (!value) return std::nullopt;
    try {
        // Text that does not start with a number gives nullopt.
        return std::stoul(*value);
    } catch (...) {
        return std::nullopt;
    }
}

WindowId Desktop::activeWindow() const {
    const auto value = rootProperty("_NET_ACTIVE_WINDOW");
    // 0 when the property is missing or unparsable.
    return value ? parseWindow(*value) : 0;
}

std::vector<WindowId> Desktop::managedWindows() const {
    std::vector<WindowId> windows;
    if (const auto value = rootProperty("_NET_CLIENT_LIST"))
        for (const auto& item : splitList(*value)) windows.push_back(parseWindow(item));
    return windows;
}

// The pattern goes to xdotool's --name search. Each output line that parses to a non-zero id is
// kept.
std::vector<WindowId> Desktop::findWindows(const std::string& titlePattern) const {
    std::vector<WindowId> windows;
    std::stringstream lines(run({"xdotool", "search", "--name", titlePattern}).out);
    std::string line;
    while (std::getline(lines, line))
        if (const WindowId id = parseWindow(trim(line))) windows.push_back(id);
    return windows;
}

std::optional<Geometry> Desktop::geometry(WindowId window) const {
    const auto output = run({"xwininfo", "-id", hex(window)});
    // Fields whose lines are absent keep Geometry's defaults.
    if (output.exitCode != 0) return std::nullopt;
    Geometry g;
    std::stringstream lines(output.out);
    std::string line;
    const auto number = [](const std::string& text) { return std::stoi(text.substr(text.find(':') + 1)); };
    while (std::getline(lines, line)) {
        line = trim(line);
        // Each value is the number after the first colon, so "Width: 240" gives 240.
        if (line.rfind("Absolute upper-left X:", 0) == 0) g.x = number(line);
        else if (line.rfind("Absolute upper-left Y:", 0) == 0) g.y = number(line);
        else if (line.rfind("Width:", 0) == 0) g.width = number(line);
        else if (line.rfind("Height:", 0) == 0) g.height = number(line);
    }
    return g;
}

bool Desktop::isViewable(WindowId window) const {
    return run({"xwininfo", "-id", hex(window)}).out.find("IsViewable") != std::string::npos;
}

bool Desktop::click(int x, int y, int button) const {
    // The short sleep separates the pointer move from the button click.
    return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05", "click",
                std::to_string(button)})
               .exitCode == 0;
}

bool Desktop::drag(int fromX, int fromY, int toX, int toY) const {
    // Step by step with the event loop running in between: the application must see the press
    // (and hand the move to the window manager) before the pointer moves on.
    const auto step = [this](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        const bool ok = run(args).exitCode == 0;
        // The predicate never holds, so each step waits out the whole 150 ms.
        waitUntil([] { return false; }, 150);
        return ok;
    };
    const auto text = [](int v) { return std::to_string(v); };
    bool ok = step({"mousemove", text(fromX), text(fromY)});
    // Each step is evaluated before `&& ok`, so later steps still run after one fails, including
    // the button release. ok reports whether all of them succeeded.
    ok = step({"mousedown", "1"}) && ok;
    // Four moves cover the distance in quarters: from (0,0) to (100,40) the pointer visits
    // (25,10), (50,20), (75,30) and (100,40).
    for (int i = 1; i <= 4; ++i)
        ok = step({"mousemove", text(fromX + (toX - fromX) * i / 4), text(fromY + (toY - fromY) * i / 4)}) && ok;
    ok = step({"mouseup", "1"}) && ok;
    return ok;
}

bool Desktop::key(const std::string& keys) const { return run({"xdotool", "key", keys}).exitCode == 0; }

bool Desktop::type(const std::string& text) const { return run({"xdotool", "type", text}).exitCode == 0; }

bool Desktop::activate(WindowId window) const {
    if (run({"xdotool", "windowactivate", hex(window)}).exitCode != 0) return false;
    // Success means the root's active window became this one within waitUntil's default limit.
    return waitUntil([&] { return activeWindow() == window; });
}

WindowId Desktop::selectionOwner(const std::string& selection) const {
    // Opens a fresh connection for each call. The result is 0 when the connection fails or no
    // window owns the selection.
    Connection x(display_);
    if (!x.ok()) return 0;
    auto reply = xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, x.atom(selection)), nullptr);
    const WindowId owner = reply ? reply->owner : 0;
    free(reply);
    return owner;
}

std::shared_ptr<void> Desktop::holdSelection(const std::string& selection) const {
    // The connection is shared, so it lives exactly as long as the returned handle.
    auto x = std::make_shared<Connection>(display_);
    if (!x->ok()) return nullptr;
    xcb_screen_t* screen = x->screen();
    const xcb_window_t window = xcb_generate_id(x->c);
    // A 1x1 input-only window under the root exists only to own the selection.
    xcb_create_window(x->c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(x->c, window, x->atom(selection), XCB_CURRENT_TIME);
    // Waiting for this reply forces the server to process the requests before it, so the selection
    // is owned by the time the function returns.
    free(xcb_get_input_focus_reply(x->c, xcb_get_input_focus(x->c), nullptr));  // a round trip
    // Dropping the last handle destroys the Connection. Its disconnect makes the server release
    // the selection, as the fixture test checks.
    return x;  // the selection goes with the connection
}

std::vector<std::uint32_t> Desktop::rootPixels(int x, int y, int width, int height) const {
    Connection c(display_);
    if (!c.ok() || width <= 0 || height <= 0) return {};
    xcb_screen_t* screen = c.screen();
    // Only depth 24 is decoded; any other depth gives an empty vector.
    if (screen->root_depth != 24) return {};
    auto* reply = xcb_get_image_reply(c.c,
                                      xcb_get_image(c.c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(x),
                                                    std::int16_t(y), std::uint16_t(width), std::uint16_t(height), ~0u),
                                      nullptr);
    if (!reply) return {};
    std::vector<std::uint32_t> pixels;
    const int length = xcb_get_image_data_length(reply);
    // A reply shorter than four bytes a pixel yields an empty vector rather than a partial one.
    if (length >= width * height * 4) {
        // Depth 24 comes as 32 bits a pixel, in the server's (little-endian) byte order.
        const std::uint8_t* data = xcb_get_image_data(reply);
        pixels.reserve(std::size_t(width) * std::size_t(height));
        for (int i = 0; i < width * height; ++i)
            pixels.push_back(std::uint32_t(data[4 * i + 2]) << 16 | std::uint32_t(data[4 * i + 1]) << 8 |
                             data[4 * i]);
    }
    free(reply);
    return pixels;
}

// A window mapped while openbox is still starting can be missed for good, so the probe is
// made anew until one is managed.
bool Desktop::probeWindowIsManaged() const {
    Connection x(display_);
    if (!x.ok()) return false;
    xcb_screen_t* screen = x.screen();
    const xcb_atom_t clientList = x.atom("_NET_CLIENT_LIST");
    // Reads up to 1024 entries of the root's _NET_CLIENT_LIST and reports whether the window is
    // among them. A reply not in 32-bit format counts as absent.
    const auto listed = [&](xcb_window_t window) {
        auto reply = xcb_get_property_reply(
            x.c, xcb_get_property(x.c, 0, screen->root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        bool found = false;
        if (reply && reply->format == 32) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / 4;
            found = std::find(windows, windows + count, window) != windows + count;
        }
        free(reply);
        return found;
    };
    // Makes up to 20 probes, each given 1 s to appear in the list, so a failing call can take
    // about 20 s before it returns false.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const xcb_window_t probe = xcb_generate_id(x.c);
        xcb_create_window(x.c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(x.c, probe);
        xcb_flush(x.c);
        const bool managed = waitUntil([&] { return listed(probe); }, 1000);
        xcb_destroy_window(x.c, probe);
        xcb_flush(x.c);
        if (managed) {
            // Waits up to 2 s for the destroyed probe to leave the list, so later managedWindows
            // calls do not see it.
            waitUntil([&] { return !listed(probe); }, 2000);
            return true;
        }
    }
    return false;
}

bool Desktop::screenshot(const std::string& pngPath) const {
    // Uses ImageMagick's import with a 30 s limit. The png: prefix fixes the format whatever the
    // file's extension.
    return run({"import", "-window", "root", "png:" + pngPath}, 30000).exitCode == 0;
}

bool Desktop::screenshot(WindowId window, const std::string& pngPath) const {
    return run({"import", "-window", hex(window), "png:" + pngPath}, 30000).exitCode == 0;
}

}  // namespace qv::test
