/*
 * Turns catalogue entries into display text. text picks the Persian or English column and cleans
 * Persian through a per-thread cache. format walks the chosen pattern and replaces single-digit
 * placeholders with arguments that Arg::in renders. The q-variants only convert the resulting
 * UTF-8 string to QString, and digits is shared with Arg::in for integer arguments.
 */
#include "Taldorix/Texts/TextCatalogue.h"

#include <string_view>

#include "WidgetCore/KeptValues.h"
#include "WidgetCore/PersianText.h"

namespace qv::Texts {
namespace {

// Marked transparent and hashing as string_view, so together with std::equal_to<> the
// std::string-keyed cache can be probed with a string_view.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// Views rebuild their models many times a second while prices move, and cleaning the same
// Persian text each time was a visible share of that; the catalogue's texts are few.
const std::string& cleaned(std::string_view persian) {
    // thread_local gives each thread its own cache, so a lookup needs no lock.
    thread_local KeptValues<std::string, std::string, Hash, std::equal_to<>> texts(4096);
    return texts.get(persian, [&] { return PersianText::clean(persian); });
}

}  // namespace

std::string text(Language language, const Entry& entry) {
    return language.isPersian() ? cleaned(entry.persian) : std::string(entry.english);
}

QString qtext(Language language, const Entry& entry) { return QString::fromStdString(text(language, entry)); }

std::string Arg::in(Language language) const {
    // An integer is first written in ASCII decimal and then converted when the language asks for
    // Persian digits; for example, 12 in Persian becomes the Persian forms of 1 and 2.
    if (const auto* number = std::get_if<std::int64_t>(&value_)) return digits(language, std::to_string(*number));
    return std::get<std::string>(value_);
}

std::string format(Language language, const Entry& entry, std::initializer_list<Arg> args) {
    const std::string pattern = text(language, entry);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only a brace, one digit and a closing brace count. "{10}" fails the third check and is
        // copied as written, and a placeholder at the very end needs i + 2 inside the string.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
            // An index with no argument falls through, so the brace is copied and the digit and
            // closing brace follow as plain characters on the next passes.
            if (index < args.size()) {
                out += (args.begin() + index)->in(language);
                // Skips the digit and closing brace; substituted text is appended to out and never
                // scanned again.
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

QString qformat(Language language, const Entry& entry, std::initializer_list<Arg> args) {
    return QString::fromStdString(format(language, entry, args));
}

std::string digits(Language language, std::string_view text) {
    return language.persianDigits() ? PersianText::digits(text) : std::string(text);
}

}  // namespace qv::Texts
