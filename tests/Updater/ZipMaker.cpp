/*
 * Collects zip entries in call order through chainable calls, then write() streams them into a zip
 * file with libarchive. Names, modes and link targets are stored exactly as given, so an entry may
 * carry any path or kind a test needs. bundle() is a shortcut for the folders, program and
 * Info.json of an application bundle.
 */
#include "Updater/ZipMaker.h"

#include <memory>
#include <stdexcept>

#include <archive.h>
#include <archive_entry.h>

namespace qv::test {

ZipMaker& ZipMaker::file(std::string name, std::string content, unsigned mode) {
    // No check on the name: it can hold any path, including ones outside the archive's root.
    entries_.push_back({Kind::file, std::move(name), std::move(content), mode});
    return *this;
}
ZipMaker& ZipMaker::folder(std::string name) {
    entries_.push_back({Kind::folder, std::move(name), {}, 0755});
    return *this;
}
ZipMaker& ZipMaker::link(std::string name, std::string target) {
    // For links, `content` holds the target.
    entries_.push_back({Kind::link, std::move(name), std::move(target), 0777});
    return *this;
}

ZipMaker& ZipMaker::bundle(const std::string& version, const std::string& program, const std::string& identifier) {
    // The folders come before their files, each with a trailing slash.
    folder("Taldorix.app/");
    folder("Taldorix.app/Contents/");
    folder("Taldorix.app/Contents/MacOS/");
    file("Taldorix.app/Contents/MacOS/Taldorix", program, 0755);
    // Info.json keeps the default 0644 mode.
    file("Taldorix.app/Contents/Info.json", "{\"CFBundleIdentifier\":\"" + identifier +
                                                "\",\"CFBundleShortVersionString\":\"" + version +
                                                "\",\"CFBundleExecutable\":\"Taldorix\"}");
    return *this;
}

void ZipMaker::write(const std::filesystem::path& path) const {
    // The deleter frees the writer even when an entry throws partway through.
    std::unique_ptr<archive, decltype(&archive_write_free)> out(archive_write_new(), &archive_write_free);
    archive_write_set_format_zip(out.get());
    if (archive_write_open_filename(out.get(), path.c_str()) != ARCHIVE_OK) throw std::runtime_error("zip open");
    for (const auto& e : entries_) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
        archive_entry_set_pathname(entry.get(), e.name.c_str());
        archive_entry_set_perm(entry.get(), e.mode);
        switch (e.kind) {
        case Kind::file:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            // A regular file's size has to be set before its header is written; folders and links
            // carry no data.
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.content.size()));
            break;
        case Kind::folder: archive_entry_set_filetype(entry.get(), AE_IFDIR); break;
        case Kind::link:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), e.content.c_str());
            break;
        }
        // Warnings are accepted; only failed or fatal results throw.
        if (archive_write_header(out.get(), entry.get()) < ARCHIVE_WARN)
            throw std::runtime_error(std::string("zip entry: ") + archive_error_string(out.get()));
        if (e.kind == Kind::file && !e.content.empty())
            archive_write_data(out.get(), e.content.data(), e.content.size());
    }
    // Closing writes the zip's closing records, without which the file is not a whole archive.
    archive_write_close(out.get());
}

}  // namespace qv::test
