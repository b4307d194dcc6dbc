/*
 * Tests how Resources locates packaged files and reads the asset catalog. Resources::url tries
 * each bundle place's WidgetAssets folder in the order given and accepts only a regular file. If
 * none matches, it returns the path under the core place. Resources::places derives those places
 * from an executable path, readCatalog accepts a catalog file whole or yields nothing, and
 * catalog() hands every caller one shared result. The helpers below build fixture paths and look
 * assets up by id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "Support/TempFolder.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/SourceBrand.h"

using namespace qv;
using qv::testsupport::spill;
using qv::testsupport::TempFolder;
namespace fs = std::filesystem;

namespace {

// Fixture catalogs live in the "catalog" folder under the QUILLAVEN_FIXTURES root. An empty name
// yields that folder itself, which the directory case in the catalog test relies on.
fs::path fixture(const char* name) { return fs::path(QUILLAVEN_FIXTURES) / "catalog" / name; }

// Linear search that returns the first asset with a matching id, or nullptr. Callers check the
// result with ASSERT_TRUE before dereferencing it.
const Asset* find(const std::vector<Asset>& catalog, std::string_view id) {
    auto it = std::find_if(catalog.begin(), catalog.end(), [&](const Asset& a) { return a.id == id; });
    return it == catalog.end() ? nullptr : &*it;
}

}  // namespace

// catalog.json exists in both bundles and in core, and the appex copy wins because appex is listed
// first. Files outside a bundle's WidgetAssets folder, such as core's artwork, are reached only
// through the core fallback.
TEST(Resources, UrlPrefersTheWidgetAssetsCopyOfTheBundle) {
    TempFolder tmp;
    const fs::path app = tmp.path() / "app", appex = tmp.path() / "appex", core = tmp.path() / "core";
    for (const auto& folder : {app / "WidgetAssets" / "artwork", appex / "WidgetAssets", core / "artwork"})
        fs::create_directories(folder);
    for (const auto& file : {app / "WidgetAssets" / "catalog.json", appex / "WidgetAssets" / "catalog.json",
                             core / "catalog.json", app / "WidgetAssets" / "artwork" / "flag-us.png",
                             core / "artwork" / "flag-us.png", core / "news_chime.wav", appex / "WidgetAssets" / "x.txt"})
        spill(file, "x");
    // A directory with a file's name under app's WidgetAssets must not match, so url falls through
    // to core even though core has no folder.txt either.
    fs::create_directories(app / "WidgetAssets" / "folder.txt");  // a folder is not the file

    const Resources::Places places{{appex, app}, core};
    EXPECT_EQ(Resources::url("catalog.json", places), appex / "WidgetAssets" / "catalog.json");
    // Of the two bundles, only app holds this file, so the second bundle is used ahead of core's
    // own copy.
    EXPECT_EQ(Resources::url("artwork/flag-us.png", places), app / "WidgetAssets" / "artwork" / "flag-us.png");
    EXPECT_EQ(Resources::url("x.txt", places), appex / "WidgetAssets" / "x.txt");
    EXPECT_EQ(Resources::url("news_chime.wav", places), core / "news_chime.wav");
    EXPECT_EQ(Resources::url("folder.txt", places), core / "folder.txt");
    // A missing resource still names the core's place: it is a packaging fault, not a search.
    EXPECT_EQ(Resources::url("missing.ttf", places), core / "missing.ttf");
    // With an empty bundle list, url goes straight to the core place.
    EXPECT_EQ(Resources::url("catalog.json", Resources::Places{{}, core}), core / "catalog.json");
}

// Without explicit places, url works from the running test binary's own location. That binary sits
// outside any bundle, so the source resources must answer with a real file.
TEST(Resources, RunningFromTheBuildTreeFindsTheSourceResources) {
    const fs::path url = Resources::url("catalog.json");
    EXPECT_TRUE(fs::is_regular_file(url)) << url;
    EXPECT_EQ(url.filename(), "catalog.json");
}

TEST(Resources, ACatalogFileIsTakenWholeOrNotAtAll) {
    // valid.json holds two entries, and the whole Asset value must match field for field.
    const auto valid = Resources::readCatalog(fixture("valid.json"));
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0], (Asset{"usd-irt", "دلار آمریکا", "US Dollar", "تومان برای هر دلار", "toman per dollar", "currency"}));
    EXPECT_EQ(valid[1].id, "bitcoin");  // an unknown member is ignored

    // Each case is empty, lacks a field, has a null name, has a numeric id, has an object at the
    // top, is cut off, or does not exist. Each must give an empty catalog, never a partial one or
    // an exception.
    for (const char* bad : {"empty.json", "missing-unit-en.json", "null-name.json", "number-id.json", "object.json",
                            "truncated.json", "no-such-file.json"})
        EXPECT_TRUE(Resources::readCatalog(fixture(bad)).empty()) << bad;
    EXPECT_TRUE(Resources::readCatalog(fixture("")).empty());  // the folder itself

    TempFolder tmp;
    // A 5 MiB file that is only blanks inside brackets; reading it must return empty without
    // throwing.
    spill(tmp.path() / "huge.json", "[" + std::string(5 * 1024 * 1024, ' ') + "]");
    EXPECT_TRUE(Resources::readCatalog(tmp.path() / "huge.json").empty());
}

// Eight threads race on the first call, and every one must see the same vector address, so
// catalog() builds a single shared instance. Its contents must equal a fresh read of the resolved
// catalog.json.
TEST(Resources, CatalogLoadsOnceForAllThreads) {
    std::vector<const std::vector<Asset>*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &Resources::catalog(); });
    for (auto& t : threads) t.join();
    for (const auto* c : seen) EXPECT_EQ(c, &Resources::catalog());
    EXPECT_FALSE(Resources::catalog().empty());
    EXPECT_EQ(Resources::catalog(), Resources::readCatalog(Resources::url("catalog.json")));
}

// Checks the shipped catalog for unique ids and no empty text fields. Persian names must already
// be in the form PersianText::clean returns, and both languages must have a short unit.
TEST(Resources, CatalogHoldsEveryAssetTheSystemNames) {
    const auto& catalog = Resources::catalog();
    std::set<std::string> ids;
    for (const auto& a : catalog) {
        EXPECT_TRUE(ids.insert(a.id).second) << "twice: " << a.id;
        EXPECT_FALSE(a.name.empty() || a.nameEN.empty() || a.unit.empty() || a.unitEN.empty() || a.category.empty())
            << a.id;
        EXPECT_EQ(PersianText::clean(a.name), a.name) << a.id;
        EXPECT_FALSE(a.shortUnit(Language::persian).empty() || a.shortUnit(Language::english).empty()) << a.id;
    }
    // The default watch list comes first among the rates people look for.
    EXPECT_EQ(catalog.front().id, "usd-irt");

    // Each code is looked up as "<code>-irt", e.g. "usd" becomes "usd-irt", and every one must be
    // priced in toman in both languages.
    const char* currencies[] = {"usd", "eur", "aed", "gbp", "try", "chf", "cny", "jpy", "krw", "cad", "aud", "nzd",
                                "sgd", "inr", "pkr", "iqd", "syp", "afn", "dkk", "sek", "nok", "sar", "qar", "omr",
                                "kwd", "bhd", "myr", "thb", "hkd", "rub", "azn", "amd", "gel", "kgs", "tjs", "tmt"};
    for (const char* code : currencies) {
        const Asset* a = find(catalog, std::string(code) + "-irt");
        ASSERT_TRUE(a) << code;
        EXPECT_EQ(a->shortUnit(Language::english), "toman") << code;
        EXPECT_EQ(a->shortUnit(Language::persian), "تومان") << code;
    }
    for (const char* id : {"gold-18k", "gold-24k", "gold-mithqal", "coin-emami"}) {
        ASSERT_TRUE(find(catalog, id)) << id;
        EXPECT_EQ(find(catalog, id)->shortUnit(Language::english), "toman") << id;
    }
    const char* crypto[] = {"bitcoin", "ethereum", "tether", "solana", "binancecoin", "ripple", "dogecoin", "cardano"};
    // The check runs both ways: every asset listed here must be in the "crypto" category, and no
    // unlisted asset may be.
    for (const auto& a : catalog) {
        const bool isCrypto = std::find(std::begin(crypto), std::end(crypto), a.id) != std::end(crypto);
        EXPECT_EQ(a.category == "crypto", isCrypto) << a.id;
    }
    // These assets are quoted in US dollars, the metals and brent included.
    for (const char* id : {"bitcoin", "tether", "gold-ounce", "silver-ounce", "brent"}) {
        ASSERT_TRUE(find(catalog, id)) << id;
        EXPECT_EQ(find(catalog, id)->shortUnit(Language::english), "USD") << id;
        EXPECT_EQ(find(catalog, id)->shortUnit(Language::persian), "دلار") << id;
    }
}

// display upper-cases the id, except that the exact id "vantiro" shows as "QUILLAVEN". The match
// is case-sensitive, so "Vantiro" is only upper-cased, and an empty id stays empty.
TEST(SourceBrand, Labels) {
    EXPECT_EQ(SourceBrand::display("vantiro"), "QUILLAVEN");
    EXPECT_EQ(SourceBrand::display("talair"), "TALAIR");
    EXPECT_EQ(SourceBrand::display("bonbast"), "BONBAST");
    EXPECT_EQ(SourceBrand::display("tgju"), "TGJU");
    EXPECT_EQ(SourceBrand::display("Vantiro"), "VANTIRO");
    EXPECT_EQ(SourceBrand::display(""), "");
}

// The folder name "my apps" puts a space in the path. Both the app executable and the plug-in
// executable nested under Contents/PlugIns resolve to the outer app's Contents/Resources, as core
// and as the only bundle.
TEST(Resources, ABundledProgramUsesItsApplicationBundleWhereverItRuns) {
    TempFolder tmp;
    const fs::path app = tmp.path() / "my apps" / "Taldorix.app";
    const fs::path appex = app / "Contents" / "PlugIns" / "QuillavenWidgets.appex";
    for (const auto& folder : {app / "Contents" / "MacOS", app / "Contents" / "Resources",
                               appex / "Contents" / "MacOS", tmp.path() / "build" / "src"})
        fs::create_directories(folder);
    const fs::path resources = app / "Contents" / "Resources";

    const auto application = Resources::places(app / "Contents" / "MacOS" / "Taldorix");
    EXPECT_EQ(application.core, resources);
    EXPECT_EQ(application.bundles, std::vector<fs::path>{resources});

    const auto widgets = Resources::places(appex / "Contents" / "MacOS" / "QuillavenWidgets");
    EXPECT_EQ(widgets.core, resources);
    EXPECT_EQ(widgets.bundles, std::vector<fs::path>{resources});

    // Outside a bundle (a build tree) the source resources serve.
    const auto built = Resources::places(tmp.path() / "build" / "src" / "Taldorix");
    // A path with no enclosing bundle gets no bundle places. Its core is the source resources
    // folder, recognised by its mac-design.json and distinct from the temporary app's Resources.
    EXPECT_TRUE(built.bundles.empty());
    EXPECT_TRUE(fs::is_regular_file(built.core / "mac-design.json")) << built.core;
    EXPECT_NE(built.core, resources);
}
