#include "Taldorix/Texts/ShellTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Shell> table{{
}};
static_assert(complete(table), "every Shell key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Shell key) { return entryOf(table, key); }

}  // namespace qv::Texts
