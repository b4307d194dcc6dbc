#pragma once

// The Settings window's rules, apart from any widget: which rates the chooser offers and lets
// the user toggle, the selected-rates list's buttons, the drag-and-drop reordering as a state
// machine, the change-colour picker's number, the price limits' text and the limits a save
// would refuse without the user seeing them. Every edit here changes the draft only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WidgetCore/Language.h"

namespace qv {

struct Asset;
struct Preferences;

namespace settings {

// The most rates the list holds; the fewest is 1.
inline constexpr std::size_t maxRates = 6;

// The chooser's rows: catalog entries whose Persian name, English name or id match every
// word of the search, in catalog order.
std::vector<const Asset*> chooserResults(const std::vector<Asset>& catalog, std::string_view search);
// A row is enabled unless toggling it would leave fewer than 1 or more than 6 rates.
bool chooserRowEnabled(const std::vector<std::string>& selected, std::string_view id);
// Adds the id at the end, or removes every copy of it, within 1..6; false when refused.
// Limits stay in the draft: a rate chosen again gets them back.
bool toggleAsset(std::vector<std::string>& selected, std::string_view id);
// "n / 6" in the language's digits.
std::string counterText(std::size_t count, Language language);

// The title of a selected id: its catalog name in the language, else the id itself.
std::string assetTitle(const std::vector<Asset>& catalog, std::string_view id, Language language);

// What a row of the selected-rates list allows.
struct RowButtons {
    bool up = false;
    bool down = false;
    bool remove = false;
    bool operator==(const RowButtons&) const = default;
};
RowButtons rowButtons(std::size_t index, std::size_t count);
bool canAddRate(const Preferences& draft);
// Swaps the rate at `index` with its neighbour above (delta -1) or below (+1); nothing when
// there is none.
void moveRate(Preferences& draft, std::size_t index, int delta);
// Drops the rate (every copy) and its limits; nothing when it is the last rate.
void removeRate(Preferences& draft, std::string_view id);

// Reordering by drag and drop. Only a drag that started on a row of this list counts: its id
// is `dragging`, and a drop from anywhere else (another program, a file, text) is refused.
// `hasType` tells whether the drag carries the list's own item type.
struct WatchlistDrop {
    std::optional<std::string> dragging;
    std::optional<std::string> dropTarget;

    void start(std::string id);
    bool validate(bool hasType) const;
    void enter(const std::string& target, bool hasType);
    void exit(const std::string& target);
    // Moves the dragged rate to the target's index; clears the drag either way.
    bool perform(const std::string& target, bool hasType, std::vector<std::string>& assets);
};

// The change-colour picker: 0 (off), 30, 60 or 120 seconds.
int changeColors(const Preferences& draft);
// Choosing "off" keeps the seconds for the next time the colours are turned on.
void setChangeColors(Preferences& draft, int seconds);
// "fajr" → "صبح" / "Fajr"; an unknown name is capitalised in English, empty in Persian.
std::string prayerName(std::string_view name, Language language);

// One side of an asset's limit in the draft; 0 when none.
double limit(const Preferences& draft, const std::string& id, bool above);
// Creates the entry when missing; the other side keeps its value.
void setLimit(Preferences& draft, const std::string& id, bool above, double value);
// A typed limit: white space around it, Persian or Arabic-Indic digits, the Persian and Latin
// separators ("٬" and "," for thousands, "٫" and "." for the decimal point) and a leading
// minus; nothing for anything else, including numbers too large to hold.
std::optional<double> parseLimit(std::string_view text);
// A limit as the field shows it: thousands grouped, up to six decimals, the language's digits.
std::string limitText(double value, Language language);

// Limits the store would refuse: both sides finite and not negative, and when both are on,
// above greater than below.
bool acceptableLimit(double above, double below);
// Ids with refused limits that are not among the selected rates, so the limits tab does not
// show them; in the draft's map order.
std::vector<std::string> hiddenInvalidLimits(const Preferences& draft);

}  // namespace settings
}  // namespace qv
