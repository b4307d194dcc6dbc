#pragma once

// The floating price widget's face as a widget a panel can host: live (the store's settings,
// everything clickable) or the non-interactive preview of a draft of the settings. It draws
// its model and forwards input; it follows the store's signals and repaints only the parts
// whose model changed, so at rest nothing repaints.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QWidget>

#include "Taldorix/Widget/WidgetActions.h"
#include "Taldorix/Widget/WidgetModel.h"

class QAbstractButton;
class QTimer;

namespace qv {

class AppStore;
class RateCardView;
class WidgetFooterView;
class WidgetHeaderView;

class WidgetView : public QWidget {
    Q_OBJECT
public:
    WidgetView(AppStore& store, WidgetActions actions, std::optional<Preferences> preview = std::nullopt,
               QWidget* parent = nullptr);
    ~WidgetView() override;

    // Settings passes each new draft of the preferences to its preview.
    void setPreview(std::optional<Preferences> preview);
    const std::optional<Preferences>& preview() const { return preview_; }

    // The face as shown now: mid-way while the layout eases between compact and standard.
    const WidgetModel& model() const { return model_; }
    bool layoutMoving() const { return layoutFrom_.has_value(); }
    // Rebuilds the model from the store now (the signals do it on the next turn of the loop).
    void refresh();
    // Paint events of the face and all its parts since it was made.
    int paintCount() const { return paints_; }

    RateCardView* card(const std::string& id) const;
    const std::vector<QAbstractButton*>& tools() const { return tools_; }  // five, then settings
    QWidget* header() const;
    WidgetFooterView* footer() const { return footer_; }

    QSize sizeHint() const override;

signals:
    // The face took a new size (card count or layout changed); the host resizes its panel.
    void sizeChanged(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void present();
    void apply(WidgetModel model);
    void runTool(WidgetTool tool);
    void share(const RateCardModel& card);

    AppStore& store_;
    WidgetActions actions_;
    std::optional<Preferences> preview_;
    bool hovering_ = false;
    std::string hoveredCard_;
    bool pending_ = false;
    int paints_ = 0;
    WidgetModel model_;   // shown
    WidgetModel target_;  // the latest from the store
    bool made_ = false;
    std::optional<WidgetModel> layoutFrom_;  // the layout a compact change eases from
    QElapsedTimer layoutClock_;
    QTimer* layoutTimer_ = nullptr;
    std::vector<QAbstractButton*> tools_;
    WidgetHeaderView* header_ = nullptr;
    WidgetFooterView* footer_ = nullptr;
    std::vector<RateCardView*> cards_;
};

}  // namespace qv
