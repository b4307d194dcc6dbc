#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <QColor>
#include <QImage>
#include <QString>

#include "ResourceSupport.h"

using qv::test::ensureGuiApplication;
using qv::test::resourcePath;

namespace {

// Every name the artwork table can produce: the flags of its 36 currencies and of the rial,
// the eight crypto assets, the four metal and oil pictures; and the converter's own icon.
std::set<std::string> artworkNames() {
    std::set<std::string> names;
    for (const char* country : {"us", "eu", "ae", "gb", "tr", "ch", "cn", "jp", "kr", "ca", "au", "nz",
                                "sg", "in", "pk", "iq", "sy", "af", "dk", "se", "no", "sa", "qa", "om",
                                "kw", "bh", "my", "th", "hk", "ru", "az", "am", "ge", "kg", "tj", "tm", "ir"}) {
        names.insert(std::string("flag-") + country);
    }
    for (const char* asset : {"bitcoin", "ethereum", "tether", "solana", "binancecoin", "ripple", "dogecoin",
                              "cardano", "gold", "silver", "coin", "oil"}) {
        names.insert(std::string("asset-") + asset);
    }
    names.insert("ui-scale");
    return names;
}

QImage load(const std::string& name) {
    return QImage(QString::fromStdString(resourcePath("artwork/" + name + ".png").string()));
}

}  // namespace

TEST(Artwork, EveryNameHasASmallPictureAtTwiceTheDrawnSize) {
    ensureGuiApplication();
    const auto names = artworkNames();
    EXPECT_EQ(names.size(), 37u + 12u + 1u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const QImage image = load(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(image.width(), 64);
        // Flags keep their 4:3 shape; the other pictures are square.
        EXPECT_EQ(image.height(), name.rfind("flag-", 0) == 0 ? 48 : 64);
        EXPECT_LT(std::filesystem::file_size(resourcePath("artwork/" + name + ".png")), 20000u);
    }
}

TEST(Artwork, FolderHoldsNothingElse) {
    const auto names = artworkNames();
    for (const auto& entry : std::filesystem::directory_iterator(resourcePath("artwork"))) {
        const auto file = entry.path().filename();
        if (file == "LICENSE-flag-icons.txt") continue;
        EXPECT_EQ(file.extension(), ".png") << file;
        EXPECT_TRUE(names.count(file.stem().string())) << "unexpected " << file;
    }
}

// The converter icon is drawn tinted: one colour, the shape carried by the alpha channel.
TEST(Artwork, ScaleIconIsATemplate) {
    ensureGuiApplication();
    const QImage image = load("ui-scale").convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            ++opaque;
            EXPECT_LT(c.red() + c.green() + c.blue(), 30) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 200);
}
