#include "Taldorix/Texts/ConverterTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Converter> table{{
}};
static_assert(complete(table), "every Converter key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Converter key) { return entryOf(table, key); }

}  // namespace qv::Texts
