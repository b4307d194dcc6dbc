#include "Taldorix/Texts/HistoryTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<History> table{{
}};
static_assert(complete(table), "every History key needs its row, in key order, with both languages");

}  // namespace

Entry entry(History key) { return entryOf(table, key); }

}  // namespace qv::Texts
