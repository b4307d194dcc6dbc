#pragma once

// One opening of the converter window: its state, its quotes, and the reload that keeps them
// fresh. A load starts when the window is shown and again whenever the pair, the source or
// the refresh counter changes (the running one is abandoned), and every 60 s after the last
// one ended; the result is worked out again on every change and every 15 s, so a quote that
// ages past its limit is flagged without a reload. Everything stops when the session ends.

#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Converter/ConverterModel.h"
#include "Taldorix/Converter/ConverterState.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/Language.h"

namespace qv {

class AppStore;
class Clock;
class RepeatingTimer;

class ConverterSession : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::vector<Asset> catalog;  // the currencies offered (the bundled catalog)
        PricesRequest prices;        // absent: through the store's market client
        std::shared_ptr<Clock> clock;  // absent: the system clock
        double reloadSeconds = 60;
        double tickSeconds = 15;
    };

    ConverterSession(AppStore& store, Options options, ConverterState initial = {}, QObject* parent = nullptr);
    ~ConverterSession() override;

    // The window is shown: the first load and the 15 s tick start (once).
    void start();
    bool started() const { return started_; }

    const ConverterState& state() const { return state_; }
    const ConverterModel& model() const { return *model_; }
    ConverterModel& model() { return *model_; }
    const std::vector<Asset>& catalog() const { return options_.catalog; }
    Language language() const;
    // Everything the window shows, now.
    ConverterScreen screen() const;
    // How many loads the reload has started.
    int loadsStarted() const { return loads_; }

    // Input.
    void setAmount(std::string text);
    void swap();
    void openChooser(bool isFrom);
    void closeChooser();
    void choose(const std::string& id);
    void setSource(std::string key);
    void refresh();
    // The text Copy and Share put on the clipboard; empty while there is no result. Marks the
    // result as copied.
    std::string copyResult();

signals:
    void changed();

private:
    template <typename Change>
    void update(Change change);
    void restartReload();
    QCoro::Task<void> reloadLoop(async::CancellationToken token);

    AppStore& store_;
    Options options_;
    ConverterState state_;
    ConverterModel* model_;
    bool started_ = false;
    int loads_ = 0;
    async::CancellationToken token_;
    std::unique_ptr<RepeatingTimer> tick_;
};

}  // namespace qv
