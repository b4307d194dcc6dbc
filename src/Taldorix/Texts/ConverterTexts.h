/*
 * Declares the converter window's text keys and its entry lookup. The rows of the table in
 * ConverterTexts.cpp follow the key order here.
 */
#pragma once

// The currency converter window's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

// count is last and names no text; with 36 keys before it, its value is 36.
enum class Converter : std::uint16_t {
    title,
    subtitle,
    amountLabel,
    amountPlaceholder,
    amountAccessible,
    fromAccessible,
    toAccessible,
    fromCaption,
    toCaption,
    swapHelp,
    resultTitle,
    staleQuote,
    freshQuote,
    refreshFailed,
    copy,
    copied,
    share,
    shareHelp,
    invalidAmount,
    outOfRange,
    loading,
    unavailable,
    sourceLabel,
    sourceVantiro,
    refresh,
    note,
    presetAccessible,
    resultAccessible,
    loadingAccessible,
    // The currency chooser.
    chooserTitle,
    chooserClose,
    chooserSearch,
    chooserNothingTitle,
    chooserNothingDetail,
    chooserListAccessible,
    chooserSelected,
    count
};

Entry entry(Converter key);

}  // namespace qv::Texts
