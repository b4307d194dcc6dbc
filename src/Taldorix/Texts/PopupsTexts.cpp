#include "Taldorix/Texts/PopupsTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Popups> table{{
}};
static_assert(complete(table), "every Popups key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Popups key) { return entryOf(table, key); }

}  // namespace qv::Texts
