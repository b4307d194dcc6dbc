#include "Taldorix/Texts/SettingsTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Settings> table{{
}};
static_assert(complete(table), "every Settings key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Settings key) { return entryOf(table, key); }

}  // namespace qv::Texts
