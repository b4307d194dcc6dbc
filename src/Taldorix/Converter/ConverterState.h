#pragma once

// What the converter window holds besides its quotes (amount, pair, source, the open chooser,
// the refresh counter, "copied"), the rules that change it, and everything the window shows
// worked out from it: pure, so the window only draws this and forwards input.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/Asset.h"
#include "WidgetCore/CurrencyConverter.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/Rate.h"

namespace qv {

struct ConverterState {
    std::string amount = "1";  // as typed, never normalised
    std::string from = "usd-irt";
    std::string to = "irt";
    std::string source = "vantiro";
    std::optional<bool> chooser;  // true: choosing `from`, false: `to`, none: no chooser
    int refresh = 0;
    bool copied = false;

    // Identifies the reload: pair, source and refresh counter.
    std::string requestKey() const;

    void setAmount(std::string text);
    void setSource(std::string key);
    // Exchanges the two sides; the pair changed, so the source rule runs as for a pick.
    void swap(const std::vector<Asset>& catalog);
    // Writes the id picked in the chooser to the side it edits and closes the chooser.
    void choose(const std::string& id, const std::vector<Asset>& catalog);
    void pressRefresh() { setKeyed([&] { ++refresh; }); }

    bool operator==(const ConverterState&) const = default;

private:
    // Runs `change`; when it moved the request key, "Copied" turns back into "Copy result".
    template <typename Change>
    void setKeyed(Change change) {
        const std::string before = requestKey();
        change();
        if (requestKey() != before) copied = false;
    }
    // Bonbast quotes neither crypto nor the ounces and brent: such a pair moves to TGJU.
    void chooseComprehensiveSource(const std::vector<Asset>& catalog);
};

// The rate sources in the picker's order.
const std::vector<std::string>& converterSources();
// The picker's label of a source key.
std::string sourceOption(const std::string& key, Language language);
// The preset amounts, as set into the field (ASCII digits).
const std::vector<std::string>& converterPresets();

// One currency button.
struct CurrencyFace {
    std::string id;
    std::string caption;     // "From" / "To"
    std::string title;       // the currency's name, or the raw id
    std::string code;        // empty for an id the list does not know
    std::string accessible;  // "Source currency · US Dollar"
};

// The result card.
struct ResultFace {
    bool success = false;
    std::string amount;       // the converted amount, or "—"
    std::string error;        // on failure: why
    std::string destination;  // the destination currency's title
    std::string rateLine;     // "1 USD = 1,000 IRT", left to right
    std::optional<std::string> quoteTime;  // "Quote time · …" when the quotes carry a time
    bool stale = false;
    bool refreshFailed = false;
    std::string copyLabel;
    std::string copySymbol;
    std::string shareText;  // also what Copy puts on the clipboard
};

struct ConverterScreen {
    CurrencyFace from;
    CurrencyFace to;
    ResultFace result;
    std::vector<std::string> presetLabels;
    int sourceIndex = 0;  // of converterSources(); -1 for an unknown key
    bool loading = false;
    bool refreshEnabled = true;
};

// What the loaded quotes look like to the window.
struct QuoteState {
    const std::map<std::string, Rate>& rates;
    bool loading = false;
    bool failed = false;
};

// `calendar` is the saved calendar setting (the quote time's date line follows it); `now`
// judges staleness.
ConverterScreen describe(const ConverterState& state, const QuoteState& quotes, Language language,
                         const std::string& calendar, Instant now, const std::vector<Asset>& catalog);

// The currency with `id` in the converter's list, if any.
std::optional<ConversionCurrency> findCurrency(const std::vector<ConversionCurrency>& list, const std::string& id);

}  // namespace qv

namespace qv {

// The chooser's list for a search text: the currencies, in list order, whose Persian name,
// English name, code and id together hold every word of the search (all of them for none).
std::vector<ConversionCurrency> chooserResults(const std::vector<ConversionCurrency>& list, const std::string& search);

}  // namespace qv
