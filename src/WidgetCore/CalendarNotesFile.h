#pragma once

#include <filesystem>

#include "WidgetCore/CalendarNotes.h"

namespace qv {

// The notes file of one run. Once it could not be read, nothing is written over it until the
// program starts again, so a file the program failed to understand is never lost.
class CalendarNotesFile {
public:
    explicit CalendarNotesFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }
    bool unreadable() const { return unreadable_; }

    // CalendarNotes::load; a failure marks the file unreadable and is passed on.
    CalendarNotes load();
    // CalendarNotes::save, refused (writeNoPermission) while the file is marked unreadable.
    void save(const CalendarNotes& notes) const;

private:
    std::filesystem::path path_;
    bool unreadable_ = false;
};

}  // namespace qv
