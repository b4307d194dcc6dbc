/*
 * Builds the desktop widgets page: title and how-to text, a registration box whose status, spinner
 * and Refresh button follow the installation's state, and two sections each with a size picker and
 * a SystemWidgetPreview. The pickers write the chosen family into the draft's view state, not the
 * preferences; load reads it back, passes it to the previews and retranslates every text. Each
 * preview repaints from the draft and the store's market, notes and time whenever they signal a
 * change.
 */
#include "Taldorix/Settings/WidgetsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <QCoroTask>

#include "NativeWidgetsUI/Calendar/NativeCalendarView.h"
#include "NativeWidgetsUI/Kit/NativeWidgetBackground.h"
#include "NativeWidgetsUI/Rates/NativeRatesView.h"
#include "Platform/Appearance.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/PushButton.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Spinner.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Registration/NativeWidgetInstallation.h"
#include "Taldorix/Registration/SystemWidgetSetup.h"
#include "Taldorix/Settings/ColorRules.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {
namespace {

// Segment i of a picker stands for rateSizes[i] or calendarSizes[i].
constexpr const char* rateSizes[] = {"small", "medium", "large"};
constexpr const char* calendarSizes[] = {"medium", "large"};
// Inset of a widget face inside its preview frame, on each side.
constexpr double margin = 14;

// The registration box's surface: the text colour at 3.5 %, radius 12.
class SetupBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = kit::foreground(*this);
        fill.setAlphaF(0.035);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(shape, fill);
    }
};

// Starts one registration attempt; the installation publishes its states.
QCoro::Task<void> refreshSetup(QPointer<NativeWidgetInstallation> installation) {
    // The QPointer is null once the installation is destroyed, and then nothing starts. The caller
    // does not await the task, so the click returns at once and results arrive through
    // stateChanged.
    if (installation) co_await installation->registerWidgets();
}

// Word-wrapped so long translated titles break instead of widening the page.
QLabel* sectionTitle(QWidget* parent, double size, bool bold) {
    QLabel* l = settings::label(parent, size, bold);
    l->setWordWrap(true);
    return l;
}

}  // namespace

SystemWidgetPreview::SystemWidgetPreview(AppStore& store, SettingsDraft& draft, bool calendar, QWidget* parent)
    : QWidget(parent), store_(store), draft_(draft), calendar_(calendar), size_(calendar ? "large" : "medium") {
    setObjectName(calendar ? "calendar-preview" : "rates-preview");
    // Looked at, never clicked: the widgets' links do nothing here.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The frame size depends only on the family and changes only in setFamily.
    setFixedSize(settings::widgetPreviewFrame(size_).toSize());
    for (auto signal : {&AppStore::marketChanged, &AppStore::calendarNotesChanged, &AppStore::nowChanged,
                        &AppStore::catalogChanged})
        connect(&store_, signal, this, qOverload<>(&QWidget::update));
    connect(&draft_, &SettingsDraft::changed, this, qOverload<>(&QWidget::update));
}

void SystemWidgetPreview::setFamily(const std::string& size) {
    // Same family: no resize and no repaint.
    if (size == size_) return;
    size_ = size;
    setFixedSize(settings::widgetPreviewFrame(size_).toSize());
    update();
}

void SystemWidgetPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = Appearance::current();
    const QRectF frame = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, 20, 20);
    // Everything after this is clipped to radius 20, so background and face share the rounded
    // corners.
    p.setClipPath(shape);
    NativeWidgetBackground(draft_.draft(), appearance).paint(p, frame);
    // The snapshot the application would publish for the copy, with the live quotes and notes.
    const WidgetSnapshot snapshot(draft_.draft(), store_.market(), store_.calendarNotes(), store_.notesReadFailed(),
                                  store_.now());
    // With the 14-point margin, a 300 by 150 frame leaves a 272 by 122 face.
    const QRectF face = frame.adjusted(margin, margin, -margin, -margin);
    // The calendar view gets only a large flag; the rates view gets small and large flags, with
    // medium as neither.
    if (calendar_)
        NativeCalendarView{snapshot, store_.now(), size_ == "large"}.paint(p, face, appearance.dark);
    else
        NativeRatesView{snapshot, store_.now(), size_ == "small", size_ == "large", false, false}.paint(p, face,
                                                                                                      appearance.dark);
}

WidgetsPage::WidgetsPage(SettingsContext& context, NativeWidgetInstallation* installation, QWidget* parent)
    : SettingsPage(context, parent), installation_(installation) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* titleRow = new QHBoxLayout;
    titleSymbol_ = new kit::SymbolView("square.grid.2x2", 17, this);
    title_ = sectionTitle(this, 17, true);
    title_->setForegroundRole(QPalette::Highlight);
    titleRow->addWidget(titleSymbol_);
    titleRow->addWidget(title_, 1);
    column->addLayout(titleRow);
    howTo_ = settings::label(this, 13);
    howTo_->setWordWrap(true);
    howTo_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(howTo_);

    setup_ = new SetupBox(this);
    setup_->setObjectName("widget-setup");
    auto* setup = new QVBoxLayout(setup_);
    setup->setContentsMargins(14, 14, 14, 14);
    setup->setSpacing(10);
    auto* statusRow = new QHBoxLayout;
    statusSymbol_ = new kit::SymbolView({}, 14, setup_);
    spinner_ = new kit::Spinner(setup_, 14);
    status_ = settings::label(setup_, 12);
    status_->setWordWrap(true);
    statusRow->addWidget(statusSymbol_);
    statusRow->addWidget(spinner_);
    statusRow->addWidget(status_, 1);
    setup->addLayout(statusRow);
    auto* refreshRow = new QHBoxLayout;
    refresh_ = new kit::PushButton(setup_);
    refresh_->setObjectName("refresh-widgets");
    refreshRow->addWidget(refresh_);
    refreshRow->addStretch(1);
    setup->addLayout(refreshRow);
    column->addWidget(setup_);
    // Starts a registration attempt without waiting for it.
    connect(refresh_, &QPushButton::clicked, this, [this] { refreshSetup(installation_); });
    if (installation_)
        connect(installation_, &NativeWidgetInstallation::stateChanged, this, [this] { load(context_.draft.draft()); });

    chooseSize_ = settings::note(this);
    column->addWidget(chooseSize_);

    // Adds one section: symbol and title, size label and picker, then the centred preview; the
    // reference parameters receive the new widgets.
    auto section = [&](QLabel*& title, QLabel*& sizeTitle, kit::SegmentedControl*& control, SystemWidgetPreview*& preview,
                       const char* symbolName, bool calendar) {
        auto* row = new QHBoxLayout;
        row->addWidget(new kit::SymbolView(symbolName, 15, this));
        title = sectionTitle(this, 15, true);
        row->addWidget(title, 1);
        column->addLayout(row);
        auto* sizeRow = new QHBoxLayout;
        sizeTitle = settings::label(this);
        control = new kit::SegmentedControl(this);
        sizeRow->addWidget(sizeTitle);
        sizeRow->addWidget(control, 1);
        column->addLayout(sizeRow);
        preview = new SystemWidgetPreview(context_.store, context_.draft, calendar, this);
        column->addWidget(preview, 0, Qt::AlignHCenter);
    };
    section(ratesTitle_, rateSizeTitle_, rateSize_, ratesPreview_, "chart.line.uptrend.xyaxis", false);
    sizesNote_ = settings::note(this);
    column->addWidget(sizesNote_);
    column->addWidget(settings::divider(this));
    section(calendarTitle_, calendarSizeTitle_, calendarSize_, calendarPreview_, "calendar.badge.clock", true);
    backgroundNote_ = settings::note(this);
    column->addWidget(backgroundNote_);

    // The sizes are view state, never saved.
    connect(rateSize_, &kit::SegmentedControl::currentChanged, this, [this](int i) {
        // Indices outside the array, such as -1 for no selection, are ignored.
        if (i < 0 || i > 2) return;
        context_.draft.view().rateWidgetSize = rateSizes[i];
        context_.draft.viewChanged();
    });
    connect(calendarSize_, &kit::SegmentedControl::currentChanged, this, [this](int i) {
        if (i < 0 || i > 1) return;
        context_.draft.view().calendarWidgetSize = calendarSizes[i];
        context_.draft.viewChanged();
    });
}

void WidgetsPage::load(const Preferences& draft) {
    const Language language = draft.language;
    settings::setText(*title_, t(Texts::Settings::widgetsTitle));
    settings::setText(*howTo_, t(Texts::Settings::widgetsHowTo));

    // Without an installation the page shows the unavailable state.
    const auto state = installation_ ? installation_->state() : NativeWidgetInstallation::State::unavailable;
    const SystemWidgetSetup setup = SystemWidgetSetup::make(state, language);
    settings::setText(*status_, QString::fromStdString(setup.status));
    statusSymbol_->setSymbol(setup.symbol);
    // An empty symbol means work in progress: the spinner shows and runs in its place.
    statusSymbol_->setVisible(!setup.symbol.empty());
    spinner_->setVisible(setup.symbol.empty());
    spinner_->setRunning(setup.symbol.empty());
    refresh_->setVisible(setup.refreshShown);
    refresh_->setEnabled(setup.refreshEnabled);
    refresh_->setText(QString::fromStdString(setup.refresh));
    setup_->setAccessibleName(status_->text());

    settings::setText(*chooseSize_, t(Texts::Settings::chooseSize));
    settings::setText(*ratesTitle_, t(Texts::Settings::ratesSection));
    settings::setText(*rateSizeTitle_, t(Texts::Settings::rateSize));
    settings::setText(*sizesNote_, t(Texts::Settings::sizesNote));
    settings::setText(*calendarTitle_, t(Texts::Settings::calendarSection));
    settings::setText(*calendarSizeTitle_, t(Texts::Settings::calendarSize));
    settings::setText(*backgroundNote_, t(Texts::Settings::backgroundNote));
    const QString small = t(Texts::Settings::sizeSmall), medium = t(Texts::Settings::sizeMedium),
                  large = t(Texts::Settings::sizeLarge);
    const auto& view = context_.draft.view();
    for (auto [control, labels, sizes, count, current, name] :
         {std::tuple{rateSize_, QStringList{small, medium, large}, rateSizes, 3, view.rateWidgetSize, Texts::Settings::rateSize},
          std::tuple{calendarSize_, QStringList{medium, large}, calendarSizes, 2, view.calendarWidgetSize,
                     Texts::Settings::calendarSize}}) {
        // Segments are replaced only when the translated labels differ, so a reload in the same
        // language leaves the control alone.
        if (control->segments() != labels) control->setSegments(labels);
        // Silences currentChanged while the index is set, so loading does not write the size back
        // and call viewChanged again.
        const QSignalBlocker quiet(control);
        for (int i = 0; i < count; ++i)
            if (current == sizes[i]) control->setCurrentIndex(i);
        control->setAccessibleName(t(name));
    }
    // The previews follow the view state; setFamily resizes only on a real change.
    ratesPreview_->setFamily(view.rateWidgetSize);
    calendarPreview_->setFamily(view.calendarWidgetSize);
    for (SystemWidgetPreview* preview : {ratesPreview_, calendarPreview_}) {
        preview->setAccessibleName(t(Texts::Settings::widgetPreview));
        // Repainted even with the same family, since texts or the draft may have changed.
        preview->update();
    }
}

}  // namespace qv
