#include "Taldorix/Calendar/NoteDetailsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Taldorix/Calendar/CalendarLabels.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Calendar/NoteStatusBadge.h"
#include "Taldorix/Calendar/NoteTint.h"
#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Links.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/CalendarTexts.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

using Texts::Calendar;

QLabel* text(const std::string& value, double size, QWidget* parent, bool bold = false) {
    return calendarui::plainLabel(QString::fromStdString(value), size, parent, bold, true);
}

QWidget* caption(std::string symbol, const QString& title, const QColor& tint, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new kit::SymbolView(std::move(symbol), 14, row);
    icon->setColor(tint);
    auto* label = new QLabel(title, row);
    label->setFont(kit::font(13, true));
    layout->addWidget(icon);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

}  // namespace

NoteDetailsView::NoteDetailsView(AppStore& store, std::string id, std::function<void()> openCalendar, QWidget* parent)
    : QWidget(parent), store_(store), id_(std::move(id)), openCalendar_(std::move(openCalendar)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto signal : {&AppStore::calendarNotesChanged, &AppStore::notesErrorChanged, &AppStore::preferencesChanged})
        connect(&store_, signal, this, &NoteDetailsView::rebuild);
    resize(620, 650);
    rebuild();
}

void NoteDetailsView::rebuild() {
    const Language language = store_.preferences().language;
    const Palette palette(store_.preferences(), Appearance::current().dark);
    kit::applyPalette(*this, palette);
    setAutoFillBackground(true);
    setLayoutDirection(kit::direction(language));
    setFont(kit::font(14));

    delete body_;
    edit_ = delete_ = stop_ = openLink_ = calendar_ = nullptr;
    progress_ = nullptr;
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);

    state_ = NoteDetailsModel::stateOf(store_.calendarNotes(), id_, store_.notesReadFailed());
    if (const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_))
        buildPresent(*column, *note);
    else
        buildAbsent(*column);
}

void NoteDetailsView::buildAbsent(QVBoxLayout& column) {
    const Language language = store_.preferences().language;
    const bool unavailable = state_ == NoteDetailsModel::State::unavailable;
    column.addStretch(1);
    auto* empty = new NativeEmptyState(unavailable ? "exclamationmark.triangle" : "note.text",
                                       Texts::qtext(language, unavailable ? Calendar::unavailableTitle : Calendar::missingTitle2),
                                       Texts::qtext(language, unavailable ? Calendar::unavailableDetail : Calendar::missingDetail),
                                       body_);
    column.addWidget(empty);
    calendar_ = new QPushButton(Texts::qtext(language, Calendar::openCalendar), body_);
    calendar_->setAccessibleName(calendar_->text());
    connect(calendar_, &QPushButton::clicked, this, [this] {
        if (openCalendar_) openCalendar_();
    });
    column.addSpacing(12);
    column.addWidget(calendar_, 0, Qt::AlignHCenter);
    column.addSpacing(24);
    column.addStretch(1);
}

void NoteDetailsView::buildPresent(QVBoxLayout& column, const CalendarNote& note) {
    const Language language = store_.preferences().language;
    const auto t = [language](Calendar key) { return Texts::qtext(language, key); };
    const Palette palette(store_.preferences(), Appearance::current().dark);
    const QColor tint = noteTint(note.color, palette);
    const auto buttons = NoteDetailsModel::buttons(note, store_.notesReadFailed());

    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* items = new QVBoxLayout(page);
    items->setContentsMargins(26, 26, 26, 26);
    items->setSpacing(20);

    auto* header = new QHBoxLayout;
    auto* symbol = new kit::SymbolView("note.text", 16, page);
    symbol->setColor(tint);
    auto* headerCaption = new QLabel(t(Calendar::detailsCaption), page);
    headerCaption->setFont(kit::font(15, true));
    header->addWidget(symbol);
    header->addWidget(headerCaption);
    header->addStretch(1);
    header->addWidget(new NoteStatusBadge(note, language, page));
    items->addLayout(header);
    items->addWidget(text(note.title, 26, page, true));
    auto* date = text(NoteDetailsModel::date(note, language, store_.now()), 13, page);
    calendarui::setInk(*date, palette.secondary);
    items->addWidget(date);

    if (!note.notes.empty()) {
        auto* card = new kit::Card(page, 16);
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(18, 18, 18, 18);
        inside->addWidget(text(note.notes, 16, card));
        items->addWidget(card);
    }
    if (!note.link.empty()) {
        items->addWidget(caption("link", t(Calendar::detailsLinkCaption), tint, page));
        auto* link = text(note.link, 13, page);
        kit::setDirection(*link, Qt::LeftToRight);
        items->addWidget(link);
        openLink_ = new QPushButton(t(Calendar::detailsOpenLink), page);
        openLink_->setAccessibleName(openLink_->text());
        openLink_->setEnabled(buttons.openLink);
        connect(openLink_, &QPushButton::clicked, this, [link = note.link, language] { kit::openWebLink(link, language); });
        items->addWidget(openLink_, 0, Qt::AlignLeading);
    }
    if (!note.location.empty()) {
        items->addWidget(caption("mappin.and.ellipse", t(Calendar::detailsPlaceCaption), tint, page));
        items->addWidget(text(note.location, 15, page));
        auto* map = new QPushButton(t(Calendar::detailsMap), page);
        map->setAccessibleName(map->text());
        connect(map, &QPushButton::clicked, this, [place = note.location, language] { kit::openMapSearch(place, language); });
        items->addWidget(map, 0, Qt::AlignLeading);
    }

    auto* schedule = new kit::Card(page, 16);
    auto* scheduleItems = new QVBoxLayout(schedule);
    scheduleItems->setContentsMargins(18, 18, 18, 18);
    scheduleItems->setSpacing(12);
    auto* scheduleText = text(NoteDetailsModel::schedule(note, language), 13, schedule);
    calendarui::setInk(*scheduleText, palette.secondary);
    scheduleItems->addWidget(scheduleText);
    if (buttons.progress) {
        progress_ = new QProgressBar(schedule);
        progress_->setRange(0, static_cast<int>(note.repeatCount));
        progress_->setValue(static_cast<int>(std::min(note.sent, note.repeatCount)));
        progress_->setTextVisible(false);
        progress_->setAccessibleName(t(Calendar::detailsProgress));
        scheduleItems->addWidget(progress_);
        if (const auto next = NoteDetailsModel::nextReminder(note, language, store_.preferences().calendar)) {
            auto* nextText = text(*next, 11, schedule);
            calendarui::setInk(*nextText, palette.secondary);
            scheduleItems->addWidget(nextText);
        }
    }
    items->addWidget(schedule);
    items->addStretch(1);
    column.addWidget(scroll, 1);

    auto* divider = new QFrame(body_);
    divider->setFrameShape(QFrame::HLine);
    column.addWidget(divider);
    if (!store_.notesError().empty()) {
        auto* error = text(store_.notesError(), 12, body_);
        error->setContentsMargins(10, 10, 10, 10);
        calendarui::setInk(*error, palette.negative);
        column.addWidget(error);
    }
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    edit_ = new QPushButton(t(Calendar::detailsEdit), body_);
    edit_->setAccessibleName(edit_->text());
    edit_->setEnabled(buttons.edit);
    delete_ = new QPushButton(body_);
    delete_->setIcon(kit::symbolIcon("trash", 16, palette.negative));
    delete_->setToolTip(t(Calendar::detailsDelete).toHtmlEscaped());
    delete_->setAccessibleName(t(Calendar::detailsDelete));
    delete_->setEnabled(buttons.remove);
    stop_ = new QPushButton(kit::symbolIcon("bell.slash", 16, palette.foreground),
                            t(note.silent ? Calendar::detailsStopped : Calendar::detailsStop), body_);
    stop_->setAccessibleName(stop_->text());
    stop_->setEnabled(buttons.stop);
    footer->addWidget(edit_);
    footer->addWidget(delete_);
    footer->addStretch(1);
    footer->addWidget(stop_);
    column.addLayout(footer);

    connect(edit_, &QPushButton::clicked, this, &NoteDetailsView::editNote);
    connect(delete_, &QPushButton::clicked, this, &NoteDetailsView::confirmDelete);
    connect(stop_, &QPushButton::clicked, this, [this] { store_.silenceNote(id_); });
}

NoteEditor* NoteDetailsView::editor() const { return static_cast<NoteEditor*>(editor_.data()); }
kit::Alert* NoteDetailsView::deleteAlert() const { return static_cast<kit::Alert*>(alert_.data()); }

void NoteDetailsView::editNote() {
    const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_);
    if (!note || store_.notesReadFailed()) return;
    auto* editor = new NoteEditor(store_, *note, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor_ = editor;
    editor->present();
}

void NoteDetailsView::confirmDelete() {
    const Language language = store_.preferences().language;
    const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_);
    kit::AlertSpec spec{Texts::qtext(language, Calendar::deleteTitle),
                        note ? QString::fromStdString(note->title) : QString(),
                        Texts::qtext(language, Calendar::deleteConfirm), Texts::qtext(language, Calendar::deleteCancel),
                        true};
    auto* alert = new kit::Alert(this, spec);
    alert_ = alert;
    alert->present([this](bool confirmed) {
        if (confirmed) store_.deleteNote(id_);
    });
}

std::unique_ptr<QWidget> makeNoteDetailsWindow(AppStore& store, const std::string& id,
                                               std::function<void()> openCalendar) {
    return std::make_unique<NoteDetailsView>(store, id, std::move(openCalendar));
}

}  // namespace qv
