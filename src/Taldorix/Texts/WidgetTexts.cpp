#include "Taldorix/Texts/WidgetTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Widget> table{{
}};
static_assert(complete(table), "every Widget key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Widget key) { return entryOf(table, key); }

}  // namespace qv::Texts
