#include <gmock/gmock.h>

#include <QCoreApplication>

namespace qv::test {
void stopSharedMarketSim();
}

namespace {

// Stops the market service, if a test started it, while the application still exists.
class MarketSimEnvironment : public ::testing::Environment {
public:
    void TearDown() override { qv::test::stopSharedMarketSim(); }
};

}  // namespace

// The market client runs on an event loop; every test shares this application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new MarketSimEnvironment);
    return RUN_ALL_TESTS();
}
