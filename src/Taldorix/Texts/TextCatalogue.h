#pragma once

// The application's text catalogue: every text a user sees, in Persian and English, looked up
// by a named key of its area.
//
// How to add texts
// - Each area has its own pair of files, so texts are added without touching anyone else's:
//   `<Area>Texts.h` holds the keys (`enum class <Area>`, one key per text, `count` last) and
//   `<Area>Texts.cpp` holds the table, one row per key in the same order:
//       {Settings::saveButton, "ذخیره", "Save"},
//   The compiler checks the table: every key once, in order, both languages filled in, the
//   same "{0}".."{9}" placeholders in both, and no Arabic yeh, kaf or digits in the Persian.
// - Write Persian as in persian-texts.md (with its zero-width non-joiners, "\u200c"); the
//   lookup passes it through PersianText::clean, so write "هٔ" where the text has it.
// - Look texts up with the interface language:
//       Texts::text(language, Texts::Settings::saveButton)          // std::string
//       Texts::qtext(language, Texts::Settings::saveButton)         // QString
//       Texts::format(language, Texts::Calendar::daysLeft, {count}) // "{0}" ← count
//   Integer arguments are written with Persian digits in Persian; text arguments (names,
//   prices already formatted, outside text) are put in as they are.
// - A new area: copy an area's two files, rename the enum, and add the area to the list in
//   tests/Texts/TextCatalogueTest.cpp so the checks cover it.
// - Texts that read the same in every language (the client's failure descriptions, which the
//   status line quotes after its own translated prefix) live in ErrorTexts with one column:
//       Texts::neutral(Texts::Errors::serverResponse)

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <QString>

#include "WidgetCore/Language.h"

namespace qv::Texts {

// One text in both languages, as written in the table (Persian not yet cleaned).
struct Entry {
    std::string_view persian;
    std::string_view english;
};

// A row of an area's table.
template <typename Key>
struct Row {
    Key key;
    std::string_view persian;
    std::string_view english;
};

// An area's table: exactly one row per key.
template <typename Key>
using Table = std::array<Row<Key>, static_cast<std::size_t>(Key::count)>;

namespace detail {

// The UTF-8 forms of Arabic letters and digits that Persian text must not use: yeh (U+064A),
// kaf (U+0643), alef maksura (U+0649), heh goal (U+06C1) and the Arabic-Indic digits
// (U+0660..U+0669).
constexpr bool hasArabicVariant(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xD9 && (next == 0x8A || next == 0x83 || next == 0x89 || (next >= 0xA0 && next <= 0xA9)))
            return true;
        if (lead == 0xDB && next == 0x81) return true;
    }
    return false;
}

// The placeholders "{0}".."{9}" a text uses, one bit each.
constexpr unsigned placeholders(std::string_view text) {
    unsigned found = 0;
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}')
            found |= 1u << (text[i + 1] - '0');
    return found;
}

}  // namespace detail

// Whether a row can stand in the catalogue; the tests and the tables' own checks use it.
constexpr bool rowProblem(std::string_view persian, std::string_view english, const char** problem) {
    const char* found = nullptr;
    if (persian.empty()) found = "no Persian text";
    else if (english.empty()) found = "no English text";
    else if (detail::hasArabicVariant(persian)) found = "an Arabic letter or digit in the Persian text";
    else if (detail::placeholders(persian) != detail::placeholders(english)) found = "placeholders differ";
    if (problem) *problem = found;
    return found != nullptr;
}

// True when every key has its row, in key order, and every row is fit (see rowProblem).
template <typename Key>
constexpr bool complete(const Table<Key>& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].key) != i) return false;
        if (rowProblem(table[i].persian, table[i].english, nullptr)) return false;
    }
    return true;
}

template <typename Key>
constexpr Entry entryOf(const Table<Key>& table, Key key) {
    const auto& row = table[static_cast<std::size_t>(key)];
    return {row.persian, row.english};
}

// A table of texts that read the same in every language: one row per key, in key order.
template <typename Key>
struct NeutralRow {
    Key key;
    std::string_view text;
};

template <typename Key>
using NeutralTable = std::array<NeutralRow<Key>, static_cast<std::size_t>(Key::count)>;

template <typename Key>
constexpr bool complete(const NeutralTable<Key>& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].key) != i || table[i].text.empty()) return false;
    return true;
}

// The text in the language: Persian cleaned, English as written.
std::string text(Language language, const Entry& entry);
QString qtext(Language language, const Entry& entry);

// An argument of a formatted text: text is put in as it is, an integer in the language's
// digits.
class Arg {
public:
    Arg(std::string_view text) : value_(std::string(text)) {}
    Arg(const std::string& text) : value_(text) {}
    Arg(const char* text) : value_(std::string(text)) {}
    Arg(const QString& text) : value_(text.toStdString()) {}
    template <typename Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && !std::is_same_v<Integer, char>)
    Arg(Integer number) : value_(static_cast<std::int64_t>(number)) {}

    std::string in(Language language) const;

private:
    std::variant<std::string, std::int64_t> value_;
};

// The text with "{0}".."{9}" replaced by the arguments; a placeholder without an argument
// stays as written. Arguments are not searched for placeholders again.
std::string format(Language language, const Entry& entry, std::initializer_list<Arg> args);
QString qformat(Language language, const Entry& entry, std::initializer_list<Arg> args);

// ASCII digits of `text` as Persian digits in Persian; unchanged in English.
std::string digits(Language language, std::string_view text);

// A language-neutral text; its area supplies `std::string_view neutralText(<Area> key)`.
template <typename Key>
    requires std::is_enum_v<Key>
std::string neutral(Key key) {
    return std::string(neutralText(key));
}
template <typename Key>
    requires std::is_enum_v<Key>
std::string neutralFormat(Key key, std::initializer_list<Arg> args) {
    const std::string_view pattern = neutralText(key);
    return format(Language::english, Entry{pattern, pattern}, args);
}

// Lookups by key; each area supplies `Entry entry(<Area> key)` beside its enum.
template <typename Key>
    requires std::is_enum_v<Key>
std::string text(Language language, Key key) {
    return text(language, entry(key));
}
template <typename Key>
    requires std::is_enum_v<Key>
QString qtext(Language language, Key key) {
    return qtext(language, entry(key));
}
template <typename Key>
    requires std::is_enum_v<Key>
std::string format(Language language, Key key, std::initializer_list<Arg> args) {
    return format(language, entry(key), args);
}
template <typename Key>
    requires std::is_enum_v<Key>
QString qformat(Language language, Key key, std::initializer_list<Arg> args) {
    return qformat(language, entry(key), args);
}

}  // namespace qv::Texts
