#pragma once

// The currency converter window's content: the amount, the two currencies with the swap
// button and the presets, the result card (converted amount, rate of one unit, quote time,
// refresh failure, Copy and Share), the rate source with Refresh, and the note. It draws its
// session's screen and forwards input; it owns nothing else.

#include <memory>

#include <QPointer>
#include <QWidget>

#include "Taldorix/Converter/ConverterSession.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QScrollArea;

namespace qv {

class AppStore;
class ConverterCurrencyChooser;

namespace kit {
class Card;
class Spinner;
class SchemeWatcher;
class SymbolView;
}  // namespace kit

namespace converter {
class CapsuleButton;
class CurrencyButton;
class NumberView;
class RoundSymbolButton;
}  // namespace converter

class ConverterWindow : public QWidget {
    Q_OBJECT
public:
    ConverterWindow(AppStore& store, ConverterSession::Options options, ConverterState initial = {},
                    QWidget* parent = nullptr);
    ~ConverterWindow() override;

    ConverterSession& session() { return *session_; }

    // The parts, for tests.
    QLineEdit* amountField() const { return amount_; }
    converter::CurrencyButton* fromButton() const { return fromButton_; }
    converter::CurrencyButton* toButton() const { return toButton_; }
    converter::RoundSymbolButton* swapButton() const { return swap_; }
    const std::vector<converter::CapsuleButton*>& presetButtons() const { return presets_; }
    converter::NumberView* resultAmount() const { return resultAmount_; }
    QLabel* resultError() const { return resultError_; }
    QLabel* destinationLabel() const { return destination_; }
    converter::NumberView* rateLine() const { return rateLine_; }
    QLabel* quoteTimeLabel() const { return quoteTime_; }
    QLabel* refreshFailedLabel() const { return refreshFailed_; }
    QToolButton* copyButton() const { return copy_; }
    QToolButton* shareButton() const { return share_; }
    QComboBox* sourcePicker() const { return sourcePicker_; }
    QToolButton* refreshButton() const { return refresh_; }
    kit::Spinner* spinner() const { return spinner_; }
    ConverterCurrencyChooser* chooser() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader(QWidget* content);
    void buildForm(QWidget* content);
    void buildResult(QWidget* content);
    void buildBottom(QWidget* content);
    void applyLook();
    void refresh();
    void openChooser();
    void copyToClipboard();

    AppStore& store_;
    ConverterSession* session_;
    kit::SchemeWatcher* scheme_;
    QScrollArea* scroll_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    kit::Card* form_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLineEdit* amount_ = nullptr;
    converter::CurrencyButton* fromButton_ = nullptr;
    converter::CurrencyButton* toButton_ = nullptr;
    converter::RoundSymbolButton* swap_ = nullptr;
    std::vector<converter::CapsuleButton*> presets_;
    kit::Card* result_ = nullptr;
    QLabel* resultTitle_ = nullptr;
    converter::NumberView* resultAmount_ = nullptr;
    QLabel* failurePlaceholder_ = nullptr;
    QLabel* resultError_ = nullptr;
    QLabel* destination_ = nullptr;
    QWidget* divider_ = nullptr;
    converter::NumberView* rateLine_ = nullptr;
    QWidget* quoteRow_ = nullptr;
    kit::SymbolView* quoteSymbol_ = nullptr;
    QLabel* quoteTime_ = nullptr;
    QLabel* refreshFailed_ = nullptr;
    QWidget* actions_ = nullptr;
    QToolButton* copy_ = nullptr;
    QToolButton* share_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    QComboBox* sourcePicker_ = nullptr;
    kit::Spinner* spinner_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLabel* note_ = nullptr;
    QPointer<ConverterCurrencyChooser> chooser_;
};

// The window's content as the coordinator hosts it: amount "1", US dollar to toman, the
// bundled catalog's currencies, the system clock.
std::unique_ptr<QWidget> makeConverterWindow(AppStore& store);

}  // namespace qv
