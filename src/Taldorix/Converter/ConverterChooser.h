#pragma once

// The sheet in which the converter's source or destination currency is picked: a search
// field over Persian and English names, codes and ids, and the list of matching currencies
// (a list view with a painted row per currency), the current choice marked. A pick reports
// the id and closes the sheet; Close and Escape close it without a pick.

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include "Taldorix/Kit/Sheet.h"
#include "WidgetCore/CurrencyConverter.h"
#include "WidgetCore/Language.h"

class QLineEdit;
class QListView;
class QPushButton;

namespace qv {

class NativeEmptyState;

// The currencies that match the search, for the list view.
class CurrencyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, CodeRole, SelectedRole };

    CurrencyListModel(std::vector<ConversionCurrency> all, std::string selected, Language language,
                      QObject* parent = nullptr);

    void setSearch(const std::string& search);
    const std::vector<ConversionCurrency>& results() const { return results_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ConversionCurrency> all_;
    std::vector<ConversionCurrency> results_;
    std::string selected_;
    Language language_;
};

// One row: the logo, the name, the code and, for the current choice, a checkmark, on a
// tinted rounded plate.
class CurrencyRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int logoSize = 60;
    static constexpr int padding = 12;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ConverterCurrencyChooser : public kit::Sheet {
    Q_OBJECT
public:
    static constexpr int width = 460;
    static constexpr int height = 520;

    ConverterCurrencyChooser(std::vector<ConversionCurrency> currencies, std::string selected, Language language,
                             QWidget* parent);

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    NativeEmptyState* emptyState() const { return empty_; }
    QPushButton* closeButton() const { return close_; }
    CurrencyListModel& model() const { return *model_; }
    // Picks the row as a click would.
    void pickRow(int row);

signals:
    void picked(const std::string& id);

private:
    void searchChanged();

    CurrencyListModel* model_;
    QLineEdit* search_;
    NativeEmptyState* empty_;
    QListView* list_;
    QPushButton* close_;
    bool done_ = false;
};

}  // namespace qv
