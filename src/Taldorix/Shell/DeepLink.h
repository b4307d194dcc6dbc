#pragma once

// The application's own links ("quillaven://show", "quillaven://calendar?date=2025-03-21",
// "quillaven://note?id=...", "quillaven://history?id=..."), read from the raw text they
// arrive as: any sender can hand one over, so anything not exactly of this form is refused.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct DeepLink {
    enum class Target { show, calendar, note, history };
    Target target = Target::show;
    // The "date" of a calendar link or the "id" of a note or history link, percent-decoded.
    std::optional<std::string> value;

    static constexpr std::size_t lengthLimit = 2048;  // bytes of the whole link

    struct Parsed;
    static Parsed parse(std::string_view raw);
};

// The link, or a short reason (without the link's own text) why it is refused.
struct DeepLink::Parsed {
    std::optional<DeepLink> link;
    std::string refusal;
};

}  // namespace qv
