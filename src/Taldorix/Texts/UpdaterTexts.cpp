#include "Taldorix/Texts/UpdaterTexts.h"

namespace qv::Texts {
namespace {

constexpr Table<Updater> table{{
}};
static_assert(complete(table), "every Updater key needs its row, in key order, with both languages");

}  // namespace

Entry entry(Updater key) { return entryOf(table, key); }

}  // namespace qv::Texts
