/*
 * Runs the simulated market service as a child process and talks to it. `MarketSim` starts the
 * simulator, reads its listening line for the port and the CA file, and reads the admin token from
 * its state folder. `admin` posts JSON to the service's `/_sim` endpoints over TLS, trusting only
 * that CA. One instance is shared through `shared()` and stopped by a gtest environment at the end
 * of the run, while `launch()` makes a separate one.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace qv::test {
namespace {

// A function-local static, so the shared instance exists only once a test asks for it.
std::unique_ptr<MarketSim>& sharedSim() {
    static std::unique_ptr<MarketSim> sim;
    return sim;
}

// Stops the shared service, if a test started it, while the application object still exists.
class MarketSimEnvironment : public ::testing::Environment {
public:
    // Stops the process during gtest teardown, before static destruction.
    void TearDown() override { sharedSim().reset(); }
};

// Registered during static initialization, so no test's main has to add it.
[[maybe_unused]] const auto* const marketSimEnvironment = ::testing::AddGlobalTestEnvironment(new MarketSimEnvironment);

}  // namespace

// Headers are recorded as `[name, value]` pairs. The first exact, case-sensitive name match wins;
// an absent header gives an empty string, like an empty value.
std::string headerValue(const json::Json& request, const std::string& name) {
    for (const auto& pair : request["headers"])
        if (pair[0] == name) return pair[1].get<std::string>();
    return {};
}

MarketSim& MarketSim::shared() {
    auto& sim = sharedSim();
    // Started on first use and kept for the rest of the run.
    if (!sim) sim.reset(new MarketSim());
    return *sim;
}

std::unique_ptr<MarketSim> MarketSim::launch() { return std::unique_ptr<MarketSim>(new MarketSim()); }

// The temporary folder must exist before `start`, which puts the service's state directory inside
// it.
MarketSim::MarketSim() : state_(std::make_unique<TempFolder>()) { start(); }

void MarketSim::start() {
    // A running process is left as it is.
    if (process_) return;
    process_ = new QProcess;
    process_->setProgram(MARKET_SIM_PATH);
    // Listens on `port_` as currently held; the port actually in use is read back from the
    // listening line below.
    process_->setArguments({"--listen", QString::fromStdString("127.0.0.1:" + std::to_string(port_)), "--state-dir",
                            QString::fromStdString((state_->path() / "sim").string()), "--release-key",
                            QUILLAVEN_FIXTURES "/release/release-test-key.pem"});
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies must not leave the service running.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start();
    if (!process_->waitForStarted(10000)) throw std::runtime_error("market-sim did not start");
    QByteArray line;
    // Output can come in pieces, so reading goes on until a full line has arrived, with each wait
    // limited to 15 seconds.
    while (!line.contains('\n')) {
        if (!process_->waitForReadyRead(15000)) throw std::runtime_error("market-sim printed no listening line");
        line += process_->readAllStandardOutput();
    }
    // Only the first line is parsed; it gives the port and the path of the CA certificate the
    // service's TLS uses.
    static const QRegularExpression pattern("^market-sim listening on 127\\.0\\.0\\.1:(\\d+) ca=(\\S+)$");
    auto match = pattern.match(QString::fromUtf8(line.left(line.indexOf('\n'))));
    if (!match.hasMatch()) throw std::runtime_error("unexpected line from market-sim: " + line.toStdString());
    port_ = match.captured(1).toInt();
    caFile_ = match.captured(2).toStdString();
    // The service writes its admin token into its state folder at startup.
    QFile token(QString::fromStdString((state_->path() / "sim" / "admin-token").string()));
    if (!token.open(QIODevice::ReadOnly)) throw std::runtime_error("no admin token");
    adminToken_ = token.readAll().toStdString();
}

void MarketSim::stop() {
    if (!process_) return;
    process_->terminate();
    // A graceful stop gets 5 seconds before a kill.
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    delete process_;
    process_ = nullptr;
}

MarketSim::~MarketSim() { stop(); }

market::MarketAPI::Options MarketSim::options(const std::filesystem::path& directory) const {
    market::MarketAPI::Options options;
    options.directory = directory;
    options.host = host();
    options.caFile = caFile_;
    // Reading legacy data always finds nothing, so the client never sees data from outside the
    // test folder.
    options.legacyRead = [](std::string_view) { return std::optional<std::string>(); };
    return options;
}

json::Json MarketSim::admin(const std::string& path, const json::Json& body) {
    // One network manager is kept for every admin call.
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(QString::fromStdString("https://" + host() + path)));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Only the service's own CA is trusted for this connection.
    ssl.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caFile_)));
    request.setSslConfiguration(ssl);
    request.setRawHeader("X-Sim-Admin", QByteArray::fromStdString(adminToken_));
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply = network->post(request, QByteArray::fromStdString(body.dump()));
    // After the 10 second wait, a reply that has not finished has no status of 200, so the call
    // throws below.
    spinUntil([reply] { return reply->isFinished(); }, 10000);
    QByteArray data = reply->readAll();
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString error = reply->errorString();
    reply->deleteLater();
    // Any status but 200 throws with the network error text.
    if (status != 200) throw std::runtime_error("admin call " + path + " failed: " + error.toStdString());
    return json::parse(data.toStdString());
}

void MarketSim::reset() { admin("/_sim/reset", json::Json::object()); }
void MarketSim::revoke() { admin("/_sim/revoke", json::Json::object()); }
void MarketSim::setFaults(const json::Json& faults) { admin("/_sim/faults", faults); }
json::Json MarketSim::stats() { return admin("/_sim/stats", json::Json::object()); }

int MarketSim::count(const std::string& path) {
    auto counts = stats()["counts"];
    // A path the service never counted gives 0.
    return counts.contains(path) ? counts[path].get<int>() : 0;
}

}  // namespace qv::test
