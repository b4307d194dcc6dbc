#pragma once

// The price history window's texts. How to add one: see TextCatalogue.h.

#include <cstdint>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class History : std::uint16_t {
    title,
    subtitleEnd,
    periodLabel,
    period1,
    period7,
    period30,
    refresh,
    exportCsv,
    low,
    high,
    change,
    loading,
    failureTitle,
    failureDetail,
    retry,
    noDataTitle,
    noDataDetail,
    footnoteHourly,
    footnoteDaily,
    updatedPrefix,
    csvFilter,
    exportFailed,
    exportNoFile,
    chartName,
    dayListName,
    priceName,
    count
};

Entry entry(History key);

}  // namespace qv::Texts
