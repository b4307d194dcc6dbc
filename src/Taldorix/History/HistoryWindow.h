#pragma once

// The price history window of one asset: header with the period control, refresh and export,
// the current or hovered price, low/high/change cards, the chart or its loading, failure or
// no-data panel, a footnote, the recorded days (newest first) and a status line. It loads when
// it comes on screen, every 300 s, and at once when the period, the store's rate source or its
// refresh counter changes.

#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QWidget>

#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/History/HistoryModel.h"
#include "Taldorix/History/HistoryWindowModel.h"

class QLabel;
class QStackedWidget;
class QToolButton;
class QPushButton;
class QScrollArea;

namespace qv {

class AppStore;
class HistoryChartView;
class HistoryDayList;
class NativeEmptyState;
namespace kit {
class FittedLabel;
class SchemeWatcher;
class SegmentedControl;
class Spinner;
}  // namespace kit

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // `model` null: a new empty model on the market client. `automaticallyRefresh` false: the
    // window never loads and shows what the model holds.
    HistoryWindow(AppStore& store, std::string assetId, std::unique_ptr<HistoryModel> model = nullptr,
                  bool automaticallyRefresh = true, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    HistoryModel& model() const { return *model_; }
    int days() const { return days_; }
    void setDays(int days);
    int refreshCount() const { return refresh_; }
    // What the refresh and retry buttons do.
    void reload();
    void exportHistory();
    // Tests replace the save dialog and the five minutes between reloads.
    void setChooser(ChooseSavePath choose) { choose_ = std::move(choose); }
    void setReloadInterval(int milliseconds) { reloadMs_ = milliseconds; }
    // The request of the load running now ("asset:source:days:refresh"); empty when none runs.
    const std::string& runningRequest() const { return running_; }

    const HistoryWindowView& view() const { return view_; }
    HistoryChartView* chart() const { return chart_; }
    kit::SegmentedControl* periodControl() const { return period_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    QToolButton* exportButton() const { return exportButton_; }
    QPushButton* retryButton() const { return retryButton_; }
    QLabel* priceLabel() const { return price_; }
    QLabel* statusError() const { return statusError_; }
    QStackedWidget* panels() const { return panels_; }
    HistoryDayList* dayList() const { return dayList_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void restart();
    void stop();
    QCoro::Task<void> cycle(async::CancellationToken token);
    HistoryWindowInput input() const;
    void render();
    void renderChart();
    void renderPrice();
    void renderDollar();
    void applyLook();
    void fitPrice();

    AppStore& store_;
    std::string assetId_;
    std::unique_ptr<HistoryModel> model_;
    bool automaticallyRefresh_;
    int days_ = HistoryWindowModel::defaultPeriod;
    int refresh_ = 0;
    int reloadMs_ = HistoryWindowModel::reloadSeconds * 1000;
    std::string running_;
    std::string source_;
    async::CancellationToken token_;
    ChooseSavePath choose_;
    HistoryWindowView view_;
    bool rowsDirty_ = true;  // the day list needs its rows again

    kit::SchemeWatcher* scheme_;
    kit::FittedLabel* title_;
    kit::FittedLabel* subtitle_;
    kit::SegmentedControl* period_;
    QToolButton* refreshButton_;
    QToolButton* exportButton_;
    QLabel* price_;
    QLabel* dollar_;
    QLabel* cardTitles_[3];
    QLabel* cardValues_[3];
    QWidget* cards_[3];
    QStackedWidget* panels_;
    HistoryChartView* chart_;
    QLabel* loadingText_;
    kit::Spinner* bigSpinner_;
    NativeEmptyState* failure_;
    QPushButton* retryButton_;
    NativeEmptyState* noData_;
    QLabel* footnote_;
    QScrollArea* scroll_;
    HistoryDayList* dayList_;
    kit::Spinner* spinner_;
    QLabel* statusError_;
    QLabel* status_;
    QLabel* unit_;
};

// The window content the coordinator opens for an asset id.
std::unique_ptr<QWidget> makeHistoryWindow(AppStore& store, const std::string& assetId);

}  // namespace qv
