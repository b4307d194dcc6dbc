#include "Taldorix/Texts/CalendarTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Calendar> table{{
}};
static_assert(complete(table), "every Calendar key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Calendar key) { return entryOf(table, key); }

}  // namespace qv::Texts
