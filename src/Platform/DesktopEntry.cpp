/*
 * Converts between argument vectors and Desktop Entry Exec values, and reads the keys of one
 * group. Writing applies three steps: `quoted` per argument, then doubling of "%", then
 * `escapeValue` over the whole line. `execArguments` undoes them in reverse: `unescapeValue`
 * first, then a tokenizer. The tokenizer splits on spaces, reads quoted arguments and "%%", and
 * rejects field codes and unquoted reserved characters. Any Exec value it rejects is treated as
 * not produced by `execValue`.
 */
#include "Platform/DesktopEntry.h"

namespace qv::desktopEntry {

namespace {

// Characters that force an argument into double quotes; `execArguments` rejects them outside
// quotes, so both sides agree on what must be quoted.
constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";

bool needsQuotes(std::string_view argument) {
    // An empty argument is quoted too, giving "", since unquoted it would vanish between
    // separating spaces.
    return argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
}

std::string quoted(std::string_view argument) {
    if (!needsQuotes(argument)) return std::string(argument);
    std::string out = "\"";
    for (char c : argument) {
        // Inside quotes only these four are escaped; other reserved characters such as spaces
        // stand as they are. Example: a"b becomes "a\"b".
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

std::string escapeValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Only a leading space becomes \s; other spaces are written plain, and `unescapeValue`
        // reads both forms.
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A lone backslash at the very end is kept as it is.
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        char n = value[++i];
        switch (n) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += n;  // not an escape of the format: kept as it is
        }
    }
    return out;
}

std::string execValue(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& a : arguments) {
        if (!line.empty()) line += ' ';
        // Doubling happens after quoting, so it applies inside and outside quotes alike. Example:
        // 50% becomes 50%%.
        for (char c : quoted(a)) {
            if (c == '%') line += '%';
            line += c;
        }
    }
    // The string escapes go last, over the whole line: the backslash in "a\"b" is doubled again
    // here, which is why `execArguments` unescapes before tokenizing.
    return escapeValue(line);
}

std::optional<std::vector<std::string>> execArguments(std::string_view value) {
    const std::string line = unescapeValue(value);
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Runs of spaces act as one separator, so an empty argument can only come from "".
        if (c == ' ') {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        // Outside quotes "%" must be doubled; anything else after it, or the end of the line, is a
        // field code.
        if (c == '%') {
            if (i + 1 < line.size() && line[i + 1] == '%') {
                current += '%';
                inArgument = true;
                ++i;
                continue;
            }
            return std::nullopt;  // a field code
        }
        if (c == '"') {
            if (inArgument) return std::nullopt;  // quotes must enclose a whole argument
            // Collects up to the closing quote; reaching the end first means broken quoting.
            ++i;
            for (;; ++i) {
                if (i >= line.size()) return std::nullopt;
                char q = line[i];
                if (q == '"') break;
                if (q == '\\') {
                    if (i + 1 >= line.size()) return std::nullopt;
                    char e = line[++i];
                    // Only the four escapes that `quoted` writes are accepted.
                    if (e != '"' && e != '`' && e != '$' && e != '\\') return std::nullopt;
                    current += e;
                    continue;
                }
                if (q == '%') {
                    if (i + 1 < line.size() && line[i + 1] == '%') {
                        current += '%';
                        ++i;
                        continue;
                    }
                    return std::nullopt;
                }
                current += q;
            }
            // The closing quote must end the argument: only a space or the end of the line may
            // follow.
            if (i + 1 < line.size() && line[i + 1] != ' ') return std::nullopt;
            // Pushed even when empty, so "" yields an empty argument.
            arguments.push_back(std::move(current));
            current.clear();
            continue;
        }
        if (reserved.find(c) != std::string_view::npos) return std::nullopt;  // must have been quoted
        current += c;
        inArgument = true;
    }
    // The last unquoted argument has no space after it and is added here.
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

// Walks the text line by line without copying; both \n and \r\n line ends are accepted.
std::map<std::string, std::string> readGroup(std::string_view text, std::string_view group) {
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // The header must match the group exactly; any other or malformed header stops reading
            // until a matching header comes again.
            inGroup = line.size() >= 2 && line.back() == ']' && line.substr(1, line.size() - 2) == group;
            continue;
        }
        if (!inGroup) continue;
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // Blanks around "=" do not count; a value keeps its trailing ones.
        std::string_view key = line.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
        std::string_view value = line.substr(eq + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        // Keys with "[" are localised variants and are skipped, so Name[fa] never stands in for
        // Name.
        if (key.empty() || key.find('[') != std::string_view::npos) continue;
        // emplace keeps the first value when a key repeats.
        keys.emplace(std::string(key), std::string(value));
    }
    return keys;
}

}  // namespace qv::desktopEntry
