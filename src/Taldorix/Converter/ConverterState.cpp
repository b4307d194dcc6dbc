/*
 * Implements the converter state's change rules and the pure describe() step that turns state,
 * loaded quotes, language, calendar and time into every text and flag the window shows. Changes
 * that move the pair, source or refresh counter go through setKeyed, which clears "copied"; a
 * change of pair also runs the source rule that leaves Bonbast for TGJU when a side is not priced
 * there. describe() looks up currency faces in the converter's list, asks the converter for the
 * result and maps a ConversionError to the failure card. chooserResults filters the same list for
 * the chooser's search.
 */
#include "Taldorix/Converter/ConverterState.h"

#include <algorithm>

#include "Taldorix/Texts/ConverterTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/SourceBrand.h"

namespace qv {
namespace {

using Key = Texts::Converter;

bool pricedOutsideBonbast(const std::string& id, const std::vector<Asset>& catalog) {
    // The ounces and brent are named here by id; crypto is recognised by its catalog category
    // instead.
    if (id == "gold-ounce" || id == "silver-ounce" || id == "brent") return true;
    return std::any_of(catalog.begin(), catalog.end(),
                       [&](const Asset& a) { return a.id == id && a.category == "crypto"; });
}

// An id missing from the list still gets a face: its title falls back to the raw id and its code
// stays empty.
CurrencyFace face(const std::vector<ConversionCurrency>& list, const std::string& id, bool isFrom,
                  Language language) {
    CurrencyFace f;
    f.id = id;
    f.caption = Texts::text(language, isFrom ? Key::fromCaption : Key::toCaption);
    if (auto currency = findCurrency(list, id)) {
        f.title = currency->title(language);
        f.code = currency->code;
    } else {
        f.title = id;
    }
    f.accessible = Texts::text(language, isFrom ? Key::fromAccessible : Key::toAccessible) + " · " + f.title;
    return f;
}

std::string codeOf(const std::vector<ConversionCurrency>& list, const std::string& id) {
    auto currency = findCurrency(list, id);
    return currency ? currency->code : id;
}

// Errors other than a bad or out-of-range amount read as loading while a load runs and as
// unavailable otherwise.
std::string errorText(const ConversionError& error, bool loading, Language language) {
    switch (error.kind()) {
        case ConversionError::Kind::invalidAmount: return Texts::text(language, Key::invalidAmount);
        case ConversionError::Kind::overflow: return Texts::text(language, Key::outOfRange);
        default: return Texts::text(language, loading ? Key::loading : Key::unavailable);
    }
}

}  // namespace

std::string ConverterState::requestKey() const {
    // For the defaults this gives "usd-irt:irt:vantiro:0"; amount, chooser and copied are left
    // out, so changing them never restarts a load.
    return from + ":" + to + ":" + source + ":" + std::to_string(refresh);
}

void ConverterState::setAmount(std::string text) {
    // Setting the same text again is a no-op, so "Copied" survives it.
    if (text == amount) return;
    amount = std::move(text);
    copied = false;
}

void ConverterState::setSource(std::string key) {
    setKeyed([&] { source = std::move(key); });
}

void ConverterState::swap(const std::vector<Asset>& catalog) {
    setKeyed([&] {
        std::swap(from, to);
        chooseComprehensiveSource(catalog);
    });
    copied = false;
}

// Without an open chooser a pick is ignored. The chooser closes even when the picked id equals the
// current side; that case leaves the key, and so "copied", unchanged.
void ConverterState::choose(const std::string& id, const std::vector<Asset>& catalog) {
    if (!chooser) return;
    const bool isFrom = *chooser;
    chooser.reset();
    setKeyed([&] {
        std::string& side = isFrom ? from : to;
        if (side == id) return;
        side = id;
        chooseComprehensiveSource(catalog);
    });
}

void ConverterState::chooseComprehensiveSource(const std::vector<Asset>& catalog) {
    // Only a Bonbast selection is moved, and nothing moves it back. Example: source bonbast, from
    // usd-irt, to gold-ounce gives tgju.
    if (source != "bonbast") return;
    if (pricedOutsideBonbast(from, catalog) || pricedOutsideBonbast(to, catalog)) source = "tgju";
}

const std::vector<std::string>& converterSources() {
    // Positions here are the picker's item indices and describe()'s sourceIndex.
    static const std::vector<std::string> keys{"vantiro", "bonbast", "talair", "tgju"};
    return keys;
}

std::string sourceOption(const std::string& key, Language language) {
    if (key == "vantiro") return Texts::text(language, Key::sourceVantiro);
    if (key == "bonbast") return "Bonbast";
    if (key == "talair") return SourceBrand::display(key);  // that source's own name, as everywhere
    if (key == "tgju") return "TGJU";
    return key;
}

const std::vector<std::string>& converterPresets() {
    static const std::vector<std::string> presets{"1", "100", "1000"};
    return presets;
}

std::optional<ConversionCurrency> findCurrency(const std::vector<ConversionCurrency>& list, const std::string& id) {
    // The first currency with a matching id wins, returned as a copy.
    auto found = std::find_if(list.begin(), list.end(), [&](const ConversionCurrency& c) { return c.id == id; });
    if (found == list.end()) return std::nullopt;
    return *found;
}

ConverterScreen describe(const ConverterState& state, const QuoteState& quotes, Language language,
                         const std::string& calendar, Instant now, const std::vector<Asset>& catalog) {
    // The currency list is rebuilt from the catalog on every call.
    const auto list = CurrencyConverter::currencies(catalog);
    ConverterScreen screen;
    screen.from = face(list, state.from, true, language);
    screen.to = face(list, state.to, false, language);
    for (const auto& preset : converterPresets())
        screen.presetLabels.push_back(language.persianDigits() ? PersianText::digits(preset) : preset);
    const auto& sources = converterSources();
    const auto source = std::find(sources.begin(), sources.end(), state.source);
    screen.sourceIndex = source == sources.end() ? -1 : int(source - sources.begin());
    screen.loading = quotes.loading;
    screen.refreshEnabled = !quotes.loading;

    ResultFace& r = screen.result;
    r.destination = screen.to.title;
    try {
        // convert throws ConversionError for a bad amount, an overflow or missing quotes; success
        // is set only after it returns, so failure leaves success false.
        const ConversionResult result = CurrencyConverter::convert(state.amount, state.from, state.to, quotes.rates,
                                                                   state.source, now, catalog);
        r.success = true;
        r.amount = CurrencyConverter::format(result.amount, language, 8);
        const std::string fromCode = codeOf(list, state.from);
        const std::string toCode = codeOf(list, state.to);
        // With Persian digits only the leading "1" is written here as a Persian digit; the ratio's
        // digits come from format.
        r.rateLine = std::string(language.persianDigits() ? "۱" : "1") + " " + fromCode + " = " +
                     CurrencyConverter::format(result.ratio, language, 8) + " " + toCode;
        r.stale = result.stale;
        if (result.observedAt) {
            // The date is written in the saved calendar and again in the Gregorian one, the first
            // prefixed by the fresh or stale label.
            r.quoteTime = Texts::text(language, result.stale ? Key::staleQuote : Key::freshQuote) +
                          Dates::widget(*result.observedAt, language, calendar) + " · " +
                          Dates::display(*result.observedAt, language, "gregorian", true);
        }
        r.refreshFailed = quotes.failed;
        r.copyLabel = Texts::text(language, state.copied ? Key::copied : Key::copy);
        r.copySymbol = state.copied ? "checkmark" : "doc.on.doc";
        // The amount is written as typed, and the source appears as its raw key, not its picker
        // label.
        r.shareText = state.amount + " " + fromCode + " = " + r.amount + " " + toCode + " · " + state.source;
    } catch (const ConversionError& error) {
        r.amount = "—";
        r.error = errorText(error, quotes.loading, language);
    }
    return screen;
}

}  // namespace qv

namespace qv {

std::vector<ConversionCurrency> chooserResults(const std::vector<ConversionCurrency>& list, const std::string& search) {
    std::vector<ConversionCurrency> found;
    for (const auto& c : list)
        if (PersianText::matches(search, {c.name, c.nameEN, c.code, c.id})) found.push_back(c);
    return found;
}

}  // namespace qv
