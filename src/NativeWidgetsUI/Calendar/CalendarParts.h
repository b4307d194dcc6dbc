/*
 * Declares the helpers shared by the calendar's two panes. fixed picks a Persian or English
 * string, label builds a FaceLabel, and monthPane and remindersPane each fill their own pane's
 * part of a NativeCalendarModel.
 */
#pragma once

// Pieces the calendar model's two panes share.

#include <string>

#include <QRectF>
#include <QString>

#include "NativeWidgetsUI/Calendar/NativeCalendarModel.h"

namespace qv {

struct Preferences;

namespace CalendarParts {

QString fixed(const char* persian, const char* english, bool fa);
FaceLabel label(QString text, const FaceFont& font, const QColor& color, const QRectF& frame, Qt::Alignment alignment,
                bool rtl);
void monthPane(NativeCalendarModel& model, const WidgetSnapshot& snapshot, const NativeCalendarModel::Options& options,
               const QRectF& pane);
void remindersPane(NativeCalendarModel& model, const WidgetSnapshot& snapshot,
                   const NativeCalendarModel::Options& options, const QRectF& pane);

}  // namespace CalendarParts
}  // namespace qv
